// The save record's text decoding and deciphering, fed arbitrary stored
// texts. Whatever the decoder accepts must be exactly what the encoder
// writes for those bytes (so one stored form per record), and whatever
// deciphers must encipher back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "data/SaveCipher.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string bytes = base64_decode(text);
    if (!bytes.empty()) {
        std::string canonical =
            base64_encode(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
        // The decoder also reads a text whose final fill was cut off.
        const std::string unfilled = canonical.substr(0, canonical.find(kSaveFill));
        if (text != canonical && text != unfilled) std::abort();
    }

    const std::string key = "fuzzing-save-key";
    std::string plain;
    if (xxteaDecipher(bytes, key, plain)) {
        // Re-enciphering gives the bytes back when they were whole words.
        if (bytes.size() % 4 == 0 && xxteaEncipher(plain, key) != bytes) std::abort();
    }
    if (xxtea_decrypt(xxtea_encrypt(text, key), key) != text) std::abort();
    return 0;
}
