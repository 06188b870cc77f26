#include "engine/formats/SoundFile.h"

#include <array>
#include <cstdint>

#include "engine/storage/FileUtils.h"

namespace eng {

namespace {

uint8_t u8(std::string_view b, size_t at) {
    return static_cast<uint8_t>(b[at]);
}

uint32_t u32be(std::string_view b, size_t at) {
    return (uint32_t(u8(b, at)) << 24) | (uint32_t(u8(b, at + 1)) << 16) |
           (uint32_t(u8(b, at + 2)) << 8) | uint32_t(u8(b, at + 3));
}

uint32_t u32le(std::string_view b, size_t at) {
    return uint32_t(u8(b, at)) | (uint32_t(u8(b, at + 1)) << 8) | (uint32_t(u8(b, at + 2)) << 16) |
           (uint32_t(u8(b, at + 3)) << 24);
}

std::string at(size_t byte) {
    return "byte " + std::to_string(byte);
}

// ---- Ogg ---------------------------------------------------------------------

// The Ogg page checksum: CRC-32 with polynomial 0x04C11DB7, not reflected,
// starting from 0, over the page with its checksum field read as zero.
uint32_t oggCrc(std::string_view page) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t r = i << 24;
            for (int k = 0; k < 8; ++k) r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
            t[i] = r;
        }
        return t;
    }();
    uint32_t crc = 0;
    for (size_t i = 0; i < page.size(); ++i) {
        const uint8_t byte = (i >= 22 && i < 26) ? 0 : u8(page, i);
        crc = (crc << 8) ^ table[((crc >> 24) ^ byte) & 0xFF];
    }
    return crc;
}

std::string oggProblem(std::string_view b) {
    const size_t n = b.size();
    size_t pos = 0;
    uint8_t lastFlags = 0;
    while (pos < n) {
        if (n - pos < 27) return "cut short (inside an Ogg page header at " + at(pos) + ")";
        if (b.substr(pos, 4) != "OggS" || u8(b, pos + 4) != 0)
            return "damaged (no Ogg page at " + at(pos) + ")";
        const size_t segments = u8(b, pos + 26);
        if (n - pos < 27 + segments) return "cut short (inside an Ogg page at " + at(pos) + ")";
        size_t body = 0;
        for (size_t s = 0; s < segments; ++s) body += u8(b, pos + 27 + s);
        const size_t length = 27 + segments + body;
        if (n - pos < length)
            return "cut short (" + std::to_string(n) + " bytes; the Ogg page at " + at(pos) +
                   " needs " + std::to_string(pos + length) + ")";
        if (oggCrc(b.substr(pos, length)) != u32le(b, pos + 22))
            return "damaged (the Ogg page at " + at(pos) + " fails its checksum)";
        lastFlags = u8(b, pos + 5);
        pos += length;
    }
    if ((lastFlags & 0x04) == 0) return "cut short (no end-of-stream page)";
    return std::string();
}

// ---- MP3 ---------------------------------------------------------------------

// Bytes of the MPEG audio frame whose header is at `pos`; 0 when there is no
// valid header there, -1 for a free-format frame (its length is not in the
// header, so the walk cannot go on).
long mpegFrameLength(std::string_view b, size_t pos) {
    if (b.size() - pos < 4) return 0;
    const uint8_t h1 = u8(b, pos + 1), h2 = u8(b, pos + 2);
    if (u8(b, pos) != 0xFF || (h1 & 0xE0) != 0xE0) return 0;
    const int version = (h1 >> 3) & 3;  // 0: 2.5, 1: reserved, 2: 2, 3: 1
    const int layer = (h1 >> 1) & 3;    // 1: III, 2: II, 3: I
    const int bitrateIndex = h2 >> 4;
    const int rateIndex = (h2 >> 2) & 3;
    const int padding = (h2 >> 1) & 1;
    if (version == 1 || layer == 0 || bitrateIndex == 15 || rateIndex == 3) return 0;
    if (bitrateIndex == 0) return -1;
    static const int kBitrates[5][15] = {
        {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},  // V1 L1
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},     // V1 L2
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},      // V1 L3
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},     // V2 L1
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},          // V2 L2, L3
    };
    static const int kRates[3] = {44100, 48000, 32000};
    const bool v1 = version == 3;
    const int row = v1 ? 3 - layer : (layer == 3 ? 3 : 4);
    const long bitrate = kBitrates[row][bitrateIndex] * 1000L;
    const long rate = kRates[rateIndex] >> (v1 ? 0 : version == 2 ? 1 : 2);
    if (layer == 3) return (12 * bitrate / rate + padding) * 4;
    if (layer == 1 && !v1) return 72 * bitrate / rate + padding;
    return 144 * bitrate / rate + padding;
}

// CRC-16/ARC (polynomial 0x8005 reflected), as the encoder's tag uses.
uint16_t crc16(std::string_view b) {
    uint16_t crc = 0;
    for (char c : b) {
        crc ^= static_cast<uint8_t>(c);
        for (int k = 0; k < 8; ++k) crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
    }
    return crc;
}

// What the first frame's "Xing"/"Info" header says of the stream.
struct StreamInfo {
    uint32_t bytes = 0;        // declared stream length (0: not given)
    bool tag = false;          // an encoder tag whose own checksum holds
    uint32_t musicLength = 0;  // from the tag: the stream's length
    uint16_t musicCrc = 0;     // from the tag: checksum of the frames after this one
};

StreamInfo readStreamInfo(std::string_view frame) {
    StreamInfo info;
    // The header sits after the side information, which is 9 to 32 bytes
    // (plus a 2-byte checksum); look where it can be.
    size_t xing = std::string_view::npos;
    for (size_t p = 4; p + 8 <= frame.size() && p <= 4 + 2 + 32; ++p) {
        const std::string_view id = frame.substr(p, 4);
        if (id == "Xing" || id == "Info") {
            xing = p;
            break;
        }
    }
    if (xing == std::string_view::npos) return info;
    const uint32_t flags = u32be(frame, xing + 4);
    size_t off = xing + 8;
    if (flags & 1) off += 4;
    if (flags & 2) {
        if (off + 4 > frame.size()) return info;
        info.bytes = u32be(frame, off);
        off += 4;
    }
    if (flags & 4) off += 100;
    if (flags & 8) off += 4;
    // The encoder's tag follows: 36 bytes, ending in the checksum of the
    // stream's audio and a checksum of the frame up to there.
    if (off + 36 > frame.size()) return info;
    const uint16_t tagCrc = static_cast<uint16_t>((u8(frame, off + 34) << 8) | u8(frame, off + 35));
    if (crc16(frame.substr(0, off + 34)) != tagCrc) return info;
    info.tag = true;
    info.musicLength = u32be(frame, off + 28);
    info.musicCrc = static_cast<uint16_t>((u8(frame, off + 32) << 8) | u8(frame, off + 33));
    return info;
}

std::string mp3Problem(std::string_view b) {
    const size_t n = b.size();
    size_t start = 0;
    if (b.substr(0, 3) == "ID3") {
        if (n < 10) return "cut short (inside its ID3 tag)";
        const size_t size = (size_t(u8(b, 6) & 0x7F) << 21) | (size_t(u8(b, 7) & 0x7F) << 14) |
                            (size_t(u8(b, 8) & 0x7F) << 7) | size_t(u8(b, 9) & 0x7F);
        start = 10 + size + ((u8(b, 5) & 0x10) ? 10 : 0);
        if (start > n) return "cut short (inside its ID3 tag)";
    }
    size_t pos = start;
    size_t frames = 0;
    size_t firstLength = 0;
    StreamInfo info;
    while (pos < n) {
        if (n - pos == 128 && b.substr(pos, 3) == "TAG") break;  // ID3 v1 at the end
        const long length = mpegFrameLength(b, pos);
        if (length < 0) return std::string();  // free format: as far as can be told, whole
        if (length == 0) {
            if (n - pos < 4) return "cut short (inside an MPEG frame header at " + at(pos) + ")";
            return "damaged (no MPEG audio frame at " + at(pos) + ")";
        }
        if (n - pos < size_t(length))
            return "cut short (" + std::to_string(n) + " bytes; the MPEG frame at " + at(pos) +
                   " needs " + std::to_string(pos + size_t(length)) + ")";
        if (frames == 0) {
            info = readStreamInfo(b.substr(pos, size_t(length)));
            firstLength = size_t(length);
        }
        ++frames;
        pos += size_t(length);
    }
    if (frames == 0) return "damaged (no MPEG audio frames)";
    const size_t stream = pos - start;
    const size_t declared = info.tag ? info.musicLength : info.bytes;
    if (declared > stream)
        return "cut short (" + std::to_string(stream) + " of " + std::to_string(declared) +
               " bytes)";
    if (info.tag && info.musicLength >= firstLength &&
        crc16(b.substr(start + firstLength, info.musicLength - firstLength)) != info.musicCrc)
        return "damaged (its audio fails the encoder's checksum)";
    return std::string();
}

// ---- WAV ---------------------------------------------------------------------

std::string wavProblem(std::string_view b) {
    const size_t n = b.size();
    if (n < 12) return "cut short (inside its RIFF header)";
    const uint64_t declared = uint64_t(u32le(b, 4)) + 8;
    if (declared > n)
        return "cut short (" + std::to_string(n) + " of " + std::to_string(declared) + " bytes)";
    bool format = false, data = false;
    size_t pos = 12;
    while (pos + 8 <= declared) {
        const uint64_t size = u32le(b, pos + 4);
        if (pos + 8 + size > declared)
            return "cut short (the chunk at " + at(pos) + " runs past the end)";
        format = format || b.substr(pos, 4) == "fmt ";
        data = data || b.substr(pos, 4) == "data";
        pos += 8 + size_t(size) + (size & 1);
    }
    if (!format || !data) return "damaged (no format or no data chunk)";
    return std::string();
}

}  // namespace

std::string soundFileProblem(std::string_view bytes) {
    if (bytes.empty()) return "empty";
    if (bytes.substr(0, 4) == "OggS") return oggProblem(bytes);
    if (bytes.size() >= 12 && bytes.substr(0, 4) == "RIFF" && bytes.substr(8, 4) == "WAVE")
        return wavProblem(bytes);
    if (bytes.substr(0, 3) == "ID3" ||
        (bytes.size() >= 2 && u8(bytes, 0) == 0xFF && (u8(bytes, 1) & 0xE0) == 0xE0))
        return mp3Problem(bytes);
    // Another kind of file: the decoder says whether it can play it.
    return std::string();
}

std::string readSoundFile(const std::string& path, std::string& bytes) {
    const FileUtils& files = FileUtils::getInstance();
    bytes = files.readAll(path);
    if (bytes.empty() && !files.exists(path)) return "missing";
    return soundFileProblem(bytes);
}

}  // namespace eng
