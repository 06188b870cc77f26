/*
 * Keeps one process-wide set of reported paths; logBadAsset goes through logBadAssetLine, so a
 * path reported by either is silent in both.
 */
#include "engine/base/AssetLog.h"

#include <set>

#include "engine/base/Log.h"

namespace eng {

namespace {
std::set<std::string>& reported() {
    static std::set<std::string> paths;
    return paths;
}
}  // namespace

bool logBadAsset(const std::string& path, const std::string& problem, const std::string& fallback) {
    return logBadAssetLine(path, path + ": " + problem + ". Fallback: " + fallback + ".");
}

bool logBadAssetLine(const std::string& path, const std::string& line) {
    if (!reported().insert(path).second) return false;
    // Passed as an argument, so a percent sign in a path is printed literally.
    log("%s", line.c_str());
    return true;
}

bool isBadAssetReported(const std::string& path) {
    return reported().count(path) != 0;
}

void forgetBadAssets() {
    reported().clear();
}

}  // namespace eng
