#include "gex/EditorJson.h"

#include <climits>
#include <cmath>
#include <string>

#include "engine/formats/AssetPath.h"
#include "engine/render/SpriteFrameCache.h"

namespace gex {
namespace editorjson {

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
    out = d >= double(INT_MAX) ? INT_MAX : d <= double(INT_MIN) ? INT_MIN : static_cast<int>(d);
    return true;
}

int intOr(const Json& obj, const char* key, int fallback) {
    const Json* v = member(obj, key);
    int out = fallback;
    if (v) toInt(*v, out);
    return out;
}

bool isTrue(const Json& obj, const char* key) {
    const Json* v = member(obj, key);
    return v && v->IsTrue();
}

void loadPlists(const Json& obj) {
    const Json* plists = member(obj, "plists");
    if (!plists || !plists->IsArray()) return;
    for (const auto& p : plists->GetArray()) {
        if (!p.IsString()) continue;
        const std::string path =
            eng::resolveAssetReference("", std::string(p.GetString(), p.GetStringLength()));
        // A sheet that is missing or damaged is logged by the frame cache;
        // the nodes using its frames show the error picture.
        if (!path.empty()) eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile(path);
    }
}

}  // namespace editorjson
}  // namespace gex
