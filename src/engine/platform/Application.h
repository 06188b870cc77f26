#pragma once
// The application delegate every host drives. The host creates it once its
// window (or offscreen surface), GL context, audio, settings store and the
// director's frame size are ready, and then:
//   - calls applicationDidFinishLaunching() once, before the first frame;
//     false means the app could not start and the host exits;
//   - calls applicationDidEnterBackground() when the app leaves the screen
//     (minimised, focus lost, Android pause) and
//     applicationWillEnterForeground() when it comes back; the two alternate,
//     the host never sends the same one twice in a row;
//   - destroys the object when the app ends (window closed, director ended),
//     so the destructor is the place for a last save.
#include <string>
#include <vector>

namespace eng {

class Application {
public:
    virtual ~Application() = default;
    // Sets up the first scene; runs once, before the first frame.
    virtual bool applicationDidFinishLaunching() = 0;
    // The app left the screen: stop the frame loop, save, pause the music.
    virtual void applicationDidEnterBackground() = 0;
    // The app is back: restart the frame loop, resume the music.
    virtual void applicationWillEnterForeground() = 0;
    // The pictures (asset paths) the first screen shows. A host may decode
    // them on another thread while it makes its window, before launching
    // the app; nothing else is decoded ahead. Empty: none.
    virtual std::vector<std::string> startPictures() const { return {}; }
};

}  // namespace eng
