// A local date and time as the clock reads it, down to the second, with its weekday.
#pragma once

namespace hoshi {

struct LocalTime {
    int year = 2000;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int weekday = 7;  // 1 = Sunday .. 7 = Saturday
};

}  // namespace hoshi
