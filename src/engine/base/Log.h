#pragma once
#include <functional>
#include <string>

namespace eng {

// The engine's one log function (printf-style). Goes to stderr unless a
// sink is installed; tests install a sink to assert what was logged.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Replaces where log lines go; an empty function restores stderr.
void setLogSink(std::function<void(const std::string&)> sink);

}  // namespace eng
