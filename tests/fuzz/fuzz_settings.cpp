// The settings store's reader. A mutated input almost never carries a valid
// checksum, so the input is also sealed with its CRC-32 to reach the entry
// parser; whatever the reader accepts must encode back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/storage/SettingsStore.h"

namespace {
uint32_t crc32(const std::string& s) {
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char ch : s) {
        c ^= ch;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    return c ^ 0xFFFFFFFFu;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string raw(reinterpret_cast<const char*>(data), size);
    eng::SettingsStore::Values values;
    if (eng::SettingsStore::decode(raw, values) && eng::SettingsStore::encode(values) != raw)
        std::abort();

    std::string sealed = raw;
    const uint32_t c = crc32(raw);
    for (int i = 0; i < 4; ++i) sealed.push_back(static_cast<char>((c >> (8 * i)) & 0xFF));
    if (eng::SettingsStore::decode(sealed, values)) {
        if (eng::SettingsStore::encode(values) != sealed) std::abort();
    } else if (!values.empty()) {
        std::abort();  // a refused blob must leave nothing behind
    }
    return 0;
}
