// Gregorian day arithmetic on whole numbers: leap years, month lengths, weekdays and serial days.
#include "calendar/day_arithmetic.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "base/rounding.h"

namespace hoshi {

namespace {

// The years in which a date and its serial convert both ways exactly; dateFromSerial keeps the year
// counted from 4800 years before year 0 in 16 bits, and 27967 + 4800 is the largest such number.
constexpr int kFirstYear = 1;
constexpr int kLastYear = 27967;

// The serial of a date is its Julian Day Number less 1; this offset moves the count of days from
// a start 4800 years before year 0 onto that scale.
constexpr int kSerialOffset = 31740;

constexpr int leap(int year) {
    return (year % 400 == 0 ? 1 : 0) - (year % 100 == 0 ? 1 : 0) + (year % 4 == 0 ? 1 : 0);
}

// k = |m - 7.5| + 0.5 is 7..1 for January to July and 1..5 for August to December; odd k marks a
// long month. Doubling everything keeps the halves in whole numbers.
constexpr int monthK(int month) {
    const int twice = 2 * month - 15;
    return ((twice < 0 ? -twice : twice) + 1) / 2;
}

// Month length without any check of its arguments, for the callers below that have checked them
// already and for the walk of dateFromSerial, whose year runs 4800 ahead of the true one.
constexpr int monthLength(int year, int month) {
    return 30 + monthK(month) % 2 - (month == 2 ? 2 - leap(year) : 0);
}

constexpr int yearLength(int year) {
    return 365 + leap(year);
}

// The days of the years 1 to y of whichever count of years y belongs to.
constexpr int daysThroughYear(int y) {
    return 365 * y + y / 4 - y / 100 + y / 400;
}

bool validYear(int year) {
    return year >= kFirstYear && year <= kLastYear;
}
bool validMonth(int month) {
    return month >= 1 && month <= 12;
}
bool validDate(int year, int month, int day) {
    return validYear(year) && validMonth(month) && day >= 1 && day <= monthLength(year, month);
}

constexpr int uncheckedSerial(int year, int month, int day) {
    const int b = year + 4799;
    int s = daysThroughYear(b);
    for (int i = 1; i < month; ++i) s += monthLength(year, i);
    return s + day - kSerialOffset;
}

constexpr int kFirstSerial = uncheckedSerial(kFirstYear, 1, 1);
constexpr int kLastSerial = uncheckedSerial(kLastYear, 12, 31);

}  // namespace

int weekdayOf(int year, int month, int day) {
    if (!validDate(year, month, day)) return -1;
    // Only each month's length modulo 7 matters, so the lengths less 28 are summed.
    int c = 0;
    for (int i = 1; i < month; ++i) c += monthK(i) % 2 + 2 - (i == 2 ? 2 - leap(year) : 0);
    const int e = year - 1;
    return (c + e + e / 4 - e / 100 + e / 400 + day) % 7;
}

int daysInMonth(int year, int month) {
    if (!validYear(year) || !validMonth(month)) return 0;
    return monthLength(year, month);
}

int serialFromDate(int year, int month, int day) {
    if (!validDate(year, month, day)) return -1;
    return uncheckedSerial(year, month, day);
}

int dateFromSerial(int serial, int& month, int& day) {
    if (serial < kFirstSerial || serial > kLastSerial) {
        month = 0;
        day = 0;
        return 0;
    }
    const int a = serial + kSerialOffset;
    // No year has more than 366 days, so this year is never later than the true one; the day
    // number within it may run past its end and is walked forward below. Both are 16-bit numbers,
    // which is what limits the exact range to kLastYear.
    auto y = static_cast<std::int16_t>(a / 366);
    const int c = y - 1;
    auto d = static_cast<std::int16_t>(a - daysThroughYear(c));
    // Whole years are stepped over first, as many at once as certainly lie behind the day (no year
    // is longer than 366 days). That is the month walk taken a year at a time; it lands on the same
    // date in a handful of steps instead of several hundred.
    for (;;) {
        const int years = (d - 1) / 366;
        int skipped = 0;
        if (years > 0) {
            skipped = daysThroughYear(y + years - 1) - daysThroughYear(y - 1);
        } else if (d > yearLength(y)) {
            skipped = yearLength(y);  // the 366th day of a common year
        } else {
            break;
        }
        d = static_cast<std::int16_t>(d - skipped);
        y = static_cast<std::int16_t>(y + (years > 0 ? years : 1));
    }
    // The day now lies within year y, so the walk of the months ends by December.
    int m = 1;
    while (monthLength(y, m) < d) {
        d = static_cast<std::int16_t>(d - monthLength(y, m));
        ++m;
    }
    month = m;
    day = d;
    return y - 4800;
}

std::string pad2(int n) {
    const std::string s = "   " + std::to_string(n);
    return s.substr(s.size() - 2);
}

std::optional<int> textNumber(const std::string& text) {
    std::string_view s = text;
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);  // from_chars takes only a minus
    if (s.empty()) return std::nullopt;
    double value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(value) ||
        std::fabs(value) > 1e6) {
        return std::nullopt;
    }
    return roundEven(value);
}

}  // namespace hoshi
