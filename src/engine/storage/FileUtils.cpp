#include "engine/storage/FileUtils.h"

#include <sys/stat.h>

#include <cstdio>

#include "engine/formats/AssetPath.h"

namespace eng {

namespace {

bool readFile(const std::string& filePath, std::string& out) {
    std::FILE* f = std::fopen(filePath.c_str(), "rb");
    if (!f) return false;
    // In one read of the size the file has: a big picture read in pieces
    // costs a copy of everything read so far each time the string grows.
    struct stat st;
    size_t got = 0;
    if (::fstat(::fileno(f), &st) == 0 && st.st_size > 0) {
        out.resize(static_cast<size_t>(st.st_size));
        got = std::fread(out.data(), 1, out.size(), f);
        out.resize(got);
    }
    // Whatever is there past that (a file that grew meanwhile).
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    const bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

bool isRegularFile(const std::string& filePath) {
    struct stat st;
    return ::stat(filePath.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

FolderAssetSource::FolderAssetSource(std::string folder) : _folder(std::move(folder)) {
    while (_folder.size() > 1 && _folder.back() == '/') _folder.pop_back();
}

bool FolderAssetSource::read(const std::string& path, std::string& out) const {
    const std::string filePath = _folder + "/" + path;
    // A folder opens for reading on some systems; it is not an asset.
    return isRegularFile(filePath) && readFile(filePath, out);
}

bool FolderAssetSource::exists(const std::string& path) const {
    return isRegularFile(_folder + "/" + path);
}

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

void FileUtils::setAssetSource(std::unique_ptr<AssetSource> source) {
    _source = std::move(source);
}

std::string FileUtils::readAll(const std::string& path) const {
    std::string out;
    if (path.empty()) return out;
    if (_source) {
        const std::string inTree = resolveAssetReference("", path);
        if (inTree.empty() || !_source->read(inTree, out)) out.clear();
        return out;
    }
    readFile(fullPath(path), out);
    return out;
}

bool FileUtils::exists(const std::string& path) const {
    if (path.empty()) return false;
    if (_source) {
        const std::string inTree = resolveAssetReference("", path);
        return !inTree.empty() && _source->exists(inTree);
    }
    return isRegularFile(fullPath(path));
}

std::string FileUtils::directoryOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace eng
