#pragma once
#include <cstdint>
#include <ctime>

namespace eng {

// The wall clock, behind one replaceable object so tests can set "now".
// Everything in the game that asks for the time goes through Clock::get().
class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since the epoch, as time() gives them.
    virtual std::time_t now() const = 0;
    // Milliseconds since the epoch.
    virtual int64_t nowMillis() const = 0;
    // Local calendar time of now() (as localtime_r gives it).
    virtual std::tm localNow() const;

    // The clock in use; the system clock unless a test installed another.
    static Clock& get();
    // Installs clock (not owned; nullptr restores the system clock).
    static void set(Clock* clock);
};

// The real clock.
class SystemClock : public Clock {
public:
    std::time_t now() const override;
    int64_t nowMillis() const override;
};

// A clock that stands still until told to move; for tests and replays.
// Local time is computed with the process's time zone from the set value.
class ManualClock : public Clock {
public:
    explicit ManualClock(int64_t millis = 0) : _millis(millis) {}
    std::time_t now() const override { return static_cast<std::time_t>(_millis / 1000); }
    int64_t nowMillis() const override { return _millis; }
    void setMillis(int64_t millis) { _millis = millis; }
    void advanceMillis(int64_t delta) { _millis += delta; }
    void advanceSeconds(double s) { _millis += static_cast<int64_t>(s * 1000.0); }

private:
    int64_t _millis;
};

// Installs a clock for the lifetime of the guard (tests).
class ScopedClock {
public:
    explicit ScopedClock(Clock& c) { Clock::set(&c); }
    ~ScopedClock() { Clock::set(nullptr); }
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;
};

}  // namespace eng
