#pragma once
// The game's sound shortcuts: the fixed preloads and the background music.

class Audio {
public:
    // The singleton, created on first use.
    static Audio* getInstance();

    // Preloads the background music and the fixed effects (once, at launch).
    void prepare();
    // Starts the background music, looping. The menu and the game both call
    // it; the same file is not restarted.
    void playBGM();

private:
    Audio() = default;
};
