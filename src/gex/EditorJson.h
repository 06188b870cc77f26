#pragma once
// Small readers shared by the layout and the action halves of EditorMgr.
// Editor files are outside input: every reader tolerates a missing key or a
// value of the wrong JSON kind and then reports "absent".
#include <rapidjson/document.h>

#include <string>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

namespace gex {
namespace editorjson {

using Json = rapidjson::Value;

// The member `key` of obj, or null when obj is no object or lacks it.
const Json* member(const Json& obj, const char* key);
// A JSON number as an int: fractions are cut off, values beyond the int
// range are clamped. False for anything that is not a number.
bool toInt(const Json& v, int& out);
// obj[key] as an int, or fallback when it is absent or not a number.
int intOr(const Json& obj, const char* key, int fallback);
// True only when obj[key] is the JSON literal true (the editor writes its
// flags only when they are on).
bool isTrue(const Json& obj, const char* key);
// Adds the sprite sheets listed under "plists" to the sprite-frame cache.
// Names that leave the asset tree, or do not exist, are skipped.
void loadPlists(const Json& obj);

// Typed member reads: true and the value when obj[key] has the right shape,
// false (out untouched) otherwise.
bool readInt(const Json& obj, const char* key, int& out);
bool readString(const Json& obj, const char* key, std::string& out);
std::string stringOr(const Json& obj, const char* key, const std::string& fallback = std::string());
// A file named inside an editor file, as an asset path. Names that leave the
// asset tree (absolute, "..", drive letters) read as empty: no such file.
bool readPath(const Json& obj, const char* key, std::string& out);
std::string pathOr(const Json& obj, const char* key);
// True for a non-empty asset path that exists.
bool fileExists(const std::string& path);
// fileExists, and when a named file is not there, one log line saying so
// and what the layout does without it (`fallback`).
bool namedFileExists(const std::string& path, const char* fallback);
// What a layout builds when its file is missing or damaged.
extern const char* const kNoNodes;
// True when `root` (of the layout file `path`) is a node tree or a list of
// them; else logs the file once.
bool isLayoutRoot(const std::string& path, const Json& root);
// [a, b] of two numbers.
bool readPair(const Json& obj, const char* key, float& a, float& b);
bool readSize(const Json& obj, const char* key, eng::Size& out);
// A pair in ten-thousandths.
bool readScaledPair(const Json& obj, const char* key, eng::Vec2& out);
// [x, y, width, height].
bool readRect(const Json& obj, const char* key, eng::Rect& out);
// [r, g, b], each component modulo 256.
bool readColor(const Json& obj, const char* key, eng::Color3B& out);

}  // namespace editorjson
}  // namespace gex
