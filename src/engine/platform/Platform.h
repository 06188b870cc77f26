#pragma once
// Everything a host (desktop, web, headless, Android) provides to the
// engine. The engine and the game never include a window, GL-context, audio
// or OS header; they reach the host only through this interface.
//
// Each host implements every function below. A call that a host cannot
// support logs one line and does nothing, instead of failing.
#include <memory>
#include <string>

#include "engine/base/Geometry.h"

namespace eng {

class AudioBackend;
class SettingsBackend;

// True for a plain http:// or https:// link of sane length without blanks or
// control characters: the only kind of link a host hands to the system's
// opener, so a stored or edited link can never name a file or a command.
bool isWebLink(const std::string& url);

class Platform {
public:
    virtual ~Platform() = default;

    // Name of the host, for logs ("desktop", "web", "headless", "android").
    virtual const char* name() const = 0;
    // Size of the drawable surface in pixels (the device's screen size).
    virtual Size frameSize() const = 0;
    // Presents the frame just drawn (no-op without a window).
    virtual void swapBuffers() = 0;
    // Folder that asset paths are relative to.
    virtual std::string assetRoot() const = 0;
    // Storage for the settings store (a file, localStorage, app storage).
    virtual std::unique_ptr<SettingsBackend> createSettingsBackend() = 0;
    // The host's sound system; null plays nothing.
    virtual std::unique_ptr<AudioBackend> createAudioBackend() = 0;
    // Opens url in the user's browser; false when the host cannot.
    virtual bool openURL(const std::string& url) = 0;
    // Asks the host to end the application after the current frame.
    virtual void requestQuit() = 0;
    // Tells the player that the game cannot run as installed (a file it
    // cannot do without is missing or damaged), in words a player can act
    // on. The desktop shows a message box, the web page a message; this
    // default, for hosts with nowhere to show it, logs the message.
    virtual void showFatalMessage(const std::string& message);
    // True when the system asks apps to keep motion down (the browser's
    // prefers-reduced-motion). Hosts without such a setting keep this default.
    virtual bool prefersReducedMotion() const { return false; }

    // The host in use (set by the host at start-up; may be null in unit tests).
    static Platform* current();
    static void setCurrent(Platform* platform);
};

// The current host's showFatalMessage, or a log line when there is no host.
void reportFatal(const std::string& message);

}  // namespace eng
