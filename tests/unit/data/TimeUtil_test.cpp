/*
 * Checks how date texts of the form year-month-day hour:minute:second are written, read and
 * subtracted. setCurTime and setCurDate write them from the engine clock, getDate reads the date
 * part into a d_date, and countDays gives the first text's day minus the second's. The clock is
 * replaced by a manual one, so the written text does not depend on when the test runs. Worked
 * examples are backed by random pairs compared with the C library's calendar.
 */
#include "data/TimeUtil.h"

#include <gtest/gtest.h>

#include <ctime>
#include <random>
#include <string>

#include "engine/base/Clock.h"

namespace {

// to_string writes no leading zeros, which is the form setCurTime gives: 2016, 3, 7 becomes
// "2016-3-7 12:0:0".
std::string dateText(int y, int m, int d, int hh = 12, int mm = 0, int ss = 0) {
    return std::to_string(y) + "-" + std::to_string(m) + "-" + std::to_string(d) + " " +
           std::to_string(hh) + ":" + std::to_string(mm) + ":" + std::to_string(ss);
}

// The C library's own calendar: UTC seconds of a civil date at noon.
long long civilSeconds(int y, int m, int d) {
    std::tm t{};
    t.tm_year = y - 1900;
    t.tm_mon = m - 1;
    t.tm_mday = d;
    t.tm_hour = 12;
    // timegm takes the fields as UTC, unlike mktime, so no daylight-saving change makes a day 23
    // or 25 hours long.
    return static_cast<long long>(timegm(&t));
}

}  // namespace

TEST(TimeUtil, StartsWithItsPlaceholderText) {
    TimeUtil t;
    EXPECT_EQ(t.getTime(), "timeUtil");
    t.setTime("2016-3-7 9:5:0");
    EXPECT_EQ(t.getTime(), "2016-3-7 9:5:0");
    TimeUtil::d_date d;
    EXPECT_EQ(d.year, 0);
    EXPECT_EQ(d.month, 0);
    EXPECT_EQ(d.day, 0);
}

TEST(TimeUtil, SetCurTimeFormatsTheEngineClockWithoutLeadingZeros) {
    // 2016-03-07 09:05:00 local time, whatever the zone of the test machine.
    std::tm local{};
    // tm counts years from 1900 and months from 0, so 116 and 2 mean March 2016.
    local.tm_year = 116;
    local.tm_mon = 2;
    local.tm_mday = 7;
    local.tm_hour = 9;
    local.tm_min = 5;
    // -1 lets mktime find out whether daylight saving applied; a wrong fixed value could move the
    // hour.
    local.tm_isdst = -1;
    // mktime gives seconds and the clock takes milliseconds. The cast comes before the
    // multiplication so that it is done in 64 bits. The clock must be in place before setCurTime
    // reads the time.
    eng::ManualClock clock(static_cast<int64_t>(mktime(&local)) * 1000);
    eng::ScopedClock scoped(clock);
    TimeUtil t;
    t.setCurTime();
    EXPECT_EQ(t.getTime(), "2016-3-7 9:5:0");
    // The date alone counts the same days as the whole text.
    TimeUtil day;
    day.setCurDate();
    EXPECT_EQ(day.getTime(), "2016-3-7");
    EXPECT_EQ(TimeUtil::countDays(day.getTime(), t.getTime()), 0);
    EXPECT_EQ(TimeUtil::countDays(day.getTime(), "2016-3-6 23:59:59"), 1);
}

TEST(TimeUtil, LeapYears) {
    EXPECT_TRUE(TimeUtil::isLeapYear(2000));
    EXPECT_TRUE(TimeUtil::isLeapYear(2016));
    EXPECT_FALSE(TimeUtil::isLeapYear(1900));
    EXPECT_FALSE(TimeUtil::isLeapYear(2015));
    // With two years it counts the leap years between them, both ends included. For 1 to 400 that
    // is 100 - 4 + 1 = 97, and a start after the end gives 0.
    EXPECT_EQ(TimeUtil::isLeapYear(2013, 2016), 1);
    EXPECT_EQ(TimeUtil::isLeapYear(2016, 2016), 1);
    EXPECT_EQ(TimeUtil::isLeapYear(1896, 1904), 2);  // 1900 is not one
    EXPECT_EQ(TimeUtil::isLeapYear(1, 400), 97);
    EXPECT_EQ(TimeUtil::isLeapYear(2017, 2013), 0);
}

TEST(TimeUtil, DaysWithMonth) {
    struct Case {
        int year, month, days;
    };
    const Case cases[] = {{2000, 2, 29}, {1900, 2, 28}, {2016, 2, 29},  {2015, 2, 28},
                          {2015, 4, 30}, {2015, 1, 31}, {2015, 12, 31}, {2015, 13, -1},
                          {2015, 0, -1}, {-1, 5, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(TimeUtil::getDaysWithMonth(c.year, c.month), c.days) << c.year << "-" << c.month;

    EXPECT_EQ(TimeUtil::getDaysWithMonth(nullptr), -1);
    TimeUtil::d_date d;
    d.year = 2016;
    d.month = 2;
    EXPECT_EQ(TimeUtil::getDaysWithMonth(&d), 29);
    d.month = 14;
    EXPECT_EQ(TimeUtil::getDaysWithMonth(&d), 30);
}

TEST(TimeUtil, GetDateReadsTheYearMonthDayPart) {
    TimeUtil::d_date d;
    TimeUtil::getDate("2016-3-7 9:5:0", &d);
    EXPECT_EQ(d.year, 2016);
    EXPECT_EQ(d.month, 3);
    EXPECT_EQ(d.day, 7);

    TimeUtil::getDate("2015-12-31", &d);  // no time part
    EXPECT_EQ(d.year, 2015);
    EXPECT_EQ(d.month, 12);
    EXPECT_EQ(d.day, 31);

    TimeUtil::getDate("123456", &d);  // 6 characters: unchanged
    TimeUtil::getDate("", &d);
    EXPECT_EQ(d.year, 2015);
    TimeUtil::getDate("2016-3-7", nullptr);  // no date: nothing to do, no crash

    // Long enough to be read, unlike the texts above, but without numbers, so the fields become 0
    // instead of keeping 2015-12-31.
    TimeUtil::getDate("garbage text", &d);
    EXPECT_EQ(d.year, 0);
    EXPECT_EQ(d.month, 0);
    EXPECT_EQ(d.day, 0);

    TimeUtil::getDate("99999999999-1-1 0:0:0", &d);  // saturates instead of overflowing
    EXPECT_EQ(d.year, 2147483647);
}

TEST(TimeUtil, CountDaysExamples) {
    struct Case {
        const char* a;
        const char* b;
        int days;
    };
    // From 28 February to 1 March is 2 days in the leap year 2016 and 1 in 2015. The last case is
    // 11 * 365 days, 3 leap days and the 356 days from 1 January to 23 December: 4374.
    const Case cases[] = {
        {"2016-1-1 0:0:0", "2015-12-31 23:59:59", 1}, {"2016-3-1 0:0:0", "2016-2-28 0:0:0", 2},
        {"2015-3-1 0:0:0", "2015-2-28 0:0:0", 1},     {"2015-5-1 0:0:0", "2015-4-30 0:0:0", 1},
        {"2016-3-7 0:0:1", "2016-3-7 23:59:59", 0},  // time of day does not count
        {"2015-12-31 12:0:0", "2016-1-1 12:0:0", -1}, {"2026-12-23 5:0:0", "2015-1-1 12:0:0", 4374},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TimeUtil::countDays(c.a, c.b), c.days) << c.a << " - " << c.b;
}

TEST(TimeUtil, AnUnparsableTextIsLongPast) {
    // A text that cannot be read counts as a day before 1-1-1, so the distance to 2015 is over
    // 2000 years and the result is positive, as for a very old date.
    EXPECT_GT(TimeUtil::countDays("2015-1-1 12:0:0", "short"), 365 * 2000);
    EXPECT_GT(TimeUtil::countDays("2015-1-1 12:0:0", ""), 0);
    EXPECT_LT(TimeUtil::countDays("", "1-1-1 0:0:0"), 0);
    // Extreme numbers saturate rather than overflow.
    EXPECT_EQ(TimeUtil::countDays("2147483647-99999-99999 0:0:0", "-2147483648-1-1 0:0:0"),
              2147483647);
}

TEST(TimeUtil, CountDaysAgreesWithTheCLibraryCalendar) {
    std::mt19937 rng(2024);
    std::uniform_int_distribution<int> year(1, 9999), month(1, 12);
    for (int i = 0; i < 20000; ++i) {
        // Odd rounds draw a second year and even rounds reuse the first, so spans within one year
        // are tested as often as long ones.
        const int y1 = year(rng), m1 = month(rng), y2 = i % 2 ? year(rng) : y1, m2 = month(rng);
        // The day stays within the month's real length, because timegm would roll 31 April over
        // into May.
        const int d1 = 1 + int(rng() % TimeUtil::getDaysWithMonth(y1, m1));
        const int d2 = 1 + int(rng() % TimeUtil::getDaysWithMonth(y2, m2));
        // Both dates are taken at noon, so the difference is a whole number of days and the
        // division is exact, for negative spans too.
        const long long expected = (civilSeconds(y1, m1, d1) - civilSeconds(y2, m2, d2)) / 86400;
        // The first text has the latest time of day and the second the earliest, so a time leaking
        // into the count would show.
        ASSERT_EQ(
            TimeUtil::countDays(dateText(y1, m1, d1, 23, 59, 59), dateText(y2, m2, d2, 0, 0, 0)),
            expected)
            << dateText(y1, m1, d1) << " vs " << dateText(y2, m2, d2);
    }
}
