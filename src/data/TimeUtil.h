#pragma once
// Date texts and day counting for the daily reset.
//
// A date text is "%d-%d-%d %d:%d:%d": year, month (1-12), day, hour, minute,
// second, without leading zeros ("2016-3-7 9:5:0"). Only the part before the
// first blank takes part in day counting.
#include <string>

class TimeUtil {
public:
    // A parsed date; every field 0 until getDate fills it.
    struct d_date {
        int month = 0;
        int year = 0;
        int day = 0;
    };

    TimeUtil() = default;

    void setTime(const std::string& text) { _time = text; }
    const std::string& getTime() const { return _time; }
    // The current local date and time (through the engine's clock) as a date text.
    void setCurTime();
    // The current local date alone ("2016-3-7"): what day counting reads,
    // short enough to be held without allocating (the daily reset's check
    // runs on an idle screen).
    void setCurDate();

    // Gregorian rule: divisible by 4 and not by 100, or divisible by 400.
    static bool isLeapYear(int year);
    // Number of leap years y with first <= y <= last; 0 when first > last.
    static int isLeapYear(int first, int last);
    // Days in the month (28-31); -1 when year < 0 or month is outside 1-12.
    static int getDaysWithMonth(int year, int month);
    // As above for a parsed date; -1 without a date, 30 when its month is
    // outside 1-12.
    static int getDaysWithMonth(const d_date* date);
    // Parses the year-month-day part of a date text into date. A text of 6
    // characters or fewer, or no date, leaves date unchanged. A missing or
    // non-numeric field reads as 0.
    static void getDate(const std::string& text, d_date* date);
    // Calendar days from the date of text b to the date of text a: positive
    // when a is later, 0 on the same day. A text getDate cannot parse counts
    // as year 0, month 0, day 0, a date long past. Saturates at the int range.
    static int countDays(const std::string& a, const std::string& b);

private:
    std::string _time = "timeUtil";
};
