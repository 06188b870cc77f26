/*
 * Builds a path for a file name found inside an asset, working on the text alone without touching
 * the disk. The reference is vetted first; then the referrer's folder and the reference are cut
 * into segments and replayed onto one stack, where ".." pops. A floor on that stack stops the
 * reference from climbing too far.
 */
#include "engine/formats/AssetPath.h"

#include <vector>

namespace eng {

std::string resolveAssetReference(std::string_view referrer, std::string_view reference) {
    if (reference.empty() || reference.front() == '/') return std::string();
    for (char c : reference) {
        if (c == '\\' || c == '\0') return std::string();
    }
    if (reference.size() >= 2 && reference[1] == ':') return std::string();  // "C:..."

    bool absoluteBase = !referrer.empty() && referrer.front() == '/';
    size_t slash = referrer.rfind('/');
    std::string_view base =
        slash == std::string_view::npos ? std::string_view() : referrer.substr(0, slash);

    // Segments of the referrer's folder, then the reference on top. For an
    // absolute referrer the folder itself is the floor.
    std::vector<std::string_view> parts;
    auto split = [](std::string_view s, std::vector<std::string_view>& out) {
        size_t start = 0;
        // The bound is <= so that a trailing slash still yields its last, empty segment; the loops
        // below skip empty ones.
        while (start <= s.size()) {
            size_t end = s.find('/', start);
            if (end == std::string_view::npos) end = s.size();
            out.push_back(s.substr(start, end - start));
            start = end + 1;
        }
    };
    std::vector<std::string_view> baseParts, refParts;
    if (!base.empty()) split(base, baseParts);
    split(reference, refParts);

    size_t floor = 0;
    for (std::string_view p : baseParts) {
        if (p.empty() || p == ".") continue;
        if (p == "..") {
            if (parts.empty()) return std::string();
            parts.pop_back();
        } else {
            parts.push_back(p);
        }
    }
    // Set only after the folder's own ".." segments are resolved. With "/data/x/a.plist" the floor
    // is 2, so "../b.png" is refused while "sub/../b.png" gives "/data/x/b.png".
    if (absoluteBase) floor = parts.size();
    for (std::string_view p : refParts) {
        if (p.empty() || p == ".") continue;
        if (p == "..") {
            if (parts.size() <= floor) return std::string();
            parts.pop_back();
        } else {
            parts.push_back(p);
        }
    }
    if (parts.size() <= floor) return std::string();  // names a folder, not a file

    std::string out = absoluteBase ? "/" : "";
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i) out.push_back('/');
        out.append(parts[i]);
    }
    return out;
}

}  // namespace eng
