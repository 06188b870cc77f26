#pragma once
// One log line per bad asset file. A missing picture is asked for every
// time a screen opens and a missing sound every time it should play; the log
// names the file and what the game does instead once, not on every use.
#include <string>

namespace eng {

// Logs "<path>: <problem>. Fallback: <fallback>." the first time `path` is reported in
// this process and nothing on later reports of the same path. Returns true
// when it logged.
bool logBadAsset(const std::string& path, const std::string& problem, const std::string& fallback);
// Logs `line` as it is, once per `path`, for lines with a wording of their
// own (they still name the file and end with "Fallback: ..."). Returns true
// when it logged.
bool logBadAssetLine(const std::string& path, const std::string& line);
// What a sprite frame missing from every loaded sheet is reported under:
// frame names are not files, and must not collide with a file of that name.
inline std::string frameReportKey(const std::string& frameName) {
    return "frame:" + frameName;
}
// True when `path` has been reported.
bool isBadAssetReported(const std::string& path);
// Forgets every report, as a fresh process would start.
void forgetBadAssets();

}  // namespace eng
