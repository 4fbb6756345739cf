// The ten texts of a moment, in the padding and Japanese names that every screen shows.
#include <gtest/gtest.h>

#include <string>

#include "calendar/moment_texts.h"

namespace hoshi {
namespace {

LocalTime moment(int year, int month, int day, int hour, int minute, int second, int weekday) {
    LocalTime t;
    t.year = year;
    t.month = month;
    t.day = day;
    t.hour = hour;
    t.minute = minute;
    t.second = second;
    t.weekday = weekday;
    return t;
}

TEST(MomentTexts, AllTenOfOneMoment) {
    // Thursday 5 December 2002, 14:05:09: the worked example of the ten texts.
    const LocalTime t = moment(2002, 12, 5, 14, 5, 9, 5);
    const char* const expected[10] = {"2002", "12", " 5", "14",   " 5",
                                      " 9",   "14", "木", "午後", " 2"};
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(momentText(i, t), expected[i]);
    }
}

TEST(MomentTexts, EdgesOfTheDayTheWeekAndTheEra) {
    struct Row {
        const char* name;
        LocalTime time;
        int index;
        const char* text;
    };
    const LocalTime midnight = moment(2002, 12, 5, 0, 0, 0, 5);
    const LocalTime noon = moment(2002, 12, 5, 12, 30, 0, 5);
    const LocalTime last = moment(2002, 12, 31, 23, 59, 59, 3);
    const Row rows[] = {
        {"midnight hour", midnight, 3, " 0"},
        {"midnight is morning", midnight, 8, "午前"},
        {"midnight on the 12-hour dial", midnight, 9, " 0"},
        {"11 o'clock is still morning", moment(2002, 12, 5, 11, 0, 0, 5), 8, "午前"},
        {"noon hour", noon, 3, "12"},
        {"noon is afternoon", noon, 8, "午後"},
        {"noon on the 12-hour dial never reads 12", noon, 9, " 0"},
        {"half past noon, minutes", noon, 4, "30"},
        {"last second: hour", last, 3, "23"},
        {"last second: 12-hour hour", last, 9, "11"},
        {"last second: second", last, 5, "59"},
        {"last second: minute", last, 4, "59"},
        {"last second: day", last, 2, "31"},
        {"January pads the month", moment(2003, 1, 1, 0, 0, 0, 4), 1, " 1"},
        {"Sunday", moment(2002, 12, 1, 9, 0, 0, 1), 7, "日"},
        {"Monday", moment(2002, 12, 2, 9, 0, 0, 2), 7, "月"},
        {"Saturday", moment(2002, 12, 7, 9, 0, 0, 7), 7, "土"},
        {"first year of 平成", moment(1989, 1, 8, 0, 0, 0, 1), 6, " 1"},
        {"平成 31", moment(2019, 4, 30, 0, 0, 0, 3), 6, "31"},
        {"no later era: 2030 is 平成 42", moment(2030, 1, 1, 0, 0, 0, 3), 6, "42"},
        {"1988 gives 0", moment(1988, 1, 1, 0, 0, 0, 6), 6, " 0"},
        {"1987 gives -1", moment(1987, 1, 1, 0, 0, 0, 5), 6, "-1"},
        {"the year has no leading space", moment(2002, 12, 5, 0, 0, 0, 5), 0, "2002"},
        {"a short year is not padded either", moment(987, 1, 1, 0, 0, 0, 1), 0, "987"},
        {"index below the list", midnight, -1, ""},
        {"index past the list", midnight, 10, ""},
        {"weekday 0 from a broken clock", moment(2002, 12, 5, 0, 0, 0, 0), 7, ""},
        {"weekday 8 from a broken clock", moment(2002, 12, 5, 0, 0, 0, 8), 7, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(momentText(row.index, row.time), row.text);
    }
}

}  // namespace
}  // namespace hoshi
