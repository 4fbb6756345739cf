// The present local date and time, with the weekday counted from Sunday = 1.
#include "platform/qt/time/qt_clock.h"

#include <QDateTime>

namespace hoshi {

LocalTime QtClock::now() const {
    const QDateTime t = QDateTime::currentDateTime();
    const QDate d = t.date();
    const QTime h = t.time();
    LocalTime out;
    out.year = d.year();
    out.month = d.month();
    out.day = d.day();
    out.hour = h.hour();
    out.minute = h.minute();
    out.second = h.second();
    // Qt counts Monday = 1 to Sunday = 7; the clock counts Sunday = 1 to Saturday = 7.
    out.weekday = d.dayOfWeek() % 7 + 1;
    return out;
}

}  // namespace hoshi
