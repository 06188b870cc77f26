#include "gex/ConfigMgr.h"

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

const rapidjson::Value& ConfigMgr::open(const std::string& path) {
    auto found = _docs.find(path);
    if (found != _docs.end()) return *found->second;

    // A missing file reads as empty text, which fails to parse like any other
    // damaged file: both leave a null root. Failures are deliberately silent;
    // callers treat a null root as "every section empty".
    const std::string text = eng::FileUtils::getInstance().readAll(path);
    auto doc = std::make_unique<rapidjson::Document>();
    // Iteratively: the recursive parser would run out of stack on a file of
    // a few hundred thousand nested brackets.
    doc->Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    if (doc->HasParseError()) doc->SetNull();

    const rapidjson::Value& root = *doc;
    _docs.emplace(path, std::move(doc));
    return root;
}

void ConfigMgr::purgeAll() {
    _docs.clear();
}

}  // namespace gex
