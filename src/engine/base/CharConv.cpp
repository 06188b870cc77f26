#include "engine/base/CharConv.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

namespace eng {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

// Length of the case-insensitive word at p, or 0.
size_t matchWord(const char* p, const char* last, const char* word) {
    size_t n = 0;
    for (; word[n]; ++n)
        if (p + n >= last || lower(p[n]) != word[n]) return 0;
    return n;
}

// End of the longest prefix of [p, last) in the general format (after the
// sign), or p when there is none.
const char* scanNumber(const char* p, const char* last) {
    if (size_t n = matchWord(p, last, "infinity")) return p + n;
    if (size_t n = matchWord(p, last, "inf")) return p + n;
    if (size_t n = matchWord(p, last, "nan")) {
        const char* q = p + n;
        if (q < last && *q == '(') {
            const char* r = q + 1;
            while (r < last && (isDigit(*r) || (lower(*r) >= 'a' && lower(*r) <= 'z') || *r == '_'))
                ++r;
            if (r < last && *r == ')') return r + 1;
        }
        return q;
    }
    const char* q = p;
    bool digits = false;
    while (q < last && isDigit(*q)) ++q, digits = true;
    if (q < last && *q == '.') {
        const char* f = q + 1;
        bool fraction = false;
        while (f < last && isDigit(*f)) ++f, fraction = true;
        if (digits || fraction) q = f, digits = true;
    }
    if (!digits) return p;
    if (q < last && lower(*q) == 'e') {
        const char* e = q + 1;
        if (e < last && (*e == '+' || *e == '-')) ++e;
        const char* d = e;
        while (d < last && isDigit(*d)) ++d;
        if (d > e) q = d;  // an exponent without digits is not part of the number
    }
    return q;
}

}  // namespace

std::from_chars_result fromCharsPortable(const char* first, const char* last, double& value) {
    const char* p = first;
    if (p < last && *p == '-') ++p;
    const char* end = scanNumber(p, last);
    if (end == p) return {first, std::errc::invalid_argument};
    // strtod reads the same span the same way once nothing else is around it.
    std::string text(first, end);
    errno = 0;
    char* stop = nullptr;
    double v = std::strtod(text.c_str(), &stop);
    if (stop != text.c_str() + text.size()) return {first, std::errc::invalid_argument};
    // strtod also flags results that come out subnormal; only an overflow
    // to infinity or an underflow to zero is out of range.
    if (errno == ERANGE && (std::isinf(v) || v == 0)) return {end, std::errc::result_out_of_range};
    value = v;
    return {end, std::errc()};
}

std::from_chars_result fromChars(const char* first, const char* last, double& value) {
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
    return std::from_chars(first, last, value);
#else
    return fromCharsPortable(first, last, value);
#endif
}

}  // namespace eng
