// Base64 and inflate, alone and chained as embedded textures are.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/formats/Base64.h"
#include "engine/formats/Inflate.h"
#include "engine/formats/ParticleConfig.h"

// Decoding and inflating may fail on most inputs; a refusal is not an error.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view in(reinterpret_cast<const char*>(data), size);
    std::string out;
    if (eng::base64Decode(in, out)) {
        std::string again;
        // Compares decoded bytes, not text, so input spelled differently from the encoder's output
        // still passes.
        if (!eng::base64Decode(eng::base64Encode(out), again) || again != out) std::abort();
    }
    std::string inflated;
    // Output of exactly 1048576 bytes passes; one byte more aborts.
    if (eng::inflateData(in, inflated, eng::DeflateWrapper::Auto, 1 << 20) &&
        inflated.size() > (1u << 20)) {
        std::abort();
    }
    // The result is dropped; only a crash inside fails the input.
    eng::ParticleConfig::decodeEmbeddedImage(in);
    return 0;
}
