#pragma once
// Every asset the game names, gathered the way the game reaches them: the
// string literals of the game's code (sheets, frames, pictures, fonts,
// particle files, sounds, layouts, action files, data files), the sheets and
// effects of "dat/ini.dat", and every file and frame the layouts name,
// following their sub-layouts. Each name remembers where it was first named,
// so a failure can say who asked for it.
#include <map>
#include <set>
#include <string>
#include <vector>

namespace assets {

struct AtlasUse {
    std::string layout, node;  // node may be empty (an unnamed label)
    std::string picture;
    int itemW = 0, itemH = 0, startChar = 0;
    std::string text;  // the layout's own text
};

struct Inventory {
    std::set<std::string> sheets, frames, pictures, fonts, particles, sounds, layouts, actions,
        dataFiles;
    // Texts each bitmap font is asked to show by the layouts.
    std::map<std::string, std::set<std::string>> fontTexts;
    // Texts the data file gives the screens (words, task descriptions).
    std::set<std::string> dataTexts;
    std::vector<AtlasUse> atlases;
    // name -> where it was first named ("src/board/Star.cpp", "ui/menu.gui", ...)
    std::map<std::string, std::string> namedBy;
    // Things the gathering itself could not make sense of.
    std::vector<std::string> problems;

    std::string origin(const std::string& name) const {
        auto it = namedBy.find(name);
        return it == namedBy.end() ? std::string("?") : it->second;
    }
};

// Gathers the inventory from the source tree and the asset tree (through the
// asset reader, which must point at the assets).
Inventory gatherInventory(const std::string& sourceDir);

// Text of a C++ file with its comments blanked out (string literals kept).
std::string withoutComments(const std::string& code);

// What a screen's code does with a named node, so what the node must be:
// subscribe() needs a touchable node, setLabel() and labelText() a label,
// every other lookup a node.
enum class Use { Node, Button, Label };

// The named nodes each screen's code looks up, gathered from its source: for
// every file of the game's code that loads a layout, the names it passes to
// its lookups and the most demanding use of each (by file, with the layouts
// that file loads).
struct ScreenLookups {
    std::string file;
    std::set<std::string> layouts;
    std::set<std::string> names;
    std::map<std::string, Use> uses;
};
std::vector<ScreenLookups> gatherScreenLookups(const std::string& sourceDir);

}  // namespace assets
