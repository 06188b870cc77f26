#pragma once
// The item dialog: one bundle of 10 hammers and 10 rearrangements, paid
// through the Java side. The counts live in the settings store, where the
// game screen reads them when it is built.
#include <map>
#include <string>

#include "gex/Box.h"
#include "gex/EditorMgr.h"

class BuyItems : public gex::Box {
public:
    // The payment request's two arguments. A paid answer grants every
    // tool's bundle count (data/Tools.h).
    static constexpr int kPayA = 399;
    static constexpr int kPayB = 1999;

    // A new autoreleased dialog, or null. The caller adds it (the menu
    // directly; the menu's about button and the game-over dialog inside a
    // plain layer at z-order 11).
    static BuyItems* createInst();
    bool init() override;

    // Click handlers: ask for the payment / close.
    void ok(eng::Ref* sender);
    void no(eng::Ref* sender);
    // EVENT_SDK_PAY listener while the dialog is on screen; takes a gex::PayInfo.
    void onPayCB(eng::Ref* answer);

    // Subscribes / unsubscribes onPayCB on the shared bus, so an answer that
    // comes after the dialog closed grants nothing.
    void onEnter() override;
    void onExit() override;

private:
    bool _listening = false;
};
