#pragma once
#include <string>

namespace eng {

// Whole-file reads from the app's asset tree. Paths are relative to the
// asset root ("dat/ini.dat", "ui/menu.gui"); an absolute path is read as is.
// A missing or unreadable file reads as empty, never an error.
class FileUtils {
public:
    static FileUtils& getInstance();

    // Folder that relative paths are resolved against (the host sets it).
    void setAssetRoot(const std::string& root);
    const std::string& getAssetRoot() const { return _root; }

    // Full filesystem path of an asset path.
    std::string fullPath(const std::string& path) const;
    // Whole file as bytes; empty when missing.
    std::string readAll(const std::string& path) const;
    // True when the asset exists as a regular file.
    bool exists(const std::string& path) const;
    // Folder part of an asset path including the trailing '/', or empty
    // ("image/newPic.plist" -> "image/").
    static std::string directoryOf(const std::string& path);

private:
    std::string _root = "assets";
};

}  // namespace eng
