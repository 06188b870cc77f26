#pragma once
// A modal dialog over another screen: a Form with a translucent black
// backdrop (opacity 110) that is asked for touches before the screens at
// priority 0, so nothing below it can be touched while it is shown.
#include "gex/Form.h"

namespace gex {

class Box : public Form {
public:
    // Opacity of the backdrop and the touch priority of every Box.
    static constexpr uint8_t kBackdropOpacity = 110;
    static constexpr int kTouchPriority = -1;

    // A new autoreleased Box after init(), or null.
    static Box* createInst();
    bool init() override;
};

}  // namespace gex
