#pragma once
// The pause and settings dialog. The game screen opens it from its pause
// button (with itself as delegate); the menu opens it as its settings screen
// (null delegate, fromMenu set). It offers back to the game, back to the
// menu, the daily tasks, the help page, one switch for music and effects,
// and the touch-mode switch with its explanation box.
#include <map>
#include <string>

#include "gex/EditorMgr.h"
#include "gex/Form.h"

class GameDelegate;

namespace gex {
class Box;
}

class PauseLayer : public gex::Form {
public:
    // Where the explanation box goes in this dialog, and where the tasks
    // and help go in the dialog's parent (above the dialog).
    static constexpr int kZTips = 30;
    static constexpr int kZOver = 31;

    // A new autoreleased dialog, or null. delegate: the game screen, or null.
    static PauseLayer* create(GameDelegate* delegate);
    bool init(GameDelegate* delegate);

    // Set by the menu right after creating the dialog (openedFromMenu).
    bool fromMenu = false;
    // Marks the dialog as the menu's settings panel: fromMenu is set, and
    // the buttons that only mean something over a game (back to the game,
    // back to the menu) give way to one that closes the panel.
    void openedFromMenu();

    // Click handlers (sender: the button).
    void backToScene(eng::Ref* sender);
    void backToMenu(eng::Ref* sender);
    void showMission(eng::Ref* sender);
    void showHelp(eng::Ref* sender);
    void changeVoice(eng::Ref* sender);
    void changeMode(eng::Ref* sender);
    void cleanModeUI(eng::Ref* sender);

    // The explanation box while it is shown, else null.
    gex::Box* getTipsBox() const { return tipsBox; }
    // The named nodes of the explanation box while it is shown.
    const std::map<std::string, gex::EditorWidget>& getTipsMap() const { return tipsMap; }

private:
    void setButtonImage(const char* name, const char* frame);

    GameDelegate* delegate = nullptr;
    gex::Box* tipsBox = nullptr;  // not owned: a child while shown
    std::map<std::string, gex::EditorWidget> tipsMap;
};
