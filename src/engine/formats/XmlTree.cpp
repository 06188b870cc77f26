/*
 * Reads XML text into a tree of elements and gives typed access to their attributes.
 * XmlTree::parse runs a Reader, which moves one cursor forward through the text: first the prolog,
 * then the root element, which recurses into its children, then whatever may follow the root. The
 * first error returns false through all levels and ends the parse. The number getters build on one
 * another, attrInt on attrNumber and that on attribute, so they treat missing values alike.
 */
#include "engine/formats/XmlTree.h"

#include <climits>
#include <cmath>
#include <cstdlib>

#include "engine/formats/Utf8.h"

namespace eng {

// Searches in file order, so the first of two equal names wins. The pointer leads into this
// element and lasts only while its attributes stay unchanged.
const std::string* XmlElement::attribute(std::string_view key) const {
    for (const auto& [k, v] : attributes) {
        if (k == key) return &v;
    }
    return nullptr;
}

std::string XmlElement::attr(std::string_view key, const std::string& def) const {
    const std::string* v = attribute(key);
    return v ? *v : def;
}

double XmlElement::attrNumber(std::string_view key, double def) const {
    const std::string* v = attribute(key);
    if (!v || v->empty()) return def;
    const char* begin = v->c_str();
    char* end = nullptr;
    const double d = std::strtod(begin, &end);
    // Refuses text with no number at the start, text with something after it ("12px" stops at 'p')
    // and values that are infinite or NaN.
    if (end == begin || *end != '\0' || !std::isfinite(d)) return def;
    return d;
}

int XmlElement::attrInt(std::string_view key, int def) const {
    const double d = attrNumber(key, def);
    // The limits are tested before the cast because converting an out-of-range double to int is
    // undefined. In range, the cast cuts toward zero: 3.9 gives 3 and -3.9 gives -3.
    if (d >= double(INT_MAX)) return INT_MAX;
    if (d <= double(INT_MIN)) return INT_MIN;
    return static_cast<int>(d);
}

namespace {

// Recursive-descent reader over a view it does not own. _i never passes the end of _s, which
// starts() relies on, as substr throws beyond it. After a false return the cursor may stand
// anywhere, so the parse cannot be resumed.
class Reader {
public:
    explicit Reader(std::string_view s) : _s(s) {}

    bool document(XmlElement& root) {
        // Skips a UTF-8 byte order mark, which would otherwise fail the test for the opening '<'.
        if (_s.substr(0, 3) == "\xEF\xBB\xBF") _i = 3;
        if (!skipMisc()) return false;
        if (!element(root, 0)) return false;
        return skipMisc() && _i == _s.size();
    }

private:
    bool atEnd() const { return _i >= _s.size(); }
    bool starts(std::string_view p) const { return _s.substr(_i, p.size()) == p; }
    static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
    static bool isNameChar(char c) {
        // Bytes from 0x80 up are accepted, so names in any script pass without being decoded.
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '-' || c == '.' || c == ':' ||
               static_cast<unsigned char>(c) >= 0x80;
    }
    void skipSpace() {
        while (!atEnd() && isSpace(_s[_i])) ++_i;
    }
    // Moves past the next occurrence of end; false when there is none.
    bool skipPast(std::string_view end) {
        const size_t at = _s.find(end, _i);
        if (at == std::string_view::npos) return false;
        _i = at + end.size();
        return true;
    }
    // Whitespace, comments, processing instructions and a DOCTYPE.
    bool skipMisc() {
        for (;;) {
            skipSpace();
            if (starts("<?")) {
                if (!skipPast("?>")) return false;
            } else if (starts("<!--")) {
                if (!skipPast("-->")) return false;
            } else if (starts("<!DOCTYPE")) {
                if (!skipDoctype()) return false;
            } else {
                return true;
            }
        }
    }
    bool skipDoctype() {
        int brackets = 0;
        for (; !atEnd(); ++_i) {
            const char c = _s[_i];
            if (c == '[') ++brackets;
            if (c == ']') --brackets;
            // A '>' inside the square brackets belongs to an inner declaration: in <!DOCTYPE a
            // [<!ELEMENT a ANY>]> only the last one ends the DOCTYPE.
            if (c == '>' && brackets <= 0) {
                ++_i;
                return true;
            }
        }
        return false;
    }
    bool name(std::string& out) {
        const size_t start = _i;
        while (!atEnd() && isNameChar(_s[_i])) ++_i;
        if (_i == start) return false;
        out.assign(_s.substr(start, _i - start));
        return true;
    }
    // Decodes the references in an attribute value.
    static bool decode(std::string_view raw, std::string& out) {
        out.clear();
        for (size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] == '<') return false;
            if (raw[i] != '&') {
                out += raw[i];
                continue;
            }
            const size_t semi = raw.find(';', i);
            if (semi == std::string_view::npos) return false;
            const std::string_view ref = raw.substr(i + 1, semi - i - 1);
            if (ref == "amp") {
                out += '&';
            } else if (ref == "lt") {
                out += '<';
            } else if (ref == "gt") {
                out += '>';
            } else if (ref == "quot") {
                out += '"';
            } else if (ref == "apos") {
                out += '\'';
            } else if (ref.size() >= 2 && ref[0] == '#') {
                const bool hex = ref[1] == 'x';
                const std::string digits(ref.substr(hex ? 2 : 1));
                // Eight digits at most keep the value within 32 bits, even as FFFFFFFF, so strtoul
                // cannot overflow before the range test.
                if (digits.empty() || digits.size() > 8) return false;
                char* end = nullptr;
                const unsigned long code = std::strtoul(digits.c_str(), &end, hex ? 16 : 10);
                if (*end != '\0' || code == 0 || code > 0x10FFFF) return false;
                appendUtf8(out, static_cast<uint32_t>(code));
            } else {
                return false;
            }
            // Lands on the semicolon; the loop's own step then moves past it.
            i = semi;
        }
        return true;
    }
    // Reads one element from its '<' to the end of its closing tag, filling out. The root has
    // depth 0, and kMaxDepth itself is still accepted.
    bool element(XmlElement& out, int depth) {
        if (depth > XmlTree::kMaxDepth || !starts("<")) return false;
        ++_i;
        if (!name(out.name)) return false;
        for (;;) {
            skipSpace();
            if (atEnd()) return false;
            if (starts("/>")) {
                _i += 2;
                return true;
            }
            if (_s[_i] == '>') {
                ++_i;
                break;
            }
            std::string key, value;
            if (!name(key)) return false;
            skipSpace();
            if (atEnd() || _s[_i] != '=') return false;
            ++_i;
            skipSpace();
            if (atEnd() || (_s[_i] != '"' && _s[_i] != '\'')) return false;
            // The opening quote decides the closing one, so the other kind may appear inside the
            // value.
            const char quote = _s[_i++];
            const size_t close = _s.find(quote, _i);
            if (close == std::string_view::npos) return false;
            if (!decode(_s.substr(_i, close - _i), value)) return false;
            _i = close + 1;
            out.attributes.emplace_back(std::move(key), std::move(value));
        }
        // Content: child elements; text, comments, CDATA and PIs are skipped.
        for (;;) {
            // Skips text up to the next markup; finding none means the element was never closed.
            const size_t lt = _s.find('<', _i);
            if (lt == std::string_view::npos) return false;
            _i = lt;
            if (starts("</")) {
                _i += 2;
                std::string closing;
                if (!name(closing) || closing != out.name) return false;
                skipSpace();
                if (atEnd() || _s[_i] != '>') return false;
                ++_i;
                return true;
            }
            // These tests must come before the child case, since such markup also begins with '<'.
            // A CDATA section is skipped whole because it may contain '<' itself.
            if (starts("<!--")) {
                if (!skipPast("-->")) return false;
            } else if (starts("<![CDATA[")) {
                if (!skipPast("]]>")) return false;
            } else if (starts("<?")) {
                if (!skipPast("?>")) return false;
            } else {
                out.children.emplace_back();
                // The recursion adds only to the child's own lists, so the reference to the last
                // child stays valid throughout.
                if (!element(out.children.back(), depth + 1)) return false;
            }
        }
    }

    std::string_view _s;
    size_t _i = 0;
};

}  // namespace

bool XmlTree::parse(std::string_view text, XmlElement& root) {
    XmlElement parsed;
    if (!Reader(text).document(parsed)) return false;
    root = std::move(parsed);
    return true;
}

}  // namespace eng
