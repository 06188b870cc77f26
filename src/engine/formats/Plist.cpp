/*
 * Reads XML property lists into a tree of Plist values and serves typed reads from that tree.
 * Parser moves one cursor through the text and builds containers by recursion; the first error
 * sets a flag that makes the enclosing calls return early, so the whole document comes back null.
 * On the reading side, scalar getters convert between types with the same number parsers that the
 * document reader uses, and give the caller's default when conversion fails. Lookups that miss
 * return a reference to one shared null value, which lets callers chain reads without checking
 * each step.
 */
#include "engine/formats/Plist.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/base/CharConv.h"
#include "engine/formats/Base64.h"
#include "engine/formats/Utf8.h"
#include "engine/storage/FileUtils.h"

namespace eng {

namespace {

// A function-local static, so references handed out by get() and at() do not dangle when a lookup
// misses.
const Plist& nullValue() {
    static const Plist value;
    return value;
}
const std::string& emptyString() {
    static const std::string s;
    return s;
}

// Just the four XML whitespace characters, independent of the locale.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

// Folds ASCII letters only; other bytes must match exactly.
bool iequals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// Decimal (optionally signed) or 0x-prefixed hexadecimal, whole text.
bool parseInteger(std::string_view s, int64_t& out) {
    s = trim(s);
    bool negative = false;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        negative = s[0] == '-';
        // The sign goes before the base is detected, so "-0x10" reads as -16.
        s.remove_prefix(1);
    }
    int base = 10;
    // More than two characters are required, so a bare "0x" is tried as decimal and fails at the
    // x.
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s.remove_prefix(2);
    }
    if (s.empty()) return false;
    uint64_t mag = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), mag, base);
    // The end pointer must reach the end of the text, which rejects "12px" and "1.5". As the
    // target is unsigned, a second sign as in "--5" is rejected too.
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return false;
    if (negative) {
        // A negative magnitude may be one larger than the positive maximum. That single value,
        // 9223372036854775808, is mapped straight to the minimum because it does not fit int64_t
        // before negation.
        if (mag > uint64_t(std::numeric_limits<int64_t>::max()) + 1) return false;
        out = mag == uint64_t(std::numeric_limits<int64_t>::max()) + 1
                  ? std::numeric_limits<int64_t>::min()
                  : -int64_t(mag);
    } else {
        if (mag > uint64_t(std::numeric_limits<int64_t>::max())) return false;
        out = int64_t(mag);
    }
    return true;
}

bool parseReal(std::string_view s, double& out) {
    s = trim(s);
    if (!s.empty() && s[0] == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    auto r = fromChars(s.data(), s.data() + s.size(), out);
    // Trailing text is refused before the range case, so "1e999x" fails while "1e999" goes on to
    // strtod and gives infinity. The copy made there supplies the terminating null that a
    // string_view lacks.
    if (r.ptr != s.data() + s.size()) return false;
    if (r.ec == std::errc::result_out_of_range) {
        // from_chars leaves the value alone on overflow and underflow alike;
        // strtod saturates to infinity or flushes to zero as one expects.
        out = std::strtod(std::string(s).c_str(), nullptr);
        return true;
    }
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// Recursive-descent reader over the document text. Any error sets `failed`
// and unwinds; the caller then throws the partial tree away.
class Parser {
public:
    // Keeps only a view, so the text must outlive the parser. The cursor and failure flag are not
    // reset, so one parser reads one document.
    explicit Parser(std::string_view s) : _s(s) {}

    Plist document() {
        if (_s.substr(0, 3) == "\xEF\xBB\xBF") _pos = 3;  // UTF-8 byte order mark
        if (!skipMisc()) return Plist();
        Tag tag;
        if (!readStartTag(tag)) return Plist();
        Plist root;
        if (tag.name == "plist") {
            if (!tag.selfClosing) {
                if (!skipMisc()) return Plist();
                // An empty plist element is well formed but holds nothing, so root stays null
                // without a failure. A second value after the first makes readEndTag fail.
                if (!atEndTag()) {
                    Tag inner;
                    if (!readStartTag(inner)) return Plist();
                    root = element(inner, 1);
                    if (_failed || !skipMisc()) return Plist();
                }
                if (!readEndTag("plist")) return Plist();
            }
        } else {
            root = element(tag, 1);
            if (_failed) return Plist();
        }
        // Only whitespace, comments and processing instructions may follow.
        if (!skipMisc() || _pos != _s.size()) return Plist();
        return root;
    }

private:
    // The name is a view into the document text, not a copy.
    struct Tag {
        std::string_view name;
        bool selfClosing = false;
    };

    // Returns false so that bool readers can write "return fail()". Functions that return a Plist
    // call it and then return null, and their callers test _failed.
    bool fail() {
        _failed = true;
        return false;
    }
    // substr throws when _pos is beyond the end, so the cursor must stay at or below _s.size().
    // Close to the end it yields a shorter piece, which just compares unequal.
    bool startsWith(std::string_view p) const { return _s.substr(_pos, p.size()) == p; }

    // Skips whitespace, comments, processing instructions and DOCTYPE.
    bool skipMisc() {
        for (;;) {
            while (_pos < _s.size() && isSpace(_s[_pos])) ++_pos;
            if (startsWith("<?")) {
                size_t end = _s.find("?>", _pos + 2);
                if (end == std::string_view::npos) return fail();
                _pos = end + 2;
            } else if (startsWith("<!--")) {
                if (!skipComment()) return false;
            } else if (startsWith("<!DOCTYPE") || startsWith("<!doctype")) {
                // May carry an internal subset in brackets, which can hold '>'.
                size_t i = _pos + 9;
                // A '>' ends the DOCTYPE only outside quotes and brackets: in <!DOCTYPE plist
                // [<!ENTITY a "x>y">]> the first two are passed over and the last one counts. The
                // subset is skipped unread, so entities declared there are not expanded.
                int bracket = 0;
                char quote = 0;
                for (; i < _s.size(); ++i) {
                    char c = _s[i];
                    if (quote) {
                        if (c == quote) quote = 0;
                        continue;
                    }
                    if (c == '"' || c == '\'')
                        quote = c;
                    else if (c == '[')
                        ++bracket;
                    else if (c == ']')
                        --bracket;
                    else if (c == '>' && bracket <= 0)
                        break;
                }
                if (i >= _s.size()) return fail();
                _pos = i + 1;
            } else {
                return true;
            }
        }
    }

    bool skipComment() {
        // The search starts after the four opening characters, so "<!-->" does not close itself.
        size_t end = _s.find("-->", _pos + 4);
        if (end == std::string_view::npos) return fail();
        _pos = end + 3;
        return true;
    }

    static bool nameChar(char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '-' || c == '.' || c == ':';
    }

    bool atEndTag() const { return startsWith("</"); }

    // At '<name attr="..." ...>' or '<name/>': reads it, attributes ignored.
    bool readStartTag(Tag& tag) {
        if (_pos >= _s.size() || _s[_pos] != '<') return fail();
        size_t start = ++_pos;
        while (_pos < _s.size() && nameChar(_s[_pos])) ++_pos;
        // An empty name also catches "</", "<!" and "<?", whose second character is not a name
        // character.
        if (_pos == start) return fail();
        tag.name = _s.substr(start, _pos - start);
        // Quotes are tracked so that a '>' or '<' inside an attribute value does not end the tag.
        char quote = 0;
        for (; _pos < _s.size(); ++_pos) {
            char c = _s[_pos];
            if (quote) {
                if (c == quote) quote = 0;
                continue;
            }
            if (c == '"' || c == '\'') {
                quote = c;
                continue;
            }
            if (c == '>') {
                tag.selfClosing = _s[_pos - 1] == '/';
                ++_pos;
                return true;
            }
            // A new '<' outside quotes means this tag was never closed, as in "<key<string>".
            if (c == '<') break;
        }
        return fail();
    }

    bool readEndTag(std::string_view name) {
        if (!atEndTag()) return fail();
        _pos += 2;
        if (_s.substr(_pos, name.size()) != name) return fail();
        _pos += name.size();
        if (_pos < _s.size() && nameChar(_s[_pos])) return fail();  // "</dictx>"
        while (_pos < _s.size() && isSpace(_s[_pos])) ++_pos;
        if (_pos >= _s.size() || _s[_pos] != '>') return fail();
        ++_pos;
        return true;
    }

    // Character data up to the matching end tag, with entities decoded,
    // CDATA sections kept verbatim and comments dropped.
    bool text(const Tag& tag, std::string& out) {
        out.clear();
        // <string/> therefore reads as an empty string, while <integer/> hands an empty body to
        // parseInteger and fails.
        if (tag.selfClosing) return true;
        for (;;) {
            size_t next = _s.find_first_of("<&", _pos);
            // Without another '<' there can be no end tag, so the text is truncated.
            if (next == std::string_view::npos) return fail();
            out.append(_s.data() + _pos, next - _pos);
            _pos = next;
            if (_s[_pos] == '&') {
                if (!entity(out)) return false;
            } else if (startsWith("<!--")) {
                if (!skipComment()) return false;
            } else if (startsWith("<![CDATA[")) {
                size_t end = _s.find("]]>", _pos + 9);
                if (end == std::string_view::npos) return fail();
                out.append(_s.data() + _pos + 9, end - _pos - 9);
                _pos = end + 3;
            } else {
                return readEndTag(tag.name);  // anything else nested is an error
            }
        }
    }

    bool entity(std::string& out) {
        size_t semi = _s.find(';', _pos);
        std::string_view body;
        // The semicolon must lie within 12 characters of the '&', otherwise one much later in the
        // text would be taken as this entity's end. "&#x1F600;" has it at distance 8, giving the
        // body "#x1F600".
        if (semi != std::string_view::npos && semi - _pos <= 12)
            body = _s.substr(_pos + 1, semi - _pos - 1);
        static const struct {
            const char* name;
            char c;
        } named[] = {{"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
        for (const auto& n : named) {
            if (body == n.name) {
                out.push_back(n.c);
                _pos = semi + 1;
                return true;
            }
        }
        if (body.size() >= 2 && body[0] == '#') {
            bool hex = body[1] == 'x' || body[1] == 'X';
            std::string_view digits = body.substr(hex ? 2 : 1);
            uint32_t cp = 0;
            auto r =
                std::from_chars(digits.data(), digits.data() + digits.size(), cp, hex ? 16 : 10);
            // A broken numeric reference fails the document, unlike an unknown name: "&#12a;" is
            // an error, while "&foo;" stays as literal text. Zero, surrogates and values above
            // 0x10FFFF are not characters that XML allows.
            if (digits.empty() || r.ec != std::errc() || r.ptr != digits.data() + digits.size() ||
                cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
                return fail();
            }
            appendUtf8(out, cp);
            _pos = semi + 1;
            return true;
        }
        // A bare '&' that starts no known entity: hand-edited files have
        // these in names, so keep it as a literal character.
        out.push_back('&');
        ++_pos;
        return true;
    }

    // Called with the start tag already consumed; on success the cursor is just past the matching
    // end tag. The outermost value has depth 1, so kMaxDepth levels are accepted and the next one
    // fails.
    Plist element(const Tag& tag, int depth) {
        if (depth > Plist::kMaxDepth) {
            fail();
            return Plist();
        }
        std::string_view n = tag.name;
        if (n == "dict") return dict(tag, depth);
        if (n == "array") return array(tag, depth);
        if (n == "string" || n == "date" || n == "data" || n == "integer" || n == "real") {
            std::string body;
            if (!text(tag, body)) return Plist();
            // Strings keep their surrounding whitespace; dates are trimmed here and numbers inside
            // their parsers. Date text is stored without checking its form.
            if (n == "string") return Plist::makeString(std::move(body));
            if (n == "date") return Plist::makeDate(std::string(trim(body)));
            if (n == "data") {
                std::string bytes;
                if (!base64Decode(body, bytes)) {
                    fail();
                    return Plist();
                }
                return Plist::makeData(std::move(bytes));
            }
            if (n == "integer") {
                int64_t i = 0;
                // A bad number fails the whole document, so <integer>1.5</integer> is an error
                // even though a string "1.5" can later be read as a number.
                if (!parseInteger(body, i)) {
                    fail();
                    return Plist();
                }
                return Plist::makeInteger(i);
            }
            double d = 0;
            if (!parseReal(body, d)) {
                fail();
                return Plist();
            }
            return Plist::makeReal(d);
        }
        if (n == "true" || n == "false") {
            if (!tag.selfClosing) {
                // Accepts the long form <true></true> with whitespace or comments inside, but no
                // text.
                if (!skipMisc() || !readEndTag(n)) return Plist();
            }
            return Plist::makeBool(n == "true");
        }
        fail();  // unknown element, or <key> outside a dict
        return Plist();
    }

    Plist dict(const Tag& tag, int depth) {
        Plist d = Plist::makeDict();
        if (tag.selfClosing) return d;
        std::string key;
        for (;;) {
            if (!skipMisc()) return Plist();
            if (atEndTag()) {
                if (!readEndTag("dict")) return Plist();
                return d;
            }
            Tag keyTag;
            if (!readStartTag(keyTag)) return Plist();
            if (keyTag.name != "key") {
                fail();
                return Plist();
            }
            if (!text(keyTag, key)) return Plist();
            if (!skipMisc()) return Plist();
            Tag valueTag;
            if (!readStartTag(valueTag)) return Plist();  // a key needs a value
            Plist value = element(valueTag, depth + 1);
            // Checked before storing, because a null value by itself does not tell the caller that
            // parsing failed.
            if (_failed) return Plist();
            // key is left unspecified by the move, which is fine because text() clears it before
            // the next use.
            d.set(std::move(key), std::move(value));
        }
    }

    // Works like dict() without the keys: values follow one another until the end tag, each one
    // level deeper.
    Plist array(const Tag& tag, int depth) {
        Plist a = Plist::makeArray();
        if (tag.selfClosing) return a;
        for (;;) {
            if (!skipMisc()) return Plist();
            if (atEndTag()) {
                if (!readEndTag("array")) return Plist();
                return a;
            }
            Tag valueTag;
            if (!readStartTag(valueTag)) return Plist();
            Plist value = element(valueTag, depth + 1);
            if (_failed) return Plist();
            a.push(std::move(value));
        }
    }

    std::string_view _s;
    size_t _pos = 0;
    // Once set it stays set, so callers further up still see an error after the nested call has
    // returned.
    bool _failed = false;
};

}  // namespace

// Keys and values are copied into their own strings, so the returned tree does not depend on xml
// staying alive.
Plist Plist::parse(std::string_view xml) {
    Parser parser(xml);
    return parser.document();
}

Plist Plist::parseFile(const std::string& assetPath) {
    std::string bytes = FileUtils::getInstance().readAll(assetPath);
    if (bytes.empty()) return Plist();
    return parse(bytes);
}

// When this returns false, out must not be used. Integers beyond 2^53 may be rounded by the
// conversion to double.
bool Plist::number(double& out) const {
    switch (_type) {
        case Type::Integer:
            out = double(_int);
            return true;
        case Type::Real:
            out = _real;
            return true;
        case Type::Bool:
            out = double(_int);
            return true;
        case Type::String: {
            int64_t i;
            // Integer form comes first because it handles the 0x prefix: "0x10" gives 16. Text
            // such as "1e3", or an integer too large for int64_t, falls through to parseReal.
            if (parseInteger(_str, i)) {
                out = double(i);
                return true;
            }
            return parseReal(_str, out);
        }
        default:
            return false;
    }
}

// Numbers and booleans are not turned into text; they give the default.
std::string Plist::asString(const std::string& def) const {
    return (_type == Type::String || _type == Type::Date) ? _str : def;
}

int64_t Plist::asInt64(int64_t def) const {
    // Returned without passing through double, which would turn 9007199254740993 into
    // 9007199254740992.
    if (_type == Type::Integer || _type == Type::Bool) return _int;
    if (_type == Type::String) {
        int64_t i;
        if (parseInteger(_str, i)) return i;
    }
    double d;
    // NaN has to be caught here, since it would pass both comparisons below and reach an undefined
    // cast.
    if (!number(d) || std::isnan(d)) return def;
    // The bound is 2^63, one above the int64_t maximum, which double cannot represent exactly.
    // Values equal to it must saturate as well, hence >=.
    if (d >= 9.2233720368547758e18) return std::numeric_limits<int64_t>::max();
    if (d <= -9.2233720368547758e18) return std::numeric_limits<int64_t>::min();
    return int64_t(d);
}

int Plist::asInt(int def) const {
    int64_t v = asInt64(def);
    if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return int(v);
}

// Infinity and NaN pass through unchanged, so callers that need finite values check for
// themselves.
double Plist::asDouble(double def) const {
    double d;
    return number(d) ? d : def;
}

bool Plist::asBool(bool def) const {
    switch (_type) {
        case Type::Bool:
        case Type::Integer:
            return _int != 0;
        case Type::Real:
            return _real != 0;
        // Only the listed words count, so the string "2" gives the default although the integer 2
        // reads as true.
        case Type::String: {
            std::string_view s = trim(_str);
            if (iequals(s, "true") || iequals(s, "yes") || s == "1") return true;
            if (iequals(s, "false") || iequals(s, "no") || s == "0") return false;
            return def;
        }
        default:
            return def;
    }
}

const std::string& Plist::data() const {
    return _type == Type::Data ? _str : emptyString();
}

size_t Plist::size() const {
    if (_type == Type::Dict) return _dict.size();
    if (_type == Type::Array) return _array.size();
    return 0;
}

const Plist& Plist::get(std::string_view key) const {
    if (_type != Type::Dict) return nullValue();
    // Scanning backwards makes the last of several equal keys win. The cost grows with the number
    // of entries, and the returned reference may dangle once set() adds to this dict.
    for (auto it = _dict.rbegin(); it != _dict.rend(); ++it) {
        if (it->first == key) return it->second;
    }
    return nullValue();
}

const Plist& Plist::at(size_t index) const {
    if (_type != Type::Array || index >= _array.size()) return nullValue();
    return _array[index];
}

const Plist::DictItems& Plist::items() const {
    // A shared empty list lets callers loop over any value without testing its type first.
    static const DictItems empty;
    return _type == Type::Dict ? _dict : empty;
}

const Plist::ArrayItems& Plist::elements() const {
    static const ArrayItems empty;
    return _type == Type::Array ? _array : empty;
}

void Plist::set(std::string key, Plist value) {
    // Appends without looking for an existing key, so duplicates remain visible in items() and are
    // counted by size().
    if (_type == Type::Dict) _dict.emplace_back(std::move(key), std::move(value));
}

void Plist::push(Plist value) {
    if (_type == Type::Array) _array.push_back(std::move(value));
}

}  // namespace eng
