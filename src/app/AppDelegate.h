#pragma once
// The game's application object, the same on every host: it sets up the
// director, loads the configuration, sounds and saved player state, shows
// the main menu, and saves whenever the app may be about to die.
#include "engine/platform/Application.h"

class AppDelegate : public eng::Application {
public:
    AppDelegate() = default;
    // Saves the player state (the app is ending).
    ~AppDelegate() override;
    AppDelegate(const AppDelegate&) = delete;
    AppDelegate& operator=(const AppDelegate&) = delete;

    // Director set-up, configuration, sounds, the saved state, the menu. True.
    bool applicationDidFinishLaunching() override;
    // Stops the frame loop, saves, pauses the music.
    void applicationDidEnterBackground() override;
    // Restarts the frame loop and resumes the music (if the music switch is on).
    void applicationWillEnterForeground() override;
    // The menu's: the tile sheet (it holds the buttons and fonts) and its background.
    std::vector<std::string> startPictures() const override;

    // Puts every process-wide cache and singleton the game uses back to what
    // a new process starts with, so a process that launches the app more
    // than once (tests, benchmarks) carries nothing over but the settings.
    static void resetProcessState();

    // Design area every screen is laid out in.
    static constexpr float kDesignWidth = 480;
    static constexpr float kDesignHeight = 800;

private:
    // Saves happen only once the stored state was read: saving the start
    // values of a launch that never ran would overwrite the player's record.
    bool _launched = false;
};
