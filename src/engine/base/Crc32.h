#pragma once

#include <cstdint>
#include <string_view>

namespace eng {

// The common CRC-32 (the one zip, gzip and PNG use), continued from `crc`
// (0 to start). Eight bytes at a step: the settings file is checked at every
// save.
uint32_t crc32Of(std::string_view data, uint32_t crc = 0);

}  // namespace eng
