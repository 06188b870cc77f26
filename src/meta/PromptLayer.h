#pragma once
// Asks before a new game throws away the game in progress.
#include <map>
#include <string>

#include "gex/EditorMgr.h"
#include "gex/Form.h"

class PromptLayer : public gex::Form {
public:
    // A new autoreleased dialog, or null; the menu adds it at z-order 13.
    static PromptLayer* create();
    bool init() override;

    // Click handlers: start afresh / keep the saved game.
    void Ok(eng::Ref* sender);
    void Cancel(eng::Ref* sender);

    static constexpr uint8_t kShadeOpacity = 110;

private:
};
