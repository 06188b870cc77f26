#include "gex/ConfigMgr.h"

#include <rapidjson/error/en.h>

#include "engine/base/AssetLog.h"
#include "engine/storage/FileUtils.h"

namespace gex {

ConfigMgr* ConfigMgr::s_instance = nullptr;

ConfigMgr::~ConfigMgr() = default;

ConfigMgr* ConfigMgr::sharedConfigMgr() {
    if (!s_instance) s_instance = new ConfigMgr();
    return s_instance;
}

void ConfigMgr::purgeConfigMgr() {
    delete s_instance;
    s_instance = nullptr;
}

const rapidjson::Value& ConfigMgr::open(const std::string& path, const char* fallback) {
    auto found = _docs.find(path);
    if (found != _docs.end()) return *found->second;

    // A missing file reads as empty text, which fails to parse like any other
    // damaged file: both leave a null root, which callers treat as "every
    // section empty". The failure is cached, so it is logged once.
    const eng::FileUtils& files = eng::FileUtils::getInstance();
    const std::string text = files.readAll(path);
    auto doc = std::make_unique<rapidjson::Document>();
    // Iteratively: the recursive parser would run out of stack on a file of
    // a few hundred thousand nested brackets.
    doc->Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    if (doc->HasParseError()) {
        std::string problem = "json path " + path;
        if (text.empty() && !files.exists(path)) {
            problem += " not exist.";
        } else {
            problem += " Parse erro. Byte " + std::to_string(doc->GetErrorOffset()) + ": " +
                       rapidjson::GetParseError_En(doc->GetParseError());
        }
        eng::logBadAssetLine(path, problem + " Fallback: " + fallback + ".");
        doc->SetNull();
    }

    const rapidjson::Value& root = *doc;
    _docs.emplace(path, std::move(doc));
    return root;
}

void ConfigMgr::purgeAll() {
    _docs.clear();
}

}  // namespace gex
