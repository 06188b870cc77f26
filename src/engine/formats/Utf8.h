#pragma once
// UTF-8 text to code points, for the labels, and code points to UTF-8, for
// the readers of character references.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// Code points of `text`. Invalid or truncated sequences, overlong forms,
// surrogates and values past U+10FFFF each read as U+FFFD, so damaged text
// still lays out instead of vanishing.
std::vector<uint32_t> decodeUtf8(std::string_view text);
// The same into out (replacing what it held; its storage is reused).
void decodeUtf8(std::string_view text, std::vector<uint32_t>& out);

// Appends the UTF-8 form of code point cp (at most U+10FFFF; callers check).
void appendUtf8(std::string& out, uint32_t cp);

}  // namespace eng
