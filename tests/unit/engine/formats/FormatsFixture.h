#pragma once
// Shared helpers of the format reader tests.
#include <string>

#include "engine/storage/FileUtils.h"

namespace formats_test {

inline std::string fixturePath(const std::string& name) {
    return std::string(GLEAMDROP_SOURCE_DIR) + "/tests/fixtures/formats/" + name;
}

inline std::string readFixture(const std::string& name) {
    return eng::FileUtils::getInstance().readAll(fixturePath(name));
}

}  // namespace formats_test
