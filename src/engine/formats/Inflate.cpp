#include "engine/formats/Inflate.h"

#include <zlib.h>

#include <climits>

namespace eng {

// looksGzip and looksZlib live in BuiltinInflate.cpp, shared with the
// build that has no zlib.

namespace {

int windowBitsFor(DeflateWrapper w) {
    switch (w) {
        case DeflateWrapper::Gzip:
            return 16 + MAX_WBITS;
        case DeflateWrapper::Zlib:
            return MAX_WBITS;
        case DeflateWrapper::Raw:
            return -MAX_WBITS;
        case DeflateWrapper::Auto:
            break;
    }
    return MAX_WBITS;
}

}  // namespace

bool inflateData(std::string_view in, std::string& out, DeflateWrapper wrapper, size_t maxOutput) {
    out.clear();
    if (in.empty() || in.size() > UINT_MAX) return false;
    if (wrapper == DeflateWrapper::Auto) {
        wrapper = looksGzip(in)   ? DeflateWrapper::Gzip
                  : looksZlib(in) ? DeflateWrapper::Zlib
                                  : DeflateWrapper::Raw;
    }
    z_stream zs{};
    if (inflateInit2(&zs, windowBitsFor(wrapper)) != Z_OK) return false;
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    zs.avail_in = static_cast<uInt>(in.size());
    char buf[16384];
    bool ok = false;
    for (;;) {
        zs.next_out = reinterpret_cast<Bytef*>(buf);
        zs.avail_out = sizeof buf;
        int rc = inflate(&zs, Z_NO_FLUSH);
        size_t produced = sizeof buf - zs.avail_out;
        if (out.size() + produced > maxOutput) break;
        out.append(buf, produced);
        if (rc == Z_STREAM_END) {
            // Another gzip member may follow (what `cat a.gz b.gz` makes);
            // anything else after the stream is ignored as padding.
            if (wrapper == DeflateWrapper::Gzip && zs.avail_in > 0 &&
                looksGzip(
                    std::string_view(reinterpret_cast<const char*>(zs.next_in), zs.avail_in))) {
                if (inflateReset(&zs) != Z_OK) break;
                continue;
            }
            ok = true;
            break;
        }
        if (rc == Z_OK) continue;
        // Z_BUF_ERROR with input left means no progress possible; with no
        // input left it means the stream was cut short. Either way: fail.
        break;
    }
    inflateEnd(&zs);
    if (!ok) out.clear();
    return ok;
}

std::string deflateData(std::string_view in, DeflateWrapper wrapper) {
    if (wrapper == DeflateWrapper::Auto) wrapper = DeflateWrapper::Zlib;
    z_stream zs{};
    if (deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, windowBitsFor(wrapper), 8,
                     Z_DEFAULT_STRATEGY) != Z_OK) {
        return std::string();
    }
    std::string out;
    out.resize(deflateBound(&zs, static_cast<uLong>(in.size())) + 32);
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    zs.avail_in = static_cast<uInt>(in.size());
    zs.next_out = reinterpret_cast<Bytef*>(&out[0]);
    zs.avail_out = static_cast<uInt>(out.size());
    int rc = deflate(&zs, Z_FINISH);
    out.resize(rc == Z_STREAM_END ? zs.total_out : 0);
    deflateEnd(&zs);
    return out;
}

}  // namespace eng
