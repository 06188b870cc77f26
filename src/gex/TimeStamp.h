#pragma once

namespace gex {

// Wall-clock milliseconds (through the engine's clock) truncated to 32 bits,
// so it wraps about every 49.7 days: only differences between nearby
// readings mean anything. Used to time touches.
int getTimeStamp();

}  // namespace gex
