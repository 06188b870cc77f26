#pragma once
// Everything the board asks of the rest of the game, in one small
// interface: sounds, the platform bridge's advertisement, daily-task
// progress and the stored tool counters. The game's own implementation
// reaches the sound switchboard, the bridge, the installed task reporter and
// the settings store; a test or a tool can hand the board another.
namespace eng {
class Node;
}  // namespace eng

class BoardServices {
public:
    // Plays a sound effect once.
    virtual void playEffect(const char* path) = 0;
    // Asks the platform bridge for an advertisement.
    virtual void showAdvert(int code) = 0;
    // Daily-task progress: (kind, a, b) as the task counter takes them.
    virtual void reportTask(int kind, int a, int b) = 0;
    // The stored counters ("newHammerNum", ...).
    virtual int getInt(const char* key, int fallback) = 0;
    virtual void setInt(const char* key, int value) = 0;

protected:
    ~BoardServices() = default;
};

// Daily-task progress sink: (kind, a, b, board). The game screen installs
// its task counter here; without one, progress is simply not counted.
using BoardTaskReporter = void (*)(int type, int a, int b, eng::Node* board);

// The game's services. Task progress goes to the reporter installed with
// setReporter (none: not counted).
class GameBoardServices : public BoardServices {
public:
    static GameBoardServices& instance();
    void setReporter(BoardTaskReporter reporter) { _reporter = reporter; }
    void playEffect(const char* path) override;
    void showAdvert(int code) override;
    void reportTask(int kind, int a, int b) override;
    int getInt(const char* key, int fallback) override;
    void setInt(const char* key, int value) override;

private:
    BoardTaskReporter _reporter = nullptr;
};
