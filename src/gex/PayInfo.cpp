/*
 * Makes autoreleased payment answers whose fields start at zero.
 */
#include "gex/PayInfo.h"

namespace gex {

PayInfo* PayInfo::create() {
    return eng::createAutoreleased<PayInfo>();
}

}  // namespace gex
