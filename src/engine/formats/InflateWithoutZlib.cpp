// Inflate.h for builds without zlib (the web build): the built-in decoder.
// CMake compiles this file instead of Inflate.cpp there.
#include "engine/formats/BuiltinInflate.h"
#include "engine/formats/Inflate.h"

namespace eng {

bool inflateData(std::string_view in, std::string& out, DeflateWrapper wrapper, size_t maxOutput) {
    return builtinInflate(in, out, wrapper, maxOutput);
}

std::string deflateData(std::string_view in, DeflateWrapper wrapper) {
    return builtinDeflateStored(in, wrapper);
}

}  // namespace eng
