// Japanese public holidays, one month at a time, from the rules in force since September 1948.
#include "calendar/holidays.h"

#include <cmath>

#include "calendar/day_arithmetic.h"

namespace hoshi {

namespace {

constexpr int kFirstYear = 1;
constexpr int kLastYear = 27967;  // the last year whose equinox serial converts back exactly

constexpr const char* kGanjitsu = "元日";
constexpr const char* kSeijin = "成人の日";
constexpr const char* kKenkoku = "建国記念日";
constexpr const char* kShunbun = "春分の日";
constexpr const char* kTennou = "天皇誕生日";
constexpr const char* kMidori = "みどりの日";
constexpr const char* kKenpou = "憲法記念日";
constexpr const char* kKodomo = "こどもの日";
constexpr const char* kKokumin = "国民の休日";
constexpr const char* kUmi = "海の日";
constexpr const char* kShuubun = "秋分の日";
constexpr const char* kKeirou = "敬老の日";
constexpr const char* kTaiiku = "体育の日";
constexpr const char* kBunka = "文化の日";
constexpr const char* kKinrou = "勤労感謝の日";
constexpr const char* kFurikae = "振替休日";

// The month keys (year * 100 + month) at which the rules change.
constexpr int kHolidaysBegin = 194809;    // the holiday law takes effect
constexpr int kFoundationRules = 196607;  // 建国記念日, 敬老の日 and 体育の日 are added
constexpr int kSubstitutesBegin = 197304;  // a holiday on a Sunday moves its rest to Monday

struct EquinoxRule {
    int baseMonth, baseDay;  // the 1998 equinox
    double yearLength;       // mean length of the tropical year in days
    double baseOffset;       // time of day of the 1998 equinox as a fraction of a day
    const char* name;
};

// The offsets were single-precision constants first; their widened values decide the day in
// years where the equinox falls close to midnight, so they are kept as such.
const EquinoxRule kVernal = {3, 21, 365.24238, static_cast<double>(0.20208333f), "春分"};
const EquinoxRule kAutumnal = {9, 23, 365.242, static_cast<double>(0.6090278f), "秋分"};

bool validYear(int year) {
    return year >= kFirstYear && year <= kLastYear;
}

// Writes the month and day of the equinox of the given year; the year must be valid.
void equinoxDate(const EquinoxRule& rule, int year, int& month, int& day) {
    // The periodic term repeats every 18.4 years.
    const int r = ((year + 9) * 10) % 184;
    const double p = (static_cast<double>(r) / 23.0) * std::atan(1.0);
    const double a =
        static_cast<double>(year - 1998) * rule.yearLength + rule.baseOffset + std::sin(p) / 200.0;
    const int serial =
        serialFromDate(1998, rule.baseMonth, rule.baseDay) + static_cast<int>(std::floor(a));
    dateFromSerial(serial, month, day);
}

int equinoxDayOfMonth(const EquinoxRule& rule, int year) {
    int month = 0;
    int day = 0;
    equinoxDate(rule, year, month, day);
    return day;
}

struct Slot {
    int day;
    const char* name;
};

// Three rule holidays at most in a month, each of which may bring one substitute.
constexpr int kMaxSlots = 6;

}  // namespace

std::string holidayName(int year, int month, int day) {
    if (!validYear(year) || month < 1 || month > 12) return {};
    // The calendar asks for the cells before and after the month as well; no holiday lies there.
    if (day < 1 || day > daysInMonth(year, month)) return {};
    const int ym = year * 100 + month;
    if (ym < kHolidaysBegin) return {};

    Slot slots[kMaxSlots] = {};
    int n = 0;
    const auto add = [&](int d, const char* name) { slots[n++] = {d, name}; };
    const int w1 = weekdayOf(year, month, 1);
    const int secondMonday = w1 <= 1 ? 9 - w1 : 16 - w1;
    const int thirdMonday = w1 <= 1 ? 16 - w1 : 23 - w1;

    switch (month) {
        case 1:
            add(1, kGanjitsu);
            add(year > 1999 ? secondMonday : 15, kSeijin);
            break;
        case 2:
            if (ym >= kFoundationRules) add(11, kKenkoku);
            break;
        case 3:
            add(equinoxDayOfMonth(kVernal, year), kShunbun);
            break;
        case 4:
            add(29, year > 1988 ? kMidori : kTennou);
            break;
        case 5:
            add(3, kKenpou);
            add(5, kKodomo);
            if (year > 1985) add(4, kKokumin);
            break;
        case 7:
            if (year > 1995) add(year > 2002 ? thirdMonday : 20, kUmi);
            break;
        case 9: {
            const int equinox = equinoxDayOfMonth(kAutumnal, year);
            add(equinox, kShuubun);
            if (ym >= kFoundationRules) {
                const int keirou = year > 2002 ? thirdMonday : 15;
                add(keirou, kKeirou);
                // A single working day caught between two holidays becomes a holiday itself.
                if (equinox == keirou + 2) add(keirou + 1, kKokumin);
            }
            break;
        }
        case 10:
            if (ym >= kFoundationRules) add(year > 1999 ? secondMonday : 10, kTaiiku);
            break;
        case 11:
            add(3, kBunka);
            add(23, kKinrou);
            break;
        case 12:
            if (year > 1988) add(23, kTennou);
            break;
        default:  // June and August have no holidays.
            break;
    }

    // Only the rule holidays can bring a substitute; the substitutes appended here are not
    // examined again.
    if (ym >= kSubstitutesBegin) {
        const int rules = n;
        for (int k = 0; k < rules; ++k) {
            if ((slots[k].day + w1) % 7 == 1) add(slots[k].day + 1, kFurikae);
        }
    }

    // Scanning from the last slot down lets the lowest slot win a day that several name, so a
    // rule holiday always beats a substitute that lands on it.
    const char* name = "";
    for (int k = n - 1; k >= 0; --k) {
        if (slots[k].day == day) name = slots[k].name;
    }
    return name;
}

std::string equinoxDay(int year, int angle, int& month, int& day) {
    const EquinoxRule* rule = nullptr;
    if (angle == 0 || angle == 360) rule = &kVernal;
    if (angle == 180) rule = &kAutumnal;
    if (rule == nullptr || !validYear(year)) {
        month = 0;
        day = 0;
        return {};
    }
    equinoxDate(*rule, year, month, day);
    return rule->name;
}

}  // namespace hoshi
