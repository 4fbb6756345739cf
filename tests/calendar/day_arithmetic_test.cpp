// Month lengths, weekdays, serial day numbers both ways and the two-character number text.
#include <gtest/gtest.h>

#include <optional>

#include <climits>
#include <string>

#include "calendar/day_arithmetic.h"

namespace hoshi {
namespace {

TEST(DayArithmetic, MonthLengths) {
    // The Gregorian leap rule and the lengths of the twelve months, as every wall calendar has
    // them.
    struct Row {
        const char* name;
        int year, month, days;
    };
    const Row rows[] = {
        {"January", 2002, 1, 31},
        {"February of a common year", 2002, 2, 28},
        {"March", 2002, 3, 31},
        {"April", 2002, 4, 30},
        {"May", 2002, 5, 31},
        {"June", 2002, 6, 30},
        {"July", 2002, 7, 31},
        {"August, second long month in a row", 2002, 8, 31},
        {"September", 2002, 9, 30},
        {"October", 2002, 10, 31},
        {"November", 2002, 11, 30},
        {"December", 2002, 12, 31},
        {"1900: century, not leap", 1900, 2, 28},
        {"2100: century, not leap", 2100, 2, 28},
        {"2000: fourth century, leap", 2000, 2, 29},
        {"2004: leap", 2004, 2, 29},
        {"year 1", 1, 2, 28},
        {"year 4", 4, 2, 29},
        {"last valid year 27967", 27967, 2, 28},
        {"27964 is leap", 27964, 2, 29},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(daysInMonth(row.year, row.month), row.days);
    }
}

TEST(DayArithmetic, WeekdayOfTheFirst) {
    // The first four are the worked examples of the weekday rule; the others are the month starts
    // the calendar screen is checked with (December 2002 on a Sunday, March 2003 on a Saturday,
    // February 2009 on a Sunday) and a few well-known dates.
    struct Row {
        const char* name;
        int year, month, day, weekday;
    };
    const Row rows[] = {
        {"1 December 2002, Sunday", 2002, 12, 1, 0},
        {"1 January 2000, Saturday", 2000, 1, 1, 6},
        {"1 January 1873, Wednesday", 1873, 1, 1, 3},
        {"1 January of year 1, Monday", 1, 1, 1, 1},
        {"1 March 2003, Saturday", 2003, 3, 1, 6},
        {"1 February 2009, Sunday", 2009, 2, 1, 0},
        {"1 March 2000, after a leap day, Wednesday", 2000, 3, 1, 3},
        {"1 March 1900, no leap day, Thursday", 1900, 3, 1, 4},
        {"29 February 2000, Tuesday", 2000, 2, 29, 2},
        {"31 December 1999, Friday", 1999, 12, 31, 5},
        {"1 September 1948, Wednesday", 1948, 9, 1, 3},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(weekdayOf(row.year, row.month, row.day), row.weekday);
    }
}

TEST(DayArithmetic, SerialExamplesBothWays) {
    // Julian Day Numbers less 1; the first two are the bases of the equinox formula.
    struct Row {
        const char* name;
        int year, month, day, serial;
    };
    const Row rows[] = {
        {"vernal base 21 March 1998", 1998, 3, 21, 2450893},
        {"autumnal base 23 September 1998", 1998, 9, 23, 2451079},
        {"1 January 2000", 2000, 1, 1, 2451544},
        {"leap day 2000", 2000, 2, 29, 2451603},
        {"1 March 2000", 2000, 3, 1, 2451604},
        {"1 January of year 1", 1, 1, 1, 1721425},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(serialFromDate(row.year, row.month, row.day), row.serial);
        int month = -1;
        int day = -1;
        EXPECT_EQ(dateFromSerial(row.serial, month, day), row.year);
        EXPECT_EQ(month, row.month);
        EXPECT_EQ(day, row.day);
    }
}

// Every day from 1 January of year 1 to 31 December 27967: the serial goes back to the same date,
// consecutive days have consecutive serials (across month, year and century ends), and the
// weekday agrees with the serial, since serial 0 fell on a Friday.
TEST(DayArithmetic, EveryDayOfTheValidYearsRoundTrips) {
    int expectedSerial = serialFromDate(1, 1, 1);
    int failures = 0;
    for (int year = 1; year <= 27967 && failures < 10; ++year) {
        for (int month = 1; month <= 12; ++month) {
            const int dim = daysInMonth(year, month);
            for (int day = 1; day <= dim; ++day) {
                const int serial = serialFromDate(year, month, day);
                int m = 0;
                int d = 0;
                const int y = dateFromSerial(serial, m, d);
                const bool ok = serial == expectedSerial && y == year && m == month && d == day &&
                                weekdayOf(year, month, day) == (serial + 2) % 7;
                if (!ok) {
                    ADD_FAILURE() << year << "-" << month << "-" << day << ": serial " << serial
                                  << " (expected " << expectedSerial << ") gives " << y << "-" << m
                                  << "-" << d << ", weekday " << weekdayOf(year, month, day);
                    ++failures;
                }
                expectedSerial = serial + 1;
            }
        }
    }
    // 27967 years of 365 days and the leap days among them.
    const int leapDays = 27967 / 4 - 27967 / 100 + 27967 / 400;
    EXPECT_EQ(expectedSerial - serialFromDate(1, 1, 1), 27967 * 365 + leapDays);
}

TEST(DayArithmetic, InvalidInputIsRejected) {
    struct DateRow {
        const char* name;
        int year, month, day;
    };
    const DateRow dates[] = {
        {"month 0", 2002, 0, 1},
        {"month 13", 2002, 13, 1},
        {"negative month", 2002, -1, 1},
        {"day 0", 2002, 1, 0},
        {"day 40", 2002, 1, 40},
        {"31 April", 2002, 4, 31},
        {"29 February of a common year", 2002, 2, 29},
        {"year 0", 0, 1, 1},
        {"negative year", -1, 1, 1},
        {"year 27968", 27968, 1, 1},
        {"year 30000", 30000, 1, 1},
        {"largest int year", INT_MAX, 1, 1},
        {"smallest int year", INT_MIN, 1, 1},
        {"largest int month", 2002, INT_MAX, 1},
        {"smallest int day", 2002, 1, INT_MIN},
    };
    for (const auto& row : dates) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(weekdayOf(row.year, row.month, row.day), -1);
        EXPECT_EQ(serialFromDate(row.year, row.month, row.day), -1);
    }

    struct MonthRow {
        const char* name;
        int year, month;
    };
    const MonthRow months[] = {
        {"month 0", 2002, 0},
        {"month 13", 2002, 13},
        {"year 0", 0, 2},
        {"year 30000", 30000, 2},
        {"smallest int", INT_MIN, INT_MIN},
        {"largest int", INT_MAX, INT_MAX},
    };
    for (const auto& row : months) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(daysInMonth(row.year, row.month), 0);
    }

    struct SerialRow {
        const char* name;
        int serial;
    };
    const SerialRow serials[] = {
        {"negative", -1},
        {"zero", 0},
        {"last day of year 0", 1721424},
        {"first day of year 27968", serialFromDate(27967, 12, 31) + 1},
        {"smallest int", INT_MIN},
        {"largest int", INT_MAX},
    };
    for (const auto& row : serials) {
        SCOPED_TRACE(row.name);
        int month = -1;
        int day = -1;
        EXPECT_EQ(dateFromSerial(row.serial, month, day), 0);
        EXPECT_EQ(month, 0);
        EXPECT_EQ(day, 0);
    }
}

TEST(DayArithmetic, ValidRangeEndsAreAccepted) {
    int month = 0;
    int day = 0;
    EXPECT_EQ(dateFromSerial(1721425, month, day), 1);
    EXPECT_EQ(month, 1);
    EXPECT_EQ(day, 1);
    // The year counted from 4800 years before year 0 reaches 32767 here, the largest 16-bit value.
    const int last = serialFromDate(27967, 12, 31);
    EXPECT_EQ(last, 1721425 + 27967 * 365 + 27967 / 4 - 27967 / 100 + 27967 / 400 - 1);
    EXPECT_EQ(dateFromSerial(last, month, day), 27967);
    EXPECT_EQ(month, 12);
    EXPECT_EQ(day, 31);
}

TEST(DayArithmetic, Pad2) {
    struct Row {
        const char* name;
        int n;
        const char* text;
    };
    const Row rows[] = {
        {"zero", 0, " 0"},
        {"one digit", 5, " 5"},
        {"nine", 9, " 9"},
        {"ten", 10, "10"},
        {"two digits", 12, "12"},
        {"ninety-nine", 99, "99"},
        {"hundred keeps the last two", 100, "00"},
        {"three digits", 123, "23"},
        {"negative one digit", -5, "-5"},
        {"negative two digits keep the digits", -12, "12"},
        {"largest 16-bit", 32767, "67"},
        {"smallest 16-bit", -32768, "68"},
        {"smallest int", INT_MIN, "48"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(pad2(row.n), row.text);
    }
    // The fill is the half-width space, never a zero or the three-byte full-width space.
    for (int n = 0; n <= 99; ++n) {
        SCOPED_TRACE(n);
        const std::string expected =
            n < 10 ? std::string(1, ' ') + char('0' + n) : std::to_string(n);
        EXPECT_EQ(pad2(n), expected);
    }
}

// The screens read the numbers back out of the moment texts and the texts the month arrows write.
TEST(DayArithmetic, TextNumberReadsPaddedTextsAndRejectsTheRest) {
    struct Row {
        const char* name;
        std::string text;
        std::optional<int> value;
    } rows[] = {
        {"padded day", " 5", 5},
        {"year", "2002", 2002},
        {"every pad2 form comes back", pad2(-5), -5},
        {"blanks around", "  12 ", 12},
        {"plus sign", "+7", 7},
        {"half rounds to even", "2.5", 2},
        {"empty", "", std::nullopt},
        {"blank only", "   ", std::nullopt},
        {"letters", "x", std::nullopt},
        {"trailing letters", "12abc", std::nullopt},
        {"sign alone", "-", std::nullopt},
        {"full-width digits", "１２", std::nullopt},
        {"not a number", "nan", std::nullopt},
        {"beyond a million", "99999999999999999999", std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(textNumber(row.text), row.value);
    }
}

}  // namespace
}  // namespace hoshi
