#pragma once
// The web build's settings store: one localStorage entry holding the
// store's blob in base64 (localStorage keeps text, the blob is binary).
// localStorage writes are synchronous, so a save that returns true is there
// for the next page load, whatever happens to the tab after it.
#include <string>
#include <utility>

#include "engine/storage/SettingsStore.h"

namespace web {

class LocalStorageSettingsBackend : public eng::SettingsBackend {
public:
    static constexpr const char* kDefaultKey = "gleamdrop/settings";
    explicit LocalStorageSettingsBackend(std::string key = kDefaultKey) : _key(std::move(key)) {}
    std::string load() override;
    bool save(const std::string& blob) override;

private:
    std::string _key;
};

}  // namespace web
