#pragma once
// What a player would see, as one JSON object, for end-to-end tests that
// drive a real host from outside (the browser test, the JVM app test): the
// frame count, the screen, level, score, tool counts, the centres of the
// shown named nodes of the shop, the menu and the game screen, and each
// tile's cell, colour and centre, plus whether the board waits for the
// player. Points are design points (480 x 800, origin bottom left). Built
// only into the hosts' test copies, never into what players get.
#include <string>

namespace hostkit {

std::string describeGameForTests();

}  // namespace hostkit
