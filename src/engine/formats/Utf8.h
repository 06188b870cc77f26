#pragma once
// UTF-8 text to code points, for the labels.
#include <cstdint>
#include <string_view>
#include <vector>

namespace eng {

// Code points of `text`. Invalid or truncated sequences, overlong forms,
// surrogates and values past U+10FFFF each read as U+FFFD, so damaged text
// still lays out instead of vanishing.
std::vector<uint32_t> decodeUtf8(std::string_view text);

}  // namespace eng
