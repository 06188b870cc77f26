#pragma once
// Decompression of deflate data in its three wrappings (gzip, zlib, raw),
// as embedded particle textures come in.
#include <cstddef>
#include <string>
#include <string_view>

namespace eng {

enum class DeflateWrapper {
    Auto,  // gzip if it starts with the gzip magic, zlib if it has a valid zlib header, else raw
    Gzip,
    Zlib,
    Raw,
};

// Default ceiling on decompressed size: far above any texture we ship, far
// below what a crafted "bomb" would expand to.
constexpr size_t kInflateDefaultLimit = size_t(64) << 20;

// Inflates `in` into `out`. Returns false (and leaves `out` empty) when the
// data is corrupt or truncated, its checksum is wrong, or the output would
// exceed `maxOutput` bytes. Concatenated gzip members are joined.
bool inflateData(std::string_view in, std::string& out,
                 DeflateWrapper wrapper = DeflateWrapper::Auto,
                 size_t maxOutput = kInflateDefaultLimit);

// Compresses with the given wrapper (Auto means zlib). Used by tools and tests.
std::string deflateData(std::string_view in, DeflateWrapper wrapper = DeflateWrapper::Gzip);

bool looksGzip(std::string_view in);
bool looksZlib(std::string_view in);

}  // namespace eng
