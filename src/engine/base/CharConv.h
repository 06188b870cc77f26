#pragma once
// std::from_chars for doubles, on every toolchain. The web build's C++
// library has only the integer overloads, so there the same parse is done by
// matching the general format by hand and handing just that span to strtod.
#include <charconv>
#include <system_error>

namespace eng {

// Like std::from_chars(first, last, value) with the general format: an
// optional '-', digits with an optional fraction and exponent, or inf,
// infinity, nan, nan(chars) in any case; no leading space or '+'. On no
// match ptr is first and ec invalid_argument; out of range gives
// result_out_of_range and leaves value alone.
std::from_chars_result fromChars(const char* first, const char* last, double& value);

// The hand-made parse behind fromChars where the library has none; always
// built so it can be checked against the library's where both exist.
std::from_chars_result fromCharsPortable(const char* first, const char* last, double& value);

}  // namespace eng
