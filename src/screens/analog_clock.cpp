// The analog clock screen: three hands, a dial of numerals and ticks, and a block of three date
// lines that moves to the quarter of the dial that the minute and hour hands leave free.
#include <array>
#include <cmath>
#include <string>

#include "base/rounding.h"
#include "calendar/era.h"
#include "calendar/moment_texts.h"
#include "screens/analog_clock.h"

namespace hoshi {

namespace {

// The dial's numerals from 3 o'clock clockwise: full-width digits for one figure, two half-width
// digits for 10 to 12.
constexpr std::array<const char*, 12> kNumerals = {"３", "４", "５", "６", "７", "８",
                                                   "９", "10", "11", "12", "１", "２"};

// Degrees to radians with π taken as 3.1415, the product and quotient formed in double and the
// result then narrowed once to a 32-bit float (round to nearest). The clock keeps that float: it
// is what puts the hand at 12 o'clock a twip left of vertical on a large window, and what decides
// the halves that the rounding below sees.
float radiansOf(int degrees) {
    return static_cast<float>(degrees * 3.1415 / 180);
}

// The float angle is widened back to double for sin and cos, and the product with a length in
// twips is formed in double before it is rounded, halves to even.
int cosTimes(float theta, int length) {
    return roundEven(std::cos(static_cast<double>(theta)) * length);
}
int sinTimes(float theta, int length) {
    return roundEven(std::sin(static_cast<double>(theta)) * length);
}

// A clock angle, in degrees clockwise from 12, as a screen angle: 0 at 3 o'clock, 90 below.
int screenAngleOf(int clockAngle) {
    return (clockAngle + 270) % 360;
}

// A fraction of the radius, as a whole number of twips.
int ofRadius(int radius, int numerator, int denominator) {
    return roundEven(static_cast<double>(radius) * numerator / denominator);
}

}  // namespace

void AnalogClock::watchSecond() {
    // One reading of the clock serves the hands and the date block, so that they always agree.
    const LocalTime now = ctx_.clock.now();
    const int s = now.second;
    if (s != lastSecond_) {
        // What the second before drew is erased before anything of this second is drawn: an
        // erase after a drawing would cut it wherever the two cross.
        eraseDateBlock();
        moveHands(handAngles(now));
        drawDial();
        drawDateBlock(now);
    }
    lastSecond_ = s;
}

std::array<int, 4> AnalogClock::handAngles(const LocalTime& now) {
    const int s = now.second;
    const int m = now.minute;
    const int h = now.hour % 12;
    return {0, 6 * s, roundEven((60.0 * m + s) / 10), roundEven((60.0 * h + m) / 2)};
}

void AnalogClock::forgetDrawn() {
    lastSecond_ = -1;
    handDx_ = {};
    handDy_ = {};
    dateBoxX_ = 0;
    dateBoxY_ = 0;
}

AnalogClock::HandLine AnalogClock::handAt(int clockAngle, int hand) const {
    HandLine line;
    int length = 0;
    switch (hand) {
        case 1:
            length = ofRadius(ctx_.geo.radius, 4, 7);
            break;
        case 2:
            length = ofRadius(ctx_.geo.radius, 5, 7);
            line.pen = roundEven(ctx_.geo.radius / 450.0);
            break;
        default:
            length = ofRadius(ctx_.geo.radius, 3, 7);
            line.pen = roundEven(ctx_.geo.radius / 225.0);
            break;
    }
    const float theta = radiansOf(screenAngleOf(clockAngle));
    line.dy = sinTimes(theta, length);
    line.dx = cosTimes(theta, length);
    return line;
}

void AnalogClock::moveHands(const std::array<int, 4>& clockAngles) {
    std::array<HandLine, 4> lines{};
    for (int hand = 1; hand <= 3; ++hand) lines[hand] = handAt(clockAngles[hand], hand);

    // The screen keeps no image, so a hand that moved is erased by drawing it again where it
    // stood in the background colour, with the pen of the hand drawn now. A hand that stayed
    // is drawn over itself below, which mends what the other erases took of it.
    const int cx = ctx_.geo.centerX, cy = ctx_.geo.centerY;
    for (int hand = 1; hand <= 3; ++hand) {
        if (lines[hand].dx == handDx_[hand] && lines[hand].dy == handDy_[hand]) continue;
        ctx_.surface.setPenWidth(lines[hand].pen);
        ctx_.surface.lineRelative(cx, cy, handDx_[hand], handDy_[hand], ctx_.app.curBack);
    }
    for (int hand = 1; hand <= 3; ++hand) {
        handDx_[hand] = lines[hand].dx;
        handDy_[hand] = lines[hand].dy;
        ctx_.surface.setPenWidth(lines[hand].pen);
        ctx_.surface.lineRelative(cx, cy, lines[hand].dx, lines[hand].dy, ctx_.app.curFore);
    }
}

void AnalogClock::drawDial() {
    ctx_.surface.setFontSize(ctx_.geo.rad80);
    ctx_.surface.setForeColour(ctx_.app.curFore);

    const int numeralRadius = ofRadius(ctx_.geo.radius, 6, 7);
    for (int i = 0; i < 12; ++i) {
        const float theta = radiansOf(30 * i);
        ctx_.surface.setPen(ctx_.geo.centerX + cosTimes(theta, numeralRadius) - ctx_.geo.rad8,
                            ctx_.geo.centerY + sinTimes(theta, numeralRadius) - ctx_.geo.rad8);
        ctx_.surface.print(kNumerals[i]);
    }

    const int inner = ofRadius(ctx_.geo.radius, 18, 28);
    const int outer = ofRadius(ctx_.geo.radius, 19, 28);
    const int hourPen = roundEven(ctx_.geo.radius / 450.0);
    for (int j = 0; j < 60; ++j) {
        const float theta = radiansOf(6 * j);
        ctx_.surface.setPenWidth(j % 5 == 0 ? hourPen : 1);
        ctx_.surface.line(ctx_.geo.centerX + cosTimes(theta, inner),
                          ctx_.geo.centerY + sinTimes(theta, inner),
                          ctx_.geo.centerX + cosTimes(theta, outer),
                          ctx_.geo.centerY + sinTimes(theta, outer), ctx_.app.curFore);
    }
}

std::string AnalogClock::eraMark(const LocalTime& now) {
    if (!ctx_.app.presentDay) return "㍻";
    // The era's one-character sign where the font has it; its name where it has not.
    const std::string name = eraOn(now.year, now.month, now.day, CalendarRules::kPresentDay).name;
    const std::string sign = eraSign(name);
    return !sign.empty() && ctx_.surface.hasGlyphs(sign) ? sign : name;
}

void AnalogClock::eraseDateBlock() {
    // The box wipes the block where it stood, with whatever of the hands and dial lies there;
    // they are drawn again after it. Its outline is one pixel, as the dial's last tick left the
    // pen when the box came after the dial.
    ctx_.surface.setPenWidth(1);
    ctx_.surface.box(dateBoxX_, dateBoxY_, roundEven(ctx_.geo.rad80 * 5 * 7.5), 2 * ctx_.geo.rad8,
                     ctx_.app.curBack);
}

void AnalogClock::drawDateBlock(const LocalTime& now) {
    // A quarter of the dial's numeral size, in fractional points.
    ctx_.surface.setFontSize(ctx_.geo.rad80 / 4.0);
    ctx_.surface.setForeColour(ctx_.app.curFore);

    const CalendarRules rules = ctx_.app.calendarRules();
    auto text = [&now, rules](int i) { return momentText(i, now, rules); };
    const std::array<std::string, 3> lines = {
        text(0) + "年 " + eraMark(now) + text(6) + "年",
        text(1) + "月" + text(2) + "日 " + text(7) + "曜",
        text(3) + "時" + text(4) + "分" + text(5) + "秒",
    };

    // The block goes to the quarter a little ahead of the minute hand, unless the hour hand is
    // about to sweep the quarter after it, in which case the block takes the hour hand's quarter.
    const int m = now.minute;
    const int h = now.hour % 12;
    int quarter = (90 * ((6 * m + 60) / 90)) % 360;
    const int t = roundEven(30 * h + m / 2.0 + 60);
    const int hourQuarter = (90 * (t / 90)) % 360;
    if ((quarter + 90) % 360 == hourQuarter) quarter = hourQuarter;

    const float theta = radiansOf(quarter);
    const int reach = ofRadius(ctx_.geo.radius, 3, 9);
    const int dy = sinTimes(theta, reach);
    const int dx = cosTimes(theta, reach);

    dateBoxX_ = ctx_.geo.centerX + dx - 2 * ctx_.geo.rad8;
    dateBoxY_ = ctx_.geo.centerY + dy - ctx_.geo.rad8;
    for (int i = 0; i < 3; ++i) {
        ctx_.surface.setPen(dateBoxX_, dateBoxY_ + roundEven(2.0 * ctx_.geo.rad8 * i / 3));
        ctx_.surface.print(lines[i]);
    }
}

}  // namespace hoshi
