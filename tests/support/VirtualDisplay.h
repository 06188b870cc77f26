#pragma once
// A private Xvfb for a test program: windows never open on the user's
// display, and tests run side by side with others without meeting them.
#include <sys/types.h>

#include <string>

namespace eng::test {

class VirtualDisplay {
public:
    VirtualDisplay() = default;
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // Starts Xvfb with one screen of the given size ("640x480x24"); false
    // when there is no Xvfb. The server picks a free display number.
    bool start(const char* screen = "640x480x24");
    // ":N" once started.
    const std::string& name() const { return _display; }

private:
    pid_t _pid = 0;
    std::string _display;
};

}  // namespace eng::test
