/*
 * Keeps a map from screen names to factories, filled by registerScreen and read by createScreen.
 * Refused names go into a separate list, so a failed registration can be looked up later without a
 * log line at start-up.
 */
#include "gex/ScreenRegistry.h"

#include <map>

#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace gex {

namespace {

// Made on first use: screens register from static initialisers of other
// files, which may run before this file's own.
struct Registry {
    std::map<std::string, ScreenFactory> factories;
    std::vector<std::string> refused;
};

Registry& registry() {
    // A local static is built at the first call, whichever initialiser makes it.
    static Registry r;
    return r;
}

}  // namespace

bool registerScreen(const char* name, ScreenFactory factory) {
    Registry& r = registry();
    const std::string key = name ? name : "";
    // The order of the tests matters: emplace runs just for a usable name and factory, and it
    // leaves an existing entry untouched. A null name has become an empty one by here.
    if (key.empty() || !factory || !r.factories.emplace(key, factory).second) {
        r.refused.push_back(key);
        return false;
    }
    return true;
}

eng::Node* createScreen(const std::string& name) {
    Registry& r = registry();
    auto it = r.factories.find(name);
    if (it == r.factories.end()) {
        eng::log("no screen is registered as \"%s\"", name.c_str());
        return nullptr;
    }
    eng::Node* screen = it->second();
    if (!screen) eng::log("the screen \"%s\" could not be made", name.c_str());
    return screen;
}

bool hasScreen(const std::string& name) {
    return registry().factories.count(name) != 0;
}

std::vector<std::string> screenNames() {
    std::vector<std::string> out;
    // The map iterates in key order, which gives the sorted result.
    for (const auto& entry : registry().factories) out.push_back(entry.first);
    return out;
}

std::vector<std::string> refusedScreens() {
    return registry().refused;
}

}  // namespace gex
