#pragma once
// Cache of parsed JSON documents keyed by asset path. The data files, the
// layout files and the action files are all read through here, so a file that
// several screens open is read and parsed once.
#include <rapidjson/document.h>

#include <map>
#include <memory>
#include <string>

namespace gex {

class ConfigMgr {
public:
    virtual ~ConfigMgr();

    // The single instance, created on first use.
    static ConfigMgr* sharedConfigMgr();
    // Destroys the instance together with every cached document.
    static void purgeConfigMgr();

    // Root value of the document for `path`. The first call reads the asset
    // whole and parses it; later calls answer from the cache. A missing file
    // or text that is not JSON gives a null root, which is cached too, and
    // one log line naming the file, the fault and `fallback` (what the
    // caller does instead). The reference stays valid until the document is
    // purged.
    const rapidjson::Value& open(const std::string& path,
                                 const char* fallback = "it reads as empty");
    // Drops every cached document.
    void purgeAll();

    // True when `path` has a cached document (parsed or failed).
    bool isCached(const std::string& path) const { return _docs.count(path) != 0; }
    // Number of cached documents.
    size_t cachedCount() const { return _docs.size(); }

private:
    ConfigMgr() = default;

    // Documents are held by pointer so a returned root stays put while the
    // map grows.
    std::map<std::string, std::unique_ptr<rapidjson::Document>> _docs;
    static ConfigMgr* s_instance;
};

}  // namespace gex
