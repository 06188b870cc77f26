/*
 * Reads typed values out of parsed layout JSON and checks the assets it names. Lookups go through
 * member() and numbers through toInt(), so a missing key or wrong type becomes a null, a false or
 * a fallback. The read functions write their output only on success, which lets the "Or" variants
 * preload a default and ignore the result.
 */
#include "gex/EditorJson.h"

#include <climits>
#include <cmath>
#include <string>

#include "engine/base/AssetLog.h"
#include "engine/formats/AssetPath.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/storage/FileUtils.h"

namespace gex {
namespace editorjson {

// The object check comes first because FindMember may only be called on an object. The returned
// pointer refers into the document and is valid only as long as that value is.
const Json* member(const Json& obj, const char* key) {
    if (!obj.IsObject()) return nullptr;
    auto it = obj.FindMember(key);
    return it == obj.MemberEnd() ? nullptr : &it->value;
}

bool toInt(const Json& v, int& out) {
    if (v.IsInt()) {
        out = v.GetInt();
        return true;
    }
    if (!v.IsNumber()) return false;
    const double d = v.GetDouble();
    if (std::isnan(d)) return false;
    // Clamped before the cast, since converting an out-of-range double to int is undefined.
    // Fractions are cut toward zero: 2.9 gives 2, -2.9 gives -2, and 3000000000 gives INT_MAX.
    out = d >= double(INT_MAX) ? INT_MAX : d <= double(INT_MIN) ? INT_MIN : static_cast<int>(d);
    return true;
}

int intOr(const Json& obj, const char* key, int fallback) {
    const Json* v = member(obj, key);
    int out = fallback;
    // The result can be ignored: toInt() leaves the fallback in place when the value is not a
    // number.
    if (v) toInt(*v, out);
    return out;
}

// Only the JSON literal true counts; 1 or the string "true" reads as false.
bool isTrue(const Json& obj, const char* key) {
    const Json* v = member(obj, key);
    return v && v->IsTrue();
}

void loadPlists(const Json& obj) {
    const Json* plists = member(obj, "plists");
    if (!plists || !plists->IsArray()) return;
    for (const auto& p : plists->GetArray()) {
        // A bad entry is skipped alone, so the sheets after it still load.
        if (!p.IsString()) continue;
        const std::string path =
            eng::resolveAssetReference("", std::string(p.GetString(), p.GetStringLength()));
        // A sheet that is missing or damaged is logged by the frame cache;
        // the nodes using its frames show the error picture.
        if (!path.empty()) eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile(path);
    }
}

bool fileExists(const std::string& path) {
    // A picture packed into the atlas has no file of its own but is there.
    return !path.empty() && (eng::FileUtils::getInstance().exists(path) ||
                             eng::TextureCache::getInstance().isPacked(path));
}

bool namedFileExists(const std::string& path, const char* fallback) {
    if (fileExists(path)) return true;
    // An empty path means no file was named, so it returns false without a log line.
    if (!path.empty()) eng::logBadAsset(path, "missing", fallback);
    return false;
}

const char* const kNoNodes = "the layout builds no nodes";

bool isLayoutRoot(const std::string& path, const Json& root) {
    if (root.IsObject() || root.IsArray()) return true;
    // Logged once in all: a file that is not JSON was logged when read.
    eng::logBadAsset(path, "not a layout (neither a node nor a list)", kNoNodes);
    return false;
}

bool readInt(const Json& obj, const char* key, int& out) {
    const Json* v = member(obj, key);
    return v && toInt(*v, out);
}

bool readString(const Json& obj, const char* key, std::string& out) {
    const Json* v = member(obj, key);
    if (!v || !v->IsString()) return false;
    // Copied by length, so a string containing a NUL character is not cut short.
    out.assign(v->GetString(), v->GetStringLength());
    return true;
}

std::string stringOr(const Json& obj, const char* key, const std::string& fallback) {
    std::string s = fallback;
    readString(obj, key, s);
    return s;
}

// True means the key held a string, not that the file exists; fileExists() answers that.
bool readPath(const Json& obj, const char* key, std::string& out) {
    std::string s;
    if (!readString(obj, key, s)) return false;
    out = eng::resolveAssetReference("", s);
    return true;
}

std::string pathOr(const Json& obj, const char* key) {
    std::string s;
    readPath(obj, key, s);
    return s;
}

bool readPair(const Json& obj, const char* key, float& a, float& b) {
    const Json* v = member(obj, key);
    int x = 0, y = 0;
    // Both numbers are converted before either output is written, so a half-valid pair such as
    // [10, "x"] changes nothing.
    if (!v || !v->IsArray() || v->Size() != 2 || !toInt((*v)[0], x) || !toInt((*v)[1], y))
        return false;
    a = static_cast<float>(x);
    b = static_cast<float>(y);
    return true;
}

bool readSize(const Json& obj, const char* key, eng::Size& out) {
    return readPair(obj, key, out.width, out.height);
}

// The file stores these as ten-thousandths: [5000, 10000] becomes (0.5, 1.0).
bool readScaledPair(const Json& obj, const char* key, eng::Vec2& out) {
    float a, b;
    if (!readPair(obj, key, a, b)) return false;
    out = eng::Vec2(a / 10000.0f, b / 10000.0f);
    return true;
}

bool readRect(const Json& obj, const char* key, eng::Rect& out) {
    const Json* v = member(obj, key);
    int r[4];
    if (!v || !v->IsArray() || v->Size() != 4) return false;
    for (unsigned i = 0; i < 4; ++i) {
        if (!toInt((*v)[i], r[i])) return false;
    }
    // Reached only when all four numbers converted, so a failed read never leaves a partly filled
    // rectangle.
    out = eng::Rect(float(r[0]), float(r[1]), float(r[2]), float(r[3]));
    return true;
}

bool readColor(const Json& obj, const char* key, eng::Color3B& out) {
    const Json* v = member(obj, key);
    int c[3];
    if (!v || !v->IsArray() || v->Size() != 3) return false;
    for (unsigned i = 0; i < 3; ++i) {
        if (!toInt((*v)[i], c[i])) return false;
    }
    out = eng::Color3B(static_cast<uint8_t>(c[0]), static_cast<uint8_t>(c[1]),
                       static_cast<uint8_t>(c[2]));
    return true;
}

}  // namespace editorjson
}  // namespace gex
