/*
 * Gives the named colours their storage; the constexpr constructor makes them
 * constant-initialized, so other files' statics can read them.
 */
#include "engine/base/Color.h"

namespace eng {
const Color3B Color3B::WHITE{255, 255, 255};
const Color3B Color3B::BLACK{0, 0, 0};
const Color3B Color3B::RED{255, 0, 0};
const Color3B Color3B::GREEN{0, 255, 0};
const Color3B Color3B::BLUE{0, 0, 255};
const Color3B Color3B::YELLOW{255, 255, 0};
const Color3B Color3B::GRAY{166, 166, 166};
}  // namespace eng
