#pragma once
// A small reader of element-and-attribute XML: the tree of elements with
// their attributes, text content left out. Enough for data files written by
// our own tools (the skeleton files); it accepts an XML declaration,
// processing instructions, comments, a DOCTYPE, CDATA and the predefined and
// numeric character references, and rejects anything malformed or truncated.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace eng {

struct XmlElement {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;  // in file order
    std::vector<XmlElement> children;

    // The value of an attribute, or null when the element lacks it.
    const std::string* attribute(std::string_view key) const;
    std::string attr(std::string_view key, const std::string& def = std::string()) const;
    // A finite number, else def (also for text that is not wholly a number).
    double attrNumber(std::string_view key, double def) const;
    float attrFloat(std::string_view key, float def) const {
        return static_cast<float>(attrNumber(key, def));
    }
    // A number cut to an int and clamped to the int range, else def.
    int attrInt(std::string_view key, int def) const;
};

class XmlTree {
public:
    // Elements nested deeper than this make the document malformed, so a
    // hostile file cannot exhaust the stack.
    static constexpr int kMaxDepth = 64;

    // Parses a whole document into its root element; false (root untouched)
    // for malformed, truncated or empty input, or content after the root.
    static bool parse(std::string_view text, XmlElement& root);
};

}  // namespace eng
