/*
 * Collects the asset names the game depends on by reading its sources as text, the ini data and
 * the layouts, without running any of it. One Gatherer fills a shared Inventory: literals found in
 * the code name the first layouts, and the layout walk starts from those and follows the layouts
 * they include. Every name goes in with the place that first mentioned it, and what cannot be
 * resolved becomes an entry in the problems list. A second, separate pass pairs the layouts each
 * source file loads with the node names that file looks up. Both passes blank out comments first,
 * so a name that is merely mentioned in one does not count.
 */
#include "AssetInventory.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "data/Tools.h"
#include "engine/formats/AssetPath.h"
#include "engine/storage/FileUtils.h"

namespace assets {

namespace {

namespace fs = std::filesystem;
using Json = rapidjson::Value;

// The game's own code; the engine and the hosts name no game asset.
const char* const kGameFolders[] = {"app", "board", "data", "game", "gex", "meta"};

// The picture safeSpriteFrame falls back to: a plain file, not a frame.
const char* const kErrorPicture = "error.png";

// Frame names the code fills in with a number, and the numbers it fills in
// (the hammer's ten frames, the four combo banners). A new pattern in the
// code has to be added here, or the walk cannot know which frames it needs.
struct Numbered {
    // Compared as a whole with the literal in the code and then used as the snprintf format, so it
    // must hold exactly one int conversion.
    const char* pattern;
    // Both ends are included.
    int first, last;
};
// The hammer needs two rows because its numbers are padded to three digits by hand: 9 gives
// "hammer009.png" through the first pattern, 10 gives "hammer010.png" through the second.
const Numbered kNumbered[] = {
    {"hammer00%d.png", 1, 9},
    {"hammer0%d.png", 10, 10},
    {"combo%d.png", 1, 4},
};

// The task dialog's lookups name a prefix that rowName() completes with the
// row 1-3.
const int kRows = 3;

// A file that cannot be opened reads as an empty string, so it simply contributes no names.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Lists the .cpp and .h files below the game's folders, at any depth. A folder that does not exist
// is passed over.
std::vector<fs::path> gameSources(const std::string& sourceDir) {
    std::vector<fs::path> out;
    for (const char* folder : kGameFolders) {
        const fs::path dir = fs::path(sourceDir) / "src" / folder;
        if (!fs::is_directory(dir)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(dir)) {
            const std::string ext = entry.path().extension().string();
            if (entry.is_regular_file() && (ext == ".cpp" || ext == ".h"))
                out.push_back(entry.path());
        }
    }
    // Directory iteration has no fixed order. Sorting keeps the results repeatable, in particular
    // which file is remembered as the first to name an asset.
    std::sort(out.begin(), out.end());
    return out;
}

// generic_string() writes forward slashes on every platform, so the reported places read the same
// everywhere.
std::string relative(const fs::path& p, const std::string& sourceDir) {
    return fs::relative(p, sourceDir).generic_string();
}

bool endsWith(const std::string& s, const char* tail) {
    const size_t n = std::char_traits<char>::length(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

// Null when the key is absent or `obj` is not an object; the check comes first because FindMember
// may only be called on an object. The pointer leads into the document and is good only while that
// document lives.
const Json* member(const Json& obj, const char* key) {
    if (!obj.IsObject()) return nullptr;
    auto it = obj.FindMember(key);
    return it == obj.MemberEnd() ? nullptr : &it->value;
}

// A missing key and a value of another type both give an empty string, which add() then ignores.
std::string stringOf(const Json& obj, const char* key) {
    const Json* v = member(obj, key);
    return v && v->IsString() ? std::string(v->GetString(), v->GetStringLength()) : std::string();
}

// Goes through double so that a number written with a fraction is accepted too; the cast drops the
// fraction, so 24.9 becomes 24.
int intOf(const Json& obj, const char* key, int fallback) {
    const Json* v = member(obj, key);
    return v && v->IsNumber() ? static_cast<int>(v->GetDouble()) : fallback;
}

// Carries the state of one gathering. The scans only ever add to the inventory, so their order
// matters just where one reads what another has put in: scanLayouts() starts from the layouts
// already named.
class Gatherer {
public:
    explicit Gatherer(Inventory& inv) : _inv(inv) {}

    void add(std::set<std::string>& into, const std::string& name, const std::string& where) {
        if (name.empty()) return;
        into.insert(name);
        // emplace leaves an existing entry alone, so the first place to name an asset is the one
        // kept, however many others follow.
        _inv.namedBy.emplace(name, where);
    }

    // A string literal of the code, sorted by what it names.
    void addLiteral(const std::string& name, const std::string& where) {
        // A percent sign marks a format, not a file name. It is expanded into the names it can
        // produce, and the format itself never enters the inventory.
        if (name.find('%') != std::string::npos) {
            bool known = false;
            for (const Numbered& n : kNumbered) {
                if (name != n.pattern) continue;
                known = true;
                for (int i = n.first; i <= n.last; ++i) {
                    char buf[64];
                    std::snprintf(buf, sizeof buf, n.pattern, i);
                    add(_inv.frames, buf, where);
                }
            }
            if (!known)
                _inv.problems.push_back(where + " builds asset names from \"" + name +
                                        "\"; list its numbers in kNumbered");
            return;
        }
        // A bare .png name means a frame inside a sheet, while one with a folder means a picture
        // file of its own. So "combo1.png" goes to the frames and a name such as "ui/back.png" to
        // the pictures.
        const bool inFolder = name.find('/') != std::string::npos;
        if (endsWith(name, ".png")) {
            add(inFolder || name == kErrorPicture ? _inv.pictures : _inv.frames, name, where);
        } else if (endsWith(name, ".plist")) {
            add(name.rfind("particles/", 0) == 0 ? _inv.particles : _inv.sheets, name, where);
        } else if (endsWith(name, ".fnt")) {
            add(_inv.fonts, name, where);
        } else if (endsWith(name, ".ogg") || endsWith(name, ".mp3")) {
            add(_inv.sounds, name, where);
        } else if (endsWith(name, ".gui")) {
            add(_inv.layouts, name, where);
        } else if (endsWith(name, ".ani")) {
            add(_inv.actions, name, where);
        } else if (endsWith(name, ".dat")) {
            add(_inv.dataFiles, name, where);
        }
    }

    void scanCode(const std::string& sourceDir) {
        // Matches only a literal that is a file name from quote to quote; a space or any other
        // character outside the class rules it out. At least one character must stand before the
        // dot, so a bare ".png" is not taken for a name. The percent sign is allowed in order that
        // the numbered patterns reach addLiteral(). Static, since building a regex is costly.
        static const std::regex literal(
            R"re("([A-Za-z0-9_./%-]+\.(png|plist|fnt|ogg|mp3|gui|ani|dat))")re");
        for (const fs::path& file : gameSources(sourceDir)) {
            const std::string code = withoutComments(readFile(file));
            const std::string where = relative(file, sourceDir);
            for (std::sregex_iterator it(code.begin(), code.end(), literal), end; it != end; ++it)
                addLiteral((*it)[1].str(), where);
        }
    }

    void scanIni() {
        const std::string file = "dat/ini.dat";
        rapidjson::Document doc;
        // Parse() copies the strings it keeps into the document, so the temporary text may go away
        // after this statement.
        doc.Parse(eng::FileUtils::getInstance().readAll(file).c_str());
        if (!doc.IsObject()) {
            _inv.problems.push_back(file + " does not parse");
            return;
        }
        // A section that is missing or not an array adds nothing, and entries that are not strings
        // are passed over.
        auto list = [&](const char* section, std::set<std::string>& into) {
            if (const Json* v = member(doc, section); v && v->IsArray())
                for (const auto& e : v->GetArray())
                    if (e.IsString()) add(into, e.GetString(), file + " \"" + section + "\"");
        };
        list("images", _inv.sheets);
        list("effects", _inv.sounds);
        if (const Json* v = member(doc, "chinese"); v && v->IsArray())
            for (const auto& e : v->GetArray()) _inv.dataTexts.insert(stringOf(e, "text"));
        if (const Json* v = member(doc, "task"); v && v->IsArray())
            for (const auto& e : v->GetArray()) _inv.dataTexts.insert(stringOf(e, "item3"));
    }

    // Walks every layout named so far and those they include.
    void scanLayouts() {
        // A work list instead of recursion: each layout's includes are queued while `done`
        // remembers what was walked.
        std::deque<std::string> todo(_inv.layouts.begin(), _inv.layouts.end());
        std::set<std::string> done;
        while (!todo.empty()) {
            const std::string layout = todo.front();
            todo.pop_front();
            // A layout can be queued twice before its turn comes, for example when two layouts
            // still waiting both include it. The second copy is dropped here, which also ends the
            // walk when layouts include each other in a circle.
            if (!done.insert(layout).second) continue;
            rapidjson::Document doc;
            doc.Parse(eng::FileUtils::getInstance().readAll(layout).c_str());
            if (doc.HasParseError()) continue;  // the layout check reports it
            // node() and its helpers read the current layout's name from here and leave the
            // includes they meet in _found, so both must be set before the walk begins.
            _layout = layout;
            _found.clear();
            node(doc);
            for (const std::string& sub : _found)
                if (!done.count(sub)) todo.push_back(sub);
        }
    }

private:
    // A file named inside a layout, as the layout reader resolves it.
    std::string path(const Json& obj, const char* key) {
        const std::string raw = stringOf(obj, key);
        if (raw.empty()) return raw;
        // An empty result means the reference was refused. It is reported here and returned empty,
        // so callers can pass it on to add() without a check.
        const std::string resolved = eng::resolveAssetReference("", raw);
        if (resolved.empty())
            _inv.problems.push_back(_layout + " names \"" + raw + "\", outside the asset tree");
        return resolved;
    }

    // Frame names are looked up in sheets and are not files, so they are taken as written and not
    // resolved as paths.
    void frame(const Json& obj, const char* key) { add(_inv.frames, stringOf(obj, key), _layout); }
    void file(std::set<std::string>& into, const Json& obj, const char* key) {
        add(into, path(obj, key), _layout);
    }
    // Records the layout and also queues it through _found, so that its own contents get walked.
    void layoutRef(const Json& obj, const char* key) {
        const std::string p = path(obj, key);
        if (p.empty()) return;
        add(_inv.layouts, p, _layout);
        _found.push_back(p);
    }

    // Visits a node and everything below it. An array is walked element by element, which lets the
    // document's root and "children" be handed over as they are.
    void node(const Json& n) {
        if (n.IsArray()) {
            for (const auto& e : n.GetArray()) node(e);
            return;
        }
        if (!n.IsObject()) return;
        const std::string type = stringOf(n, "type");
        if (type == "Sprite" || type == "ExNode" || type == "ProgressBar") {
            // The presence of "path" decides: the node then shows a picture file, and its "image"
            // is not recorded as a frame.
            if (member(n, "path")) {
                file(_inv.pictures, n, "path");
            } else {
                frame(n, "image");
            }
            if (const Json* names = member(n, "frames"); names && names->IsArray())
                for (const auto& f : names->GetArray())
                    if (f.IsString()) add(_inv.frames, f.GetString(), _layout);
        } else if (type == "Scale9Sprite") {
            frame(n, "image");
        } else if (type == "ExButton") {
            frame(n, "normal");
            frame(n, "select");
            frame(n, "click");
        } else if (type == "SpriteBatchNode") {
            file(_inv.pictures, n, "image");
        } else if (type == "ParticleSystemQuad") {
            file(_inv.particles, n, "path");
        } else if (type == "LabelBMFont") {
            const std::string font = path(n, "font");
            add(_inv.fonts, font, _layout);
            // Texts are grouped by the resolved font path, so different spellings that resolve to
            // one font share an entry. The guard keeps an empty path from becoming a key.
            if (!font.empty()) _inv.fontTexts[font].insert(stringOf(n, "text"));
        } else if (type == "LabelAtlas") {
            // One entry per node, even when several share a picture, because cell size, first
            // character and text belong to the node. The fallbacks apply when a key is absent or
            // not a number.
            AtlasUse use;
            use.layout = _layout;
            use.node = stringOf(n, "name");
            use.picture = path(n, "font");
            use.itemW = intOf(n, "itemW", 24);
            use.itemH = intOf(n, "itemH", 24);
            use.startChar = intOf(n, "startChar", 48);
            use.text = stringOf(n, "text");
            add(_inv.pictures, use.picture, _layout);
            _inv.atlases.push_back(use);
        } else if (type == "EditorNode") {
            layoutRef(n, "path");
        }
        // From here on the keys are read whatever the node's type, including types not listed
        // above.
        add(_inv.sounds, path(n, "audio"), _layout);
        if (const Json* plists = member(n, "plists"); plists && plists->IsArray())
            for (const auto& p : plists->GetArray())
                if (p.IsString())
                    add(_inv.sheets, eng::resolveAssetReference("", p.GetString()), _layout);
        layoutRef(n, "gui");
        for (const char* key : {"spawnPath", "sequencePath", "actionPath"})
            file(_inv.actions, n, key);
        if (const Json* back = member(n, "back")) node(*back);
        if (const Json* children = member(n, "children")) node(*children);
    }

    Inventory& _inv;
    // The layout being walked, used as the place in namedBy and in the problems.
    std::string _layout;
    std::vector<std::string> _found;
};

}  // namespace

// Overwrites comments with spaces and keeps their line breaks, so the result has the same length
// and the same lines as the input. String and character literals are tracked so that the slashes
// in "a//b" do not start a comment.
std::string withoutComments(const std::string& code) {
    std::string out = code;
    enum { CODE, LINE, BLOCK, STRING, CHAR } state = CODE;
    for (size_t i = 0; i < out.size(); ++i) {
        const char c = out[i];
        const char next = i + 1 < out.size() ? out[i + 1] : '\0';
        switch (state) {
            case CODE:
                if (c == '/' && next == '/')
                    state = LINE, out[i] = ' ';
                else if (c == '/' && next == '*')
                    state = BLOCK, out[i] = ' ';
                else if (c == '"')
                    state = STRING;
                else if (c == '\'')
                    state = CHAR;
                break;
            case LINE:
                if (c == '\n')
                    state = CODE;
                else
                    out[i] = ' ';
                break;
            case BLOCK:
                if (c == '*' && next == '/')
                    state = CODE, out[i] = out[i + 1] = ' ', ++i;
                else if (c != '\n')
                    out[i] = ' ';
                break;
            case STRING:
            case CHAR:
                if (c == '\\')
                    ++i;
                else if ((state == STRING && c == '"') || (state == CHAR && c == '\''))
                    state = CODE;
                break;
        }
    }
    return out;
}

Inventory gatherInventory(const std::string& sourceDir) {
    Inventory inv;
    Gatherer g(inv);
    g.scanCode(sourceDir);
    g.scanIni();
    // Last, because it starts from the layouts scanCode() found. The order also settles namedBy:
    // code wins over the ini file, and the ini file over the layouts.
    g.scanLayouts();
    return inv;
}

std::vector<ScreenLookups> gatherScreenLookups(const std::string& sourceDir) {
    // Other arguments may stand before the layout's name, but the match cannot run past a
    // semicolon into the next statement.
    static const std::regex load(R"re(loadUI\([^;]*?"(ui/[A-Za-z0-9_]+\.gui)")re");
    // widget("_x"), named("_x"), setLabel("_x", ...), labelText("_x"),
    // subscribe("_x", ...), uiMap["_x"], tipsMap["_x"], uiMap.find("_x")
    static const std::regex lookup(
        R"re(\b(widget|named|setLabel|labelText|subscribe)\("(\w+)"|\w*Map(?:\.find\(|\[)"(\w+)")re");
    static const std::regex row(R"re(\browName\("(\w+)")re");
    std::vector<ScreenLookups> out;
    for (const fs::path& file : gameSources(sourceDir)) {
        const std::string code = withoutComments(readFile(file));
        ScreenLookups s;
        s.file = relative(file, sourceDir);
        for (std::sregex_iterator it(code.begin(), code.end(), load), end; it != end; ++it)
            s.layouts.insert((*it)[1].str());
        // Lookups are judged against the layouts of the same file, so a file that loads none has
        // nothing to compare with and is left out.
        if (s.layouts.empty()) continue;
        auto use = [&s](const std::string& name, Use u) {
            s.names.insert(name);
            // A button or label says more than a plain node, so it replaces Node but is never
            // replaced itself. With widget("_x") and subscribe("_x") in one file, "_x" ends up as
            // Button in either order.
            Use& held = s.uses.emplace(name, u).first->second;
            if (held == Use::Node) held = u;
        };
        for (std::sregex_iterator it(code.begin(), code.end(), lookup), end; it != end; ++it) {
            const std::string call = (*it)[1].str();
            // The pattern has two alternatives: a call fills groups 1 and 2, a map access only
            // group 3. An unmatched group 2 therefore means the name is in group 3.
            if (!(*it)[2].matched) {
                use((*it)[3].str(), Use::Node);
            } else if (call == "subscribe") {
                use((*it)[2].str(), Use::Button);
            } else if (call == "setLabel" || call == "labelText") {
                use((*it)[2].str(), Use::Label);
            } else {
                use((*it)[2].str(), Use::Node);
            }
        }
        for (std::sregex_iterator it(code.begin(), code.end(), row), end; it != end; ++it)
            for (int i = 1; i <= kRows; ++i) use((*it)[1].str() + std::to_string(i), Use::Node);
        // A screen that takes the tools' buttons or count labels from the
        // tool table looks up every tool's, by the names of its row.
        const bool toolButtons = code.find(".button") != std::string::npos;
        const bool toolLabels = code.find(".countLabel") != std::string::npos;
        // The names come from the game's own table, so a tool added there is covered without a
        // change here.
        for (const ToolRow& tool : kToolTable) {
            if (toolButtons) use(tool.button, Use::Button);
            if (toolLabels) use(tool.countLabel, Use::Label);
        }
        out.push_back(s);
    }
    return out;
}

}  // namespace assets
