#pragma once
// Small readers shared by the layout and the action halves of EditorMgr.
// Editor files are outside input: every reader tolerates a missing key or a
// value of the wrong JSON kind and then reports "absent".
#include <rapidjson/document.h>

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

}  // namespace editorjson
}  // namespace gex
