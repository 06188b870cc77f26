#pragma once
// Which renderer the desktop game draws with. On a machine without a GPU the
// GL driver is a software rasteriser of its own, which costs far more memory
// and start-up time than the engine's CPU renderer drawing into the window's
// surface directly; with a GPU, GL is the better choice.
//
//   --renderer=auto|gl|software on the command line, else the environment's
//   GLEAMDROP_RENDERER (same values; empty counts as unset), else auto.
//   auto: software when the machine has no GPU render node (/dev/dri/renderD*)
//   or LIBGL_ALWAYS_SOFTWARE asks for software GL; GL otherwise (and the
//   host falls back to software when no GL context can be made).
#include <string>

namespace desktop {

enum class RendererChoice { Auto, GL, Software };

// "auto", "gl" or "software" (exactly, lower case); false for anything else.
bool parseRendererChoice(const std::string& text, RendererChoice& out);
const char* rendererChoiceName(RendererChoice choice);

// The choice from the command line's value (null: no --renderer given) and
// GLEAMDROP_RENDERER's (null or empty: unset); the command line wins. False
// with a message naming the bad value and where it came from.
bool pickRendererChoice(const char* flag, const char* env, RendererChoice& out, std::string& error);

// What auto looks at.
struct RendererFacts {
    bool gpuRenderNode = false;            // a GPU render node exists
    const char* alwaysSoftware = nullptr;  // LIBGL_ALWAYS_SOFTWARE, null when unset
};
// The back end a choice means on a machine: GL or Software (never Auto).
RendererChoice resolveRendererChoice(RendererChoice choice, const RendererFacts& facts);
// This machine's facts: render nodes in driDir, LIBGL_ALWAYS_SOFTWARE.
RendererFacts machineRendererFacts(const std::string& driDir = "/dev/dri");

// True when driDir holds a render node (a file named renderD<number>).
bool hasGpuRenderNode(const std::string& driDir);
// A boolean environment value as Mesa reads one: 1, true, yes, y, on (any case).
bool isTrueSetting(const char* value);

}  // namespace desktop
