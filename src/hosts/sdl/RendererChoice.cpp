/*
 * Turns the player's renderer setting into a back end in two steps. pickRendererChoice settles
 * which text counts and parses it; resolveRendererChoice then replaces Auto using a RendererFacts
 * value. machineRendererFacts gathers those facts separately, so resolving itself reads neither
 * the environment nor the file system.
 */
#include "hosts/sdl/RendererChoice.h"

#include <dirent.h>

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace desktop {

bool parseRendererChoice(const std::string& text, RendererChoice& out) {
    if (text == "auto") {
        out = RendererChoice::Auto;
    } else if (text == "gl") {
        out = RendererChoice::GL;
    } else if (text == "software") {
        out = RendererChoice::Software;
    } else {
        return false;
    }
    return true;
}

const char* rendererChoiceName(RendererChoice choice) {
    switch (choice) {
        case RendererChoice::GL:
            return "gl";
        case RendererChoice::Software:
            return "software";
        case RendererChoice::Auto:
            break;
    }
    return "auto";
}

bool pickRendererChoice(const char* flag, const char* env, RendererChoice& out,
                        std::string& error) {
    RendererChoice choice = RendererChoice::Auto;
    const char* from = nullptr;
    const char* value = nullptr;
    if (flag) {
        from = "--renderer";
        value = flag;
    } else if (env && *env) {
        from = "GLEAMDROP_RENDERER";
        value = env;
    }
    // out is written only after the value parses, so an error leaves the caller's choice as it
    // was. An empty flag is still a flag and fails here, whereas an empty variable was passed over
    // above.
    if (value && !parseRendererChoice(value, choice)) {
        error = std::string("unknown renderer \"") + value + "\" in " + from +
                "; use auto, gl or software";
        return false;
    }
    out = choice;
    return true;
}

RendererChoice resolveRendererChoice(RendererChoice choice, const RendererFacts& facts) {
    if (choice != RendererChoice::Auto) return choice;
    if (!facts.gpuRenderNode || isTrueSetting(facts.alwaysSoftware))
        return RendererChoice::Software;
    return RendererChoice::GL;
}

RendererFacts machineRendererFacts(const std::string& driDir) {
    RendererFacts facts;
    facts.gpuRenderNode = hasGpuRenderNode(driDir);
    // The pointer refers to the environment's own storage, so the facts should be used before that
    // variable is changed.
    facts.alwaysSoftware = std::getenv("LIBGL_ALWAYS_SOFTWARE");
    return facts;
}

bool hasGpuRenderNode(const std::string& driDir) {
    DIR* dir = opendir(driDir.c_str());
    if (!dir) return false;
    bool found = false;
    while (dirent* e = readdir(dir)) {
        const char* name = e->d_name;
        // Example: "renderD128" matches because its digits reach the terminator; "renderD" has no
        // number and "renderD12x" stops at the x.
        if (std::strncmp(name, "renderD", 7) != 0 || !name[7]) continue;
        const char* p = name + 7;
        while (std::isdigit(static_cast<unsigned char>(*p))) ++p;
        if (!*p) {
            found = true;
            break;
        }
    }
    closedir(dir);
    return found;
}

bool isTrueSetting(const char* value) {
    if (!value) return false;
    std::string v;
    // The cast matters: tolower is undefined for negative char values.
    for (const char* p = value; *p; ++p)
        v += static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
    return v == "1" || v == "true" || v == "yes" || v == "y" || v == "on";
}

}  // namespace desktop
