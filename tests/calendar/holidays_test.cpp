// Public holidays month by month, the computed equinoxes, and what lies outside the rules.
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <string>
#include <utility>

#include "calendar/day_arithmetic.h"
#include "calendar/holidays.h"

namespace hoshi {
namespace {

TEST(Equinox, DaysOfTheWorkedYears) {
    // The equinox days that the formula is known to give, both equinoxes of each year.
    struct Row {
        const char* name;
        int year, vernalDay, autumnalDay;
    };
    const Row rows[] = {
        {"1998, the base year", 1998, 21, 23},
        {"2002", 2002, 21, 23},
        {"2009", 2009, 20, 23},
        {"2012", 2012, 20, 22},
        {"2016", 2016, 20, 22},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        int month = 0;
        int day = 0;
        EXPECT_EQ(equinoxDay(row.year, 0, month, day), "春分");
        EXPECT_EQ(month, 3);
        EXPECT_EQ(day, row.vernalDay);
        month = day = 0;
        EXPECT_EQ(equinoxDay(row.year, 360, month, day), "春分");
        EXPECT_EQ(month, 3);
        EXPECT_EQ(day, row.vernalDay);
        month = day = 0;
        EXPECT_EQ(equinoxDay(row.year, 180, month, day), "秋分");
        EXPECT_EQ(month, 9);
        EXPECT_EQ(day, row.autumnalDay);
        // The holiday list places its equinox holiday on the same days.
        EXPECT_EQ(holidayName(row.year, 3, row.vernalDay), "春分の日");
        EXPECT_EQ(holidayName(row.year, 9, row.autumnalDay), "秋分の日");
    }
}

TEST(Equinox, StaysInItsMonthAtTheEndsOfTheValidYears) {
    // The linear formula drifts from the calendar by a few days over the millennia; the serial
    // must still convert back, which it would not if it left the valid range.
    for (const int year : {1, 1948, 27967}) {
        SCOPED_TRACE(year);
        int month = 0;
        int day = 0;
        EXPECT_EQ(equinoxDay(year, 0, month, day), "春分");
        EXPECT_EQ(month, 3);
        EXPECT_GE(day, 10);
        EXPECT_LE(day, 31);
        EXPECT_EQ(equinoxDay(year, 180, month, day), "秋分");
        EXPECT_EQ(month, 9);
        EXPECT_GE(day, 10);
        EXPECT_LE(day, 30);
    }
}

TEST(Equinox, InvalidYearOrAngleIsRejected) {
    struct Row {
        const char* name;
        int year, angle;
    };
    const Row rows[] = {
        {"year 0", 0, 0},
        {"year 30000", 30000, 180},
        {"largest int year", INT_MAX, 0},
        {"smallest int year", INT_MIN, 180},
        {"angle 90", 2009, 90},
        {"angle 270", 2009, 270},
        {"angle -180", 2009, -180},
        {"angle 540", 2009, 540},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        int month = -1;
        int day = -1;
        EXPECT_EQ(equinoxDay(row.year, row.angle, month, day), "");
        EXPECT_EQ(month, 0);
        EXPECT_EQ(day, 0);
    }
}

TEST(Holidays, RuleChangesAndCollisions) {
    // Each row is a date at which a rule begins, moves or collides with another. Weekdays and
    // substitute days follow from the calendar of the year; the names are the rules' own.
    struct Row {
        const char* name;
        int year, month, day;
        const char* holiday;
    };
    const Row rows[] = {
        // The equinox and the Monday rules of September.
        {"2009 third Monday of September", 2009, 9, 21, "敬老の日"},
        {"2009 day between two holidays", 2009, 9, 22, "国民の休日"},
        {"2009 autumnal equinox", 2009, 9, 23, "秋分の日"},
        {"2015 day between two holidays", 2015, 9, 22, "国民の休日"},
        {"2006 equinox five days after 敬老の日", 2006, 9, 20, ""},
        // Coming of age and sports days move to Mondays in 2000.
        {"15 January 1999", 1999, 1, 15, "成人の日"},
        {"15 January 2000 no longer", 2000, 1, 15, ""},
        {"second Monday of January 2000", 2000, 1, 10, "成人の日"},
        {"10 October 1999", 1999, 10, 10, "体育の日"},
        {"second Monday of October 2000", 2000, 10, 9, "体育の日"},
        {"10 October 2000 no longer", 2000, 10, 10, ""},
        {"January 2001 begins on a Monday", 2001, 1, 8, "成人の日"},
        {"October 2001 begins on a Monday", 2001, 10, 8, "体育の日"},
        {"the Monday a week later is none", 2001, 10, 15, ""},
        // Marine day begins in 1996 and moves to the third Monday in 2003.
        {"20 July 1995, before marine day", 1995, 7, 20, ""},
        {"20 July 1996, first marine day", 1996, 7, 20, "海の日"},
        {"20 July 2002", 2002, 7, 20, "海の日"},
        {"20 July 2003 no longer", 2003, 7, 20, ""},
        {"third Monday of July 2003", 2003, 7, 21, "海の日"},
        {"15 September 2002, last fixed 敬老の日", 2002, 9, 15, "敬老の日"},
        {"third Monday of September 2003", 2003, 9, 15, "敬老の日"},
        {"16 September 2003 is a Tuesday", 2003, 9, 16, ""},
        // The rules compared with the month key 196607.
        {"15 September 1965", 1965, 9, 15, ""},
        {"15 September 1966", 1966, 9, 15, "敬老の日"},
        {"10 October 1965", 1965, 10, 10, ""},
        {"10 October 1966", 1966, 10, 10, "体育の日"},
        {"11 February 1966", 1966, 2, 11, ""},
        {"11 February 1967", 1967, 2, 11, "建国記念日"},
        // Substitute holidays begin in April 1973.
        {"29 April 1973, a Sunday", 1973, 4, 29, "天皇誕生日"},
        {"30 April 1973", 1973, 4, 30, "振替休日"},
        {"12 February 1973, before substitutes", 1973, 2, 12, ""},
        {"16 September 1991 after a Sunday 15th", 1991, 9, 16, "振替休日"},
        {"2 January 2006 after a Sunday New Year", 2006, 1, 2, "振替休日"},
        // The emperor's birthday and the greenery day.
        {"29 April 1988", 1988, 4, 29, "天皇誕生日"},
        {"29 April 1989", 1989, 4, 29, "みどりの日"},
        {"29 April 2007", 2007, 4, 29, "みどりの日"},
        {"23 December 1988", 1988, 12, 23, ""},
        {"23 December 1989", 1989, 12, 23, "天皇誕生日"},
        // The day between 憲法記念日 and こどもの日, and the lowest slot winning a day.
        {"4 May 1985", 1985, 5, 4, ""},
        {"4 May 1986", 1986, 5, 4, "国民の休日"},
        {"4 May 2009 named by its rule, not as a substitute", 2009, 5, 4, "国民の休日"},
        {"6 May 2009, no substitute left over", 2009, 5, 6, ""},
        // The first months of the holiday law.
        {"23 September 1948", 1948, 9, 23, "秋分の日"},
        {"3 November 1948", 1948, 11, 3, "文化の日"},
        {"23 November 1948", 1948, 11, 23, "勤労感謝の日"},
        {"1 January 1949", 1949, 1, 1, "元日"},
        {"21 March 1948, before the law", 1948, 3, 21, ""},
        {"29 April 1948, before the law", 1948, 4, 29, ""},
        {"1 January of year 1", 1, 1, 1, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(holidayName(row.year, row.month, row.day), row.holiday);
    }
}

// Every holiday of a few whole years, written out from the calendars of those years; every other
// day of the year must give the empty text. 1985 has three substitutes, 2006 one after New Year,
// 2009 and 2015 a Sunday 憲法記念日 whose substitute falls on 国民の休日 and a September
// citizens' holiday.
TEST(Holidays, WholeYears) {
    using Day = std::pair<int, int>;  // month, day
    struct Year {
        int year;
        std::map<Day, std::string> holidays;
    };
    const Year years[] = {
        {1985,
         {{{1, 1}, "元日"},
          {{1, 15}, "成人の日"},
          {{2, 11}, "建国記念日"},
          {{3, 21}, "春分の日"},
          {{4, 29}, "天皇誕生日"},
          {{5, 3}, "憲法記念日"},
          {{5, 5}, "こどもの日"},
          {{5, 6}, "振替休日"},
          {{9, 15}, "敬老の日"},
          {{9, 16}, "振替休日"},
          {{9, 23}, "秋分の日"},
          {{10, 10}, "体育の日"},
          {{11, 3}, "文化の日"},
          {{11, 4}, "振替休日"},
          {{11, 23}, "勤労感謝の日"}}},
        {2006,
         {{{1, 1}, "元日"},
          {{1, 2}, "振替休日"},
          {{1, 9}, "成人の日"},
          {{2, 11}, "建国記念日"},
          {{3, 21}, "春分の日"},
          {{4, 29}, "みどりの日"},
          {{5, 3}, "憲法記念日"},
          {{5, 4}, "国民の休日"},
          {{5, 5}, "こどもの日"},
          {{7, 17}, "海の日"},
          {{9, 18}, "敬老の日"},
          {{9, 23}, "秋分の日"},
          {{10, 9}, "体育の日"},
          {{11, 3}, "文化の日"},
          {{11, 23}, "勤労感謝の日"},
          {{12, 23}, "天皇誕生日"}}},
        {2009,
         {{{1, 1}, "元日"},
          {{1, 12}, "成人の日"},
          {{2, 11}, "建国記念日"},
          {{3, 20}, "春分の日"},
          {{4, 29}, "みどりの日"},
          {{5, 3}, "憲法記念日"},
          {{5, 4}, "国民の休日"},
          {{5, 5}, "こどもの日"},
          {{7, 20}, "海の日"},
          {{9, 21}, "敬老の日"},
          {{9, 22}, "国民の休日"},
          {{9, 23}, "秋分の日"},
          {{10, 12}, "体育の日"},
          {{11, 3}, "文化の日"},
          {{11, 23}, "勤労感謝の日"},
          {{12, 23}, "天皇誕生日"}}},
        {2015,
         {{{1, 1}, "元日"},
          {{1, 12}, "成人の日"},
          {{2, 11}, "建国記念日"},
          {{3, 21}, "春分の日"},
          {{4, 29}, "みどりの日"},
          {{5, 3}, "憲法記念日"},
          {{5, 4}, "国民の休日"},
          {{5, 5}, "こどもの日"},
          {{7, 20}, "海の日"},
          {{9, 21}, "敬老の日"},
          {{9, 22}, "国民の休日"},
          {{9, 23}, "秋分の日"},
          {{10, 12}, "体育の日"},
          {{11, 3}, "文化の日"},
          {{11, 23}, "勤労感謝の日"},
          {{12, 23}, "天皇誕生日"}}},
    };
    for (const auto& y : years) {
        for (int month = 1; month <= 12; ++month) {
            for (int day = 1; day <= daysInMonth(y.year, month); ++day) {
                const auto it = y.holidays.find({month, day});
                const std::string expected = it == y.holidays.end() ? "" : it->second;
                EXPECT_EQ(holidayName(y.year, month, day), expected)
                    << y.year << "-" << month << "-" << day;
            }
        }
    }
}

TEST(Holidays, NothingBeforeSeptember1948) {
    for (int year : {1, 1947, 1948}) {
        const int lastMonth = year == 1948 ? 8 : 12;
        for (int month = 1; month <= lastMonth; ++month) {
            for (int day = 1; day <= daysInMonth(year, month); ++day) {
                EXPECT_EQ(holidayName(year, month, day), "") << year << "-" << month << "-" << day;
            }
        }
    }
}

// The calendar screen asks for all 42 day cells of a month, those before the first and after the
// last included, and June and August never have a holiday.
TEST(Holidays, NoNameOutsideTheMonthOrInJuneAndAugust) {
    for (int year = 1948; year <= 2200; ++year) {
        for (int month = 1; month <= 12; ++month) {
            const int w = weekdayOf(year, month, 1) + 1;
            const int dim = daysInMonth(year, month);
            for (int i = 18; i <= 59; ++i) {
                const int dd = (i - 16) - w;
                if (dd >= 1 && dd <= dim && month != 6 && month != 8) continue;
                EXPECT_EQ(holidayName(year, month, dd), "")
                    << year << "-" << month << " cell " << dd;
            }
        }
    }
}

TEST(Holidays, InvalidDatesGiveNoName) {
    struct Row {
        const char* name;
        int year, month, day;
    };
    const Row rows[] = {
        {"month 0", 2009, 0, 1},
        {"month 13", 2009, 13, 1},
        {"smallest int month", 2009, INT_MIN, 1},
        {"day 0 of January", 2009, 1, 0},
        {"day 40 of May", 2009, 5, 40},
        {"31 April", 2009, 4, 31},
        {"largest int day", 2009, 11, INT_MAX},
        {"year 0", 0, 1, 1},
        {"year 30000", 30000, 1, 1},
        {"year 30000 in September", 30000, 9, 23},
        {"largest int year", INT_MAX, 11, 3},
        {"smallest int year", INT_MIN, 11, 3},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(holidayName(row.year, row.month, row.day), "");
    }
    // The last valid year still has its holidays, equinoxes included.
    EXPECT_EQ(holidayName(27967, 11, 3), "文化の日");
    int month = 0;
    int day = 0;
    equinoxDay(27967, 180, month, day);
    EXPECT_EQ(holidayName(27967, 9, day), "秋分の日");
}

}  // namespace
}  // namespace hoshi
