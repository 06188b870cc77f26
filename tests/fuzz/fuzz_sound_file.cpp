// Sound files: the whole-file check reads every header and length a file
// declares; whatever it is given, it answers without reading past the end.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/formats/SoundFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    volatile size_t n = eng::soundFileProblem(bytes).size();
    (void)n;
    return 0;
}
