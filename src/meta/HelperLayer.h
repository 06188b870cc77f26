#pragma once
// The help page; the pause dialog adds it to its own parent at z-order 31.
#include <map>
#include <string>

#include "gex/EditorMgr.h"
#include "gex/Form.h"

class HelperLayer : public gex::Form {
public:
    // A new autoreleased dialog, or null.
    static HelperLayer* create();
    bool init() override;

    // Click handler of "_exit": closes the page.
    void backToBefore(eng::Ref* sender);

    static constexpr uint8_t kShadeOpacity = 150;

private:
};
