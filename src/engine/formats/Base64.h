#pragma once
// Standard base64 (RFC 4648 alphabet, '=' padding), as property lists and
// particle files embed binary data.
#include <string>
#include <string_view>

namespace eng {

// Decodes `in` into `out`. ASCII whitespace anywhere is ignored (files wrap
// long data over many lines) and missing trailing padding is accepted.
// Any other character outside the alphabet, padding in the middle, or a
// dangling single character makes the whole input invalid: returns false
// and leaves `out` empty.
bool base64Decode(std::string_view in, std::string& out);

// Encodes with padding and no line breaks.
std::string base64Encode(std::string_view in);

}  // namespace eng
