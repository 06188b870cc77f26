// Property lists: parse, then read every node through every getter.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/formats/Plist.h"

namespace {

// Calls the getters whatever type the node holds, then recurses into its children. The sum only
// gives the results a use; negative numbers wrap harmlessly in size_t.
size_t walk(const eng::Plist& v, int depth) {
    size_t n = v.asString().size() + size_t(v.asInt()) + size_t(v.asInt64()) +
               (v.asBool() ? 1 : 0) + size_t(v.asDouble() != 0) + v.data().size() + v.size();
    for (const auto& [key, child] : v.items()) {
        n += key.size() + walk(child, depth + 1);
        n += v.get(key).isNull() ? 1 : 0;
    }
    for (const auto& child : v.elements()) n += walk(child, depth + 1);
    // One past the last element, so index 0 on an empty node.
    n += v.at(v.size()).isNull() ? 0 : 1;
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    eng::Plist root =
        eng::Plist::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    // The volatile store keeps the compiler from discarding the sum.
    volatile size_t sink = walk(root, 0);
    (void)sink;
    return 0;
}
