#include "engine/storage/FileUtils.h"

#include <sys/stat.h>

#include <cstdio>

namespace eng {

FileUtils& FileUtils::getInstance() {
    static FileUtils instance;
    return instance;
}

void FileUtils::setAssetRoot(const std::string& root) {
    _root = root;
    while (_root.size() > 1 && _root.back() == '/') _root.pop_back();
}

std::string FileUtils::fullPath(const std::string& path) const {
    if (path.empty()) return std::string();
    if (path[0] == '/' || _root.empty()) return path;
    return _root + "/" + path;
}

std::string FileUtils::readAll(const std::string& path) const {
    std::string out;
    if (path.empty()) return out;
    std::FILE* f = std::fopen(fullPath(path).c_str(), "rb");
    if (!f) return out;
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    std::fclose(f);
    return out;
}

bool FileUtils::exists(const std::string& path) const {
    if (path.empty()) return false;
    struct stat st;
    return ::stat(fullPath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string FileUtils::directoryOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace eng
