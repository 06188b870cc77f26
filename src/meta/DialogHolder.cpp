#include "meta/DialogHolder.h"

DialogHolder* DialogHolder::create(eng::Node* dialog) {
    if (!dialog) return nullptr;
    DialogHolder* holder = eng::createAutoreleased<DialogHolder>();
    if (holder) holder->addChild(dialog);
    return holder;
}

bool DialogHolder::init() {
    return eng::Layer::init();
}

void DialogHolder::removeChild(eng::Node* child, bool cleanup) {
    eng::Layer::removeChild(child, cleanup);
    if (!getChildren().empty() || !getParent()) return;
    // Our parent may hold the last reference, and we are still inside our
    // own member function: stay alive until the end of the frame.
    retain();
    autorelease();
    removeFromParentAndCleanup(cleanup);
}
