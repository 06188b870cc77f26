#pragma once
// The plain layer some screens put a dialog in (the item dialog at z-order
// 11). A dialog closes by removing itself from its parent; the holder then
// leaves too, so closing leaves nothing behind on the screen.
#include "engine/scene/Layer.h"

class DialogHolder : public eng::Layer {
public:
    // A new autoreleased holder with `dialog` as its only child, or null when
    // there is no dialog.
    static DialogHolder* create(eng::Node* dialog);
    bool init() override;

    // Removes the child; when it was the last one, the holder removes itself.
    void removeChild(eng::Node* child, bool cleanup = true) override;
};
