#pragma once
#include <memory>
#include <string>

namespace eng {

// Where asset bytes come from when they are not files under the asset root:
// an Android app's assets live inside its package and are read through the
// system's asset manager. Paths handed to it are already checked to stay
// inside the asset tree and normalised ("dat/ini.dat", no "." or "..").
class AssetSource {
public:
    virtual ~AssetSource() = default;
    // The whole asset into `out`; false when it is missing or unreadable.
    virtual bool read(const std::string& path, std::string& out) const = 0;
    // True when the asset exists (as a file, not a folder).
    virtual bool exists(const std::string& path) const = 0;
};

// An asset tree that is a folder: the same rule as a packaged tree (only
// what is inside it), for hosts whose assets are plain files and for tests
// of hosts that read through a source.
class FolderAssetSource : public AssetSource {
public:
    explicit FolderAssetSource(std::string folder);
    bool read(const std::string& path, std::string& out) const override;
    bool exists(const std::string& path) const override;

private:
    std::string _folder;
};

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
    // Reads assets through `source` instead of the filesystem (null: back to
    // files under the root). With a source, only paths inside the asset tree
    // can be read: absolute paths and paths that climb out read as missing.
    void setAssetSource(std::unique_ptr<AssetSource> source);
    const AssetSource* assetSource() const { return _source.get(); }
    // Folder part of an asset path including the trailing '/', or empty
    // ("image/newPic.plist" -> "image/").
    static std::string directoryOf(const std::string& path);

private:
    std::string _root = "assets";
    std::unique_ptr<AssetSource> _source;
};

}  // namespace eng
