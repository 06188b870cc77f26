#pragma once
// A self-contained deflate decoder (RFC 1950/1951/1952) for builds that have
// no zlib to link against: the web build's toolchain ships none. It keeps
// exactly the contract of inflateData() in Inflate.h, so the web build's
// Inflate forwards to it; the native build compiles it too, so its tests can
// hold it against zlib on the same data.
//
// The encoder side only writes stored (uncompressed) blocks: nothing in the
// running game compresses, and a stored stream is still a valid stream of
// the asked-for wrapping.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/formats/Inflate.h"

namespace eng {

// inflateData()'s behaviour, without zlib.
bool builtinInflate(std::string_view in, std::string& out,
                    DeflateWrapper wrapper = DeflateWrapper::Auto,
                    size_t maxOutput = kInflateDefaultLimit);

// `in` as stored deflate blocks in the given wrapping (Auto means zlib).
std::string builtinDeflateStored(std::string_view in,
                                 DeflateWrapper wrapper = DeflateWrapper::Gzip);

// The checksum of the zlib trailer (gzip's is crc32Of, engine/base/Crc32.h).
uint32_t adler32Of(std::string_view data, uint32_t adler = 1);

}  // namespace eng
