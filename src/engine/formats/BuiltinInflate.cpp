/*
 * Unpacks deflate data held in memory, bare or inside a gzip or zlib wrapper, and can also write
 * such data using stored blocks, which do not shrink it. builtinInflate() settles the wrapper; the
 * gzip and zlib paths check the header, run a Decoder over a BitReader for the body and compare
 * the trailing checksum with the output. The decoder appends to the caller's string, which doubles
 * as the window that back-references copy from. Failure is passed up as false, and the output is
 * then emptied at the top.
 */
#include "engine/formats/BuiltinInflate.h"

#include <algorithm>
#include <climits>

#include "engine/base/Crc32.h"

namespace eng {

namespace {

// Bits come least significant first (RFC 1951, 3.1.1).
class BitReader {
public:
    BitReader(const uint8_t* data, size_t size) : _data(data), _size(size) {}

    // The next `need` bits (need <= 16); past the end sets the error flag.
    uint32_t bits(int need) {
        // After a successful read _buffer holds fewer than 8 unread bits, because a byte is
        // fetched only when needed. Reading 3 bits from 0xB5 returns 5 and leaves 22 in _buffer
        // with _count 5. A need of 0 returns 0 and takes nothing, as table entries without extra
        // bits require.
        uint32_t value = _buffer;
        while (_count < need) {
            if (_pos >= _size) {
                _error = true;
                return 0;
            }
            value |= uint32_t(_data[_pos++]) << _count;
            _count += 8;
        }
        _buffer = value >> need;
        _count -= need;
        return value & ((1u << need) - 1);
    }
    // Drops the bits left in the current byte (stored blocks start on a byte).
    void alignToByte() {
        // No whole unread byte is buffered, so clearing is enough and _pos already names the next
        // byte.
        _buffer = 0;
        _count = 0;
    }
    bool byte(uint8_t& b) {
        if (_pos >= _size) return _error = true, false;
        b = _data[_pos++];
        return true;
    }
    bool error() const { return _error; }
    size_t remaining() const { return _size - _pos; }
    const uint8_t* cursor() const { return _data + _pos; }
    // Unchecked: the caller compares n with remaining() beforehand.
    void skip(size_t n) { _pos += n; }
    // Bytes consumed, counting a partly used byte as used.
    size_t consumed() const { return _pos; }

private:
    const uint8_t* _data;
    size_t _size;
    size_t _pos = 0;
    uint32_t _buffer = 0;
    int _count = 0;
    bool _error = false;
};

constexpr int kMaxBits = 15;
constexpr int kMaxLengthCodes = 286;
constexpr int kMaxDistanceCodes = 30;
constexpr int kFixedLengthCodes = 288;

// A canonical Huffman code: how many codes of each length, and the symbols
// in code order.
struct Huffman {
    uint16_t count[kMaxBits + 1];
    uint16_t symbol[kFixedLengthCodes];
};

// Builds the code from the symbols' code lengths. Returns 0 for a complete
// code, > 0 for an incomplete one, < 0 for an over-subscribed one.
int buildHuffman(Huffman& h, const uint8_t* length, int n) {
    for (int len = 0; len <= kMaxBits; ++len) h.count[len] = 0;
    for (int s = 0; s < n; ++s) h.count[length[s]]++;
    if (h.count[0] == n) return 0;  // no codes: complete, but decoding with it fails
    // left is the number of codes still free at the current length; it doubles with each added
    // bit. Lengths {2, 1, 3, 3} leave 1, 1 and 0, a complete code.
    int left = 1;
    for (int len = 1; len <= kMaxBits; ++len) {
        left <<= 1;
        left -= h.count[len];
        if (left < 0) return left;
    }
    // offs[len] is where symbols of that length begin in symbol[]. Going through the symbols in
    // order keeps ties in symbol order, as canonical codes require: lengths {2, 1, 3, 3} give the
    // order 1, 0, 2, 3.
    uint16_t offs[kMaxBits + 1];
    offs[1] = 0;
    for (int len = 1; len < kMaxBits; ++len) offs[len + 1] = uint16_t(offs[len] + h.count[len]);
    for (int s = 0; s < n; ++s)
        if (length[s] != 0) h.symbol[offs[length[s]]++] = uint16_t(s);
    return left;
}

// One symbol, read a bit at a time (the data here are small textures, so
// the simple walk is fast enough). -1 on running out of input or codes.
int decodeSymbol(BitReader& in, const Huffman& h) {
    // first is the lowest code of the current length and index the place of its symbol. With
    // lengths {2, 1, 3, 3}, the bits 1 and 0 find no match at length 1, then make code 2 with
    // first 2 and index 1, so symbol[1], which is 0, is returned.
    int code = 0, first = 0, index = 0;
    for (int len = 1; len <= kMaxBits; ++len) {
        code |= int(in.bits(1));
        if (in.error()) return -1;
        int count = h.count[len];
        if (code - count < first) return h.symbol[index + (code - first)];
        index += count;
        first += count;
        first <<= 1;
        code <<= 1;
    }
    return -1;
}

// Indexed by symbol - 257; the value of the extra bits is added to the base. Symbol 269 is entry
// 12, so 19 plus two bits covers lengths 19 to 22.
const uint16_t kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                  31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
const uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                  2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
const uint16_t kDistBase[30] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
const uint8_t kDistExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// Appends one deflate stream to a string that may already hold earlier output. _start marks where
// this stream begins, while _max caps the whole string, not just this stream's share. It keeps
// references, so the reader and the string must outlive it.
class Decoder {
public:
    Decoder(BitReader& in, std::string& out, size_t maxOutput)
        : _in(in), _out(out), _start(out.size()), _max(maxOutput) {}

    // Decodes blocks up to and including the final one.
    bool run() {
        for (;;) {
            uint32_t last = _in.bits(1);
            uint32_t type = _in.bits(2);
            if (_in.error()) return false;
            bool ok = type == 0 ? stored() : type == 1 ? fixed() : type == 2 ? dynamic() : false;
            if (!ok) return false;
            if (last) return true;
        }
    }

private:
    bool stored() {
        _in.alignToByte();
        uint8_t b[4];
        for (uint8_t& x : b)
            if (!_in.byte(x)) return false;
        // The length is followed by its ones' complement as a check: 5 is stored as 05 00 FA FF.
        unsigned len = b[0] | (b[1] << 8), nlen = b[2] | (b[3] << 8);
        if (len != (~nlen & 0xFFFFu)) return false;
        if (_in.remaining() < len || _out.size() + len > _max) return false;
        _out.append(reinterpret_cast<const char*>(_in.cursor()), len);
        _in.skip(len);
        return true;
    }

    // Builds the two preset codes on first use and keeps them for later blocks. Symbols 286 and
    // 287 only complete the length code and are refused in codes(). The 30 distance codes fill 30
    // of 32 five-bit places, so that table is incomplete by design.
    bool fixed() {
        if (!_fixedBuilt) {
            uint8_t lengths[kFixedLengthCodes];
            int s = 0;
            for (; s < 144; ++s) lengths[s] = 8;
            for (; s < 256; ++s) lengths[s] = 9;
            for (; s < 280; ++s) lengths[s] = 7;
            for (; s < kFixedLengthCodes; ++s) lengths[s] = 8;
            buildHuffman(_fixedLen, lengths, kFixedLengthCodes);
            for (s = 0; s < kMaxDistanceCodes; ++s) lengths[s] = 5;
            buildHuffman(_fixedDist, lengths, kMaxDistanceCodes);
            _fixedBuilt = true;
        }
        return codes(_fixedLen, _fixedDist);
    }

    bool dynamic() {
        int nlen = int(_in.bits(5)) + 257;
        int ndist = int(_in.bits(5)) + 1;
        int ncode = int(_in.bits(4)) + 4;
        if (_in.error() || nlen > kMaxLengthCodes || ndist > kMaxDistanceCodes) return false;
        static const uint8_t order[19] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                          11, 4,  12, 3, 13, 2, 14, 1, 15};
        // The array serves twice: first for the 19 lengths of the code that packs the others, then
        // for the real ones. buildHuffman() has turned the first set into lencode before it is
        // overwritten.
        uint8_t lengths[kMaxLengthCodes + kMaxDistanceCodes] = {};
        for (int i = 0; i < ncode; ++i) lengths[order[i]] = uint8_t(_in.bits(3));
        if (_in.error()) return false;
        Huffman lencode, distcode;
        if (buildHuffman(lencode, lengths, 19) != 0) return false;  // must be complete
        int index = 0;
        // Literal and distance lengths form one run, so a repeat may cross from one into the other
        // and the bound is their sum.
        while (index < nlen + ndist) {
            int symbol = decodeSymbol(_in, lencode);
            if (symbol < 0) return false;
            if (symbol < 16) {
                lengths[index++] = uint8_t(symbol);
                continue;
            }
            uint8_t value = 0;
            int repeat;
            // 16 repeats the previous length 3 to 6 times, so it cannot come first; 17 writes 3 to
            // 10 zeros and 18 writes 11 to 138.
            if (symbol == 16) {
                if (index == 0) return false;
                value = lengths[index - 1];
                repeat = 3 + int(_in.bits(2));
            } else if (symbol == 17) {
                repeat = 3 + int(_in.bits(3));
            } else {
                repeat = 11 + int(_in.bits(7));
            }
            if (_in.error() || index + repeat > nlen + ndist) return false;
            while (repeat--) lengths[index++] = value;
        }
        if (lengths[256] == 0) return false;  // no end-of-block code
        // Incomplete codes are allowed only when they hold a single code.
        int err = buildHuffman(lencode, lengths, nlen);
        if (err < 0 || (err > 0 && nlen - lencode.count[0] != 1)) return false;
        err = buildHuffman(distcode, lengths + nlen, ndist);
        if (err < 0 || (err > 0 && ndist - distcode.count[0] != 1)) return false;
        return codes(lencode, distcode);
    }

    bool codes(const Huffman& lencode, const Huffman& distcode) {
        for (;;) {
            int symbol = decodeSymbol(_in, lencode);
            if (symbol < 0) return false;
            if (symbol < 256) {
                if (_out.size() + 1 > _max) return false;
                _out.push_back(char(symbol));
                continue;
            }
            if (symbol == 256) return true;
            symbol -= 257;
            if (symbol >= 29) return false;
            size_t len = kLengthBase[symbol] + _in.bits(kLengthExtra[symbol]);
            int dsym = decodeSymbol(_in, distcode);
            if (dsym < 0 || dsym >= 30) return false;
            size_t dist = kDistBase[dsym] + _in.bits(kDistExtra[dsym]);
            // One test covers both extra-bit reads, since a failed read returns 0 and the flag
            // stays set.
            if (_in.error()) return false;
            // A distance may not reach back past the start of this stream.
            if (dist > _out.size() - _start) return false;
            if (_out.size() + len > _max) return false;
            size_t from = _out.size() - dist;
            // Goes byte by byte because source and target may overlap: after "ab", distance 2 and
            // length 5 append "ababa", reading bytes this loop has just written.
            for (size_t i = 0; i < len; ++i) _out.push_back(_out[from + i]);
        }
    }

    BitReader& _in;
    std::string& _out;
    size_t _start;
    size_t _max;
    bool _fixedBuilt = false;
    Huffman _fixedLen{}, _fixedDist{};
};

uint32_t readLE32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// One raw stream from the start of `data`; `used` is how many bytes it took.
bool inflateRaw(const uint8_t* data, size_t size, std::string& out, size_t maxOutput,
                size_t& used) {
    BitReader in(data, size);
    Decoder decoder(in, out, maxOutput);
    if (!decoder.run()) return false;
    used = in.consumed();
    return true;
}

// Skips a gzip member's header (RFC 1952, 2.3.1); 0 when it is malformed.
size_t gzipHeaderSize(const uint8_t* p, size_t size) {
    if (size < 10 || p[0] != 0x1F || p[1] != 0x8B || p[2] != 8) return 0;
    uint8_t flags = p[3];
    if (flags & 0xE0) return 0;  // reserved bits
    // pos never passes size, so size - pos cannot wrap. The optional fields must be walked in this
    // order, as the header has no offsets to them.
    size_t pos = 10;
    if (flags & 4) {  // FEXTRA
        if (size - pos < 2) return 0;
        size_t xlen = p[pos] | (p[pos + 1] << 8);
        pos += 2;
        if (size - pos < xlen) return 0;
        pos += xlen;
    }
    for (uint8_t flag : {uint8_t(8), uint8_t(16)}) {  // FNAME, FCOMMENT: zero-terminated
        if (!(flags & flag)) continue;
        while (pos < size && p[pos] != 0) ++pos;
        if (pos >= size) return 0;
        ++pos;
    }
    if (flags & 2) {  // FHCRC
        if (size - pos < 2) return 0;
        pos += 2;
    }
    return pos;
}

bool inflateGzip(const uint8_t* p, size_t size, std::string& out, size_t maxOutput) {
    size_t pos = 0;
    for (;;) {
        size_t header = gzipHeaderSize(p + pos, size - pos);
        if (header == 0) return false;
        pos += header;
        // Checksum and length cover this member alone, while out goes on collecting all members.
        // The view below is used up before the next member can make out reallocate.
        size_t memberStart = out.size();
        size_t used = 0;
        if (!inflateRaw(p + pos, size - pos, out, maxOutput, used)) return false;
        pos += used;
        if (size - pos < 8) return false;
        std::string_view member(out.data() + memberStart, out.size() - memberStart);
        if (readLE32(p + pos) != crc32Of(member)) return false;
        if (readLE32(p + pos + 4) != uint32_t(member.size())) return false;
        pos += 8;
        // Another member may follow (what `cat a.gz b.gz` makes); anything
        // else after the stream is ignored as padding.
        if (!looksGzip(std::string_view(reinterpret_cast<const char*>(p + pos), size - pos)))
            return true;
    }
}

bool inflateZlib(const uint8_t* p, size_t size, std::string& out, size_t maxOutput) {
    if (!looksZlib(std::string_view(reinterpret_cast<const char*>(p), size))) return false;
    size_t used = 0;
    if (!inflateRaw(p + 2, size - 2, out, maxOutput, used)) return false;
    // The checksum is big-endian here, unlike gzip's. It spans all of out, which works because
    // builtinInflate() emptied it first.
    size_t pos = 2 + used;
    if (size - pos < 4) return false;
    uint32_t stored = uint32_t(p[pos]) << 24 | uint32_t(p[pos + 1]) << 16 |
                      uint32_t(p[pos + 2]) << 8 | uint32_t(p[pos + 3]);
    return stored == adler32Of(out);
}

void appendLE32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(char((v >> (8 * i)) & 0xFF));
}

}  // namespace

bool looksGzip(std::string_view in) {
    return in.size() >= 10 && uint8_t(in[0]) == 0x1F && uint8_t(in[1]) == 0x8B &&
           uint8_t(in[2]) == 8;
}

bool looksZlib(std::string_view in) {
    if (in.size() < 2) return false;
    // 0x78 0x9C passes: method 8, window field 7, and 120 * 256 + 156 = 30876 = 31 * 996.
    unsigned cmf = uint8_t(in[0]), flg = uint8_t(in[1]);
    // Method 8 (deflate), window at most 32 KiB, header checksum, no preset dictionary.
    return (cmf & 0x0F) == 8 && (cmf >> 4) <= 7 && (cmf * 256 + flg) % 31 == 0 && !(flg & 0x20);
}

// The low half sums the bytes and the high half sums those sums. Starting from 1, the byte 97
// gives 98 in both halves, 0x00620062. An earlier result passed as adler carries on from there.
uint32_t adler32Of(std::string_view data, uint32_t adler) {
    constexpr uint32_t kMod = 65521;
    uint32_t a = adler & 0xFFFF, b = adler >> 16;
    for (unsigned char c : data) {
        a = (a + c) % kMod;
        b = (b + a) % kMod;
    }
    return (b << 16) | a;
}

bool builtinInflate(std::string_view in, std::string& out, DeflateWrapper wrapper,
                    size_t maxOutput) {
    out.clear();
    if (in.empty() || in.size() > UINT_MAX) return false;
    // The guess is made once from the first bytes; a failed decode is not retried with another
    // wrapper.
    if (wrapper == DeflateWrapper::Auto) {
        wrapper = looksGzip(in)   ? DeflateWrapper::Gzip
                  : looksZlib(in) ? DeflateWrapper::Zlib
                                  : DeflateWrapper::Raw;
    }
    const auto* p = reinterpret_cast<const uint8_t*>(in.data());
    bool ok = false;
    size_t used = 0;
    switch (wrapper) {
        case DeflateWrapper::Gzip:
            ok = inflateGzip(p, in.size(), out, maxOutput);
            break;
        case DeflateWrapper::Zlib:
            ok = inflateZlib(p, in.size(), out, maxOutput);
            break;
        case DeflateWrapper::Raw:
        case DeflateWrapper::Auto:
            ok = inflateRaw(p, in.size(), out, maxOutput, used);
            break;
    }
    // Blocks or members decoded before the failure are still in out and must not reach the caller.
    if (!ok) out.clear();
    return ok;
}

// Wraps the bytes in stored blocks, each with a five-byte header. In raw form "hi" becomes 01 02
// 00 FD FF 68 69. Auto means zlib here.
std::string builtinDeflateStored(std::string_view in, DeflateWrapper wrapper) {
    if (wrapper == DeflateWrapper::Auto) wrapper = DeflateWrapper::Zlib;
    std::string s;
    if (wrapper == DeflateWrapper::Gzip) {
        // Magic, deflate, no flags, no time, no extra flags, unknown OS.
        s.append("\x1F\x8B\x08\x00\x00\x00\x00\x00\x00\xFF", 10);
    } else if (wrapper == DeflateWrapper::Zlib) {
        s.append("\x78\x01", 2);  // 32 KiB window, fastest level; 0x7801 % 31 == 0
    }
    size_t pos = 0;
    // The test comes last so that empty input still gets its one final block. The length field has
    // 16 bits, so 70000 bytes make two blocks of 65535 and 4465.
    do {
        size_t len = std::min<size_t>(in.size() - pos, 0xFFFF);
        bool last = pos + len == in.size();
        s.push_back(char(last ? 1 : 0));  // BFINAL, BTYPE 00
        s.push_back(char(len & 0xFF));
        s.push_back(char(len >> 8));
        s.push_back(char(~len & 0xFF));
        s.push_back(char((~len >> 8) & 0xFF));
        s.append(in.data() + pos, len);
        pos += len;
    } while (pos < in.size());
    if (wrapper == DeflateWrapper::Gzip) {
        appendLE32(s, crc32Of(in));
        appendLE32(s, uint32_t(in.size()));
    } else if (wrapper == DeflateWrapper::Zlib) {
        // zlib wants the most significant byte first, so appendLE32() cannot be used here.
        uint32_t a = adler32Of(in);
        for (int shift = 24; shift >= 0; shift -= 8) s.push_back(char((a >> shift) & 0xFF));
    }
    return s;
}

}  // namespace eng
