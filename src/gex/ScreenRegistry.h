#pragma once
// The screens and dialogs that other screens open by name, so that the one
// who opens a dialog never includes its class. Each screen registers itself
// from its own source file:
//
//   GEX_SCREEN(CreditsLayer, "ui/credits.gui");
//
// and anyone opens it with gex::createScreen("ui/credits.gui") (the game
// does so through Navigator::open). A screen is named by the layout file it
// loads, the one name it already shares with the layout generator and the
// asset checks.
//
// Registration runs while the program starts, before main(), so it neither
// logs nor throws: a name that is empty or already taken is refused and kept
// in refusedScreens(), which a test checks is empty.
#include <string>
#include <vector>

namespace eng {
class Node;
}  // namespace eng

namespace gex {

// Makes a new autoreleased screen, or returns null.
using ScreenFactory = eng::Node* (*)();

// Adds name -> factory. False, and name kept in refusedScreens(), when the
// name is empty, the factory null, or the name already registered (the
// first registration stays).
bool registerScreen(const char* name, ScreenFactory factory);

// A new autoreleased screen, or null (one log line) when the name is not
// registered or its factory fails.
eng::Node* createScreen(const std::string& name);

bool hasScreen(const std::string& name);
// Every registered name, sorted.
std::vector<std::string> screenNames();
// Every name a registration was refused for, in the order they came.
std::vector<std::string> refusedScreens();

}  // namespace gex

// Registers Class (which has `static Class* create()`) under name, from
// Class's own source file, at namespace scope.
#define GEX_SCREEN(Class, name)                                                        \
    namespace {                                                                        \
    [[maybe_unused]] const bool gexScreenRegistered_##Class =                          \
        ::gex::registerScreen(name, []() -> ::eng::Node* { return Class::create(); }); \
    }                                                                                  \
    static_assert(true, "")
