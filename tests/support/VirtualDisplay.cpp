/*
 * Runs an Xvfb child process and learns its display number through a pipe: start() blocks until
 * the server has written a line or closed its end, and the destructor stops and reaps the child.
 */
#include "support/VirtualDisplay.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace eng::test {

bool VirtualDisplay::start(const char* screen) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    const std::string fd = std::to_string(fds[1]);
    char prog[] = "Xvfb";
    std::string args[] = {"-displayfd", fd, "-screen", "0", screen, "-nolisten", "tcp"};
    char* argv[] = {prog,           args[0].data(), args[1].data(), args[2].data(), args[3].data(),
                    args[4].data(), args[5].data(), args[6].data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", 0, 0);
    const int err = posix_spawnp(&_pid, "Xvfb", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end has to go, or the read loop would never see end of file
    // when the server exits without answering.
    close(fds[1]);
    if (err != 0) {
        // A failed spawn leaves the pid unspecified; zero keeps the destructor from signalling
        // some other process.
        _pid = 0;
        close(fds[0]);
        return false;
    }
    std::string number;
    char c = 0;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    // End of file with no digits means no display; _pid stays set, so the destructor still reaps
    // the child.
    if (number.empty()) return false;
    _display = ":" + number;
    return true;
}

VirtualDisplay::~VirtualDisplay() {
    if (_pid > 0) {
        kill(_pid, SIGTERM);
        waitpid(_pid, nullptr, 0);
    }
}

}  // namespace eng::test
