#pragma once
#include "engine/base/Ref.h"

namespace gex {

// A payment answer from the Java side, posted with EVENT_SDK_PAY.
class PayInfo : public eng::Ref {
public:
    // An autoreleased answer with both fields 0.
    static PayInfo* create();
    bool init() { return true; }

    int result = 0;  // non-zero: paid
    int code = 0;    // a second value handed back by the Java side
};

}  // namespace gex
