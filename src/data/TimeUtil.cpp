#include "data/TimeUtil.h"

#include <climits>
#include <cstdint>
#include <cstdio>

#include "engine/base/Clock.h"
#include "gex/Utils.h"

namespace {

int64_t floorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

// Leap years in (-inf, x] counted relative to a fixed origin; differences of
// it count leap years in a range.
int64_t leapIndex(int64_t x) {
    return floorDiv(x, 4) - floorDiv(x, 100) + floorDiv(x, 400);
}

const int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// Days from 0-1-1 to the given date, day 1 of month 1 of year 0 being day 1.
// Months beyond 12 count 30 days each, as getDaysWithMonth(d_date) gives.
int64_t dayNumber(const TimeUtil::d_date& d) {
    const int64_t y = d.year;
    int64_t days = 365 * y + (leapIndex(y - 1) - leapIndex(-1));
    const int64_t fullMonths = int64_t(d.month) - 1;
    for (int64_t k = 1; k <= fullMonths && k <= 12; ++k) {
        days += kMonthDays[k - 1];
        if (k == 2 && TimeUtil::isLeapYear(d.year)) days += 1;
    }
    if (fullMonths > 12) days += 30 * (fullMonths - 12);
    return days + d.day;
}

// The number at the start of text[begin, end), read as gex::str2int reads
// every number of the game's texts (0 when there is none).
int leadingInt(const std::string& text, size_t begin, size_t end) {
    if (begin >= end) return 0;
    return gex::str2int(text.substr(begin, end - begin));
}

}  // namespace

void TimeUtil::setCurTime() {
    const std::tm t = eng::Clock::get().localNow();
    char buf[96];
    std::snprintf(buf, sizeof buf, "%d-%d-%d %d:%d:%d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                  t.tm_hour, t.tm_min, t.tm_sec);
    _time = buf;
}

void TimeUtil::setCurDate() {
    const std::tm t = eng::Clock::get().localNow();
    char buf[48];
    std::snprintf(buf, sizeof buf, "%d-%d-%d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
    _time = buf;
}

bool TimeUtil::isLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int TimeUtil::isLeapYear(int first, int last) {
    if (first > last) return 0;
    return static_cast<int>(leapIndex(last) - leapIndex(int64_t(first) - 1));
}

int TimeUtil::getDaysWithMonth(int year, int month) {
    if (year < 0 || month < 1 || month > 12) return -1;
    if (month == 2 && isLeapYear(year)) return 29;
    return kMonthDays[month - 1];
}

int TimeUtil::getDaysWithMonth(const d_date* date) {
    if (date == nullptr) return -1;
    if (date->month < 1 || date->month > 12) return 30;
    return getDaysWithMonth(date->year, date->month);
}

void TimeUtil::getDate(const std::string& text, d_date* date) {
    if (date == nullptr || text.size() <= 6) return;
    size_t end = text.find(' ');
    if (end == std::string::npos) end = text.size();
    const size_t dash1 = text.find('-');
    const size_t dash2 = dash1 == std::string::npos ? std::string::npos : text.find('-', dash1 + 1);

    date->year = leadingInt(text, 0, dash1 == std::string::npos ? end : dash1);
    date->month = dash1 == std::string::npos
                      ? 0
                      : leadingInt(text, dash1 + 1, dash2 == std::string::npos ? end : dash2);
    date->day = dash2 == std::string::npos ? 0 : leadingInt(text, dash2 + 1, end);
}

int TimeUtil::countDays(const std::string& a, const std::string& b) {
    d_date da, db;
    getDate(a, &da);
    getDate(b, &db);
    const int64_t diff = dayNumber(da) - dayNumber(db);
    if (diff > INT_MAX) return INT_MAX;
    if (diff < INT_MIN) return INT_MIN;
    return static_cast<int>(diff);
}
