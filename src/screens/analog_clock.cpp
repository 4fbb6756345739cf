// The analog clock screen: three hands, a dial of numerals and ticks, and a block of three date
// lines that moves to the quarter of the dial that the minute and hour hands leave free.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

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

constexpr int kTwipsPerPoint = 20;
constexpr int kErasePieces = 4;
// Twips of a pixel at the lowest density a screen has, 72 dots per inch: a margin of this many
// per pixel of a pen holds everything the pen draws at any density.
constexpr int kTwipsPerCoarsePixel = 20;

// The box of a line from (x1, y1) to (x2, y2), with room for a pen `pen` pixels wide.
AnalogClock::Box lineBox(int x1, int y1, int x2, int y2, int pen) {
    const int m = (pen + 2) * kTwipsPerCoarsePixel;
    const int left = std::min(x1, x2) - m, top = std::min(y1, y2) - m;
    return {left, top, std::max(x1, x2) + m - left, std::max(y1, y2) + m - top};
}

}  // namespace

bool AnalogClock::Box::meets(const Box& o) const {
    return x <= o.x + o.width && o.x <= x + width && y <= o.y + o.height && o.y <= y + height;
}

void AnalogClock::watchSecond() {
    // One reading of the clock serves the hands and the date block, so that they always agree.
    const LocalTime now = ctx_.clock.now();
    const int s = now.second;
    // A window cleared since the last drawing gets the whole clock at once, not a second later.
    if (s != lastSecond_ || wholeDue_) {
        // What the second before drew is erased before anything of this second is drawn: an
        // erase after a drawing would cut it wherever the two cross.
        std::vector<Box> erased = {dateBlockBox()};
        eraseDateBlock();
        moveHands(handAngles(now), erased);
        mend(erased, true);
        drawDateBlock(now);
        // The pen the dial's last tick leaves, which the boxes of other screens are drawn with.
        ctx_.surface.setPenWidth(1);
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
    wholeDue_ = true;
}

void AnalogClock::windowCleared() {
    wholeDue_ = true;
}

AnalogClock::HandLine AnalogClock::handAt(int clockAngle, int hand) const {
    HandLine line;
    int length = 0;
    switch (hand) {
        case kSecondHand:
            length = ofRadius(ctx_.geo.radius, 4, 7);
            break;
        case kMinuteHand:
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

void AnalogClock::moveHands(const std::array<int, 4>& clockAngles, std::vector<Box>& erased) {
    std::array<HandLine, 4> lines{};
    for (int hand = kSecondHand; hand <= kHourHand; ++hand)
        lines[hand] = handAt(clockAngles[hand], hand);

    // The screen keeps no image, so a hand that moved is erased by drawing it again where it
    // stood in the background colour, with the pen of the hand drawn now.
    const int cx = ctx_.geo.centerX, cy = ctx_.geo.centerY;
    std::array<bool, 4> moved{};
    for (int hand = kSecondHand; hand <= kHourHand; ++hand) {
        moved[hand] = lines[hand].dx != handDx_[hand] || lines[hand].dy != handDy_[hand];
        if (!moved[hand]) continue;
        ctx_.surface.setPenWidth(lines[hand].pen);
        ctx_.surface.lineRelative(cx, cy, handDx_[hand], handDy_[hand], ctx_.app.curBack);
        // In pieces along the hand, so that what is drawn again near one piece need not be drawn
        // for the whole box from the centre to the tip.
        for (int k = 0; k < kErasePieces; ++k)
            erased.push_back(lineBox(cx + handDx_[hand] * k / kErasePieces,
                                     cy + handDy_[hand] * k / kErasePieces,
                                     cx + handDx_[hand] * (k + 1) / kErasePieces,
                                     cy + handDy_[hand] * (k + 1) / kErasePieces, lines[hand].pen));
    }
    for (int hand = kSecondHand; hand <= kHourHand; ++hand) {
        handDx_[hand] = lines[hand].dx;
        handDy_[hand] = lines[hand].dy;
        handPen_[hand] = lines[hand].pen;
        stayed_[hand] = !moved[hand];
        if (!moved[hand]) continue;
        ctx_.surface.setPenWidth(lines[hand].pen);
        ctx_.surface.lineRelative(cx, cy, lines[hand].dx, lines[hand].dy, ctx_.app.curFore);
    }
}

void AnalogClock::mend(const std::vector<Box>& erased, bool dial) {
    // A hand that stayed and the dial are drawn again only where an erase took something of
    // them; on a window cleared since the last drawing, whole.
    if (wholeDue_) {
        drawHands(nullptr);
        if (dial) drawDial(nullptr);
    } else {
        for (const Box& b : erased) {
            ctx_.surface.setClip(b.x, b.y, b.width, b.height);
            drawHands(&b);
            if (dial) drawDial(&b);
            ctx_.surface.clearClip();
        }
    }
    wholeDue_ = false;
}

void AnalogClock::drawHands(const Box* within) {
    // The hands that moved are drawn already; every hand is drawn when the window was cleared.
    const int cx = ctx_.geo.centerX, cy = ctx_.geo.centerY;
    for (int hand = kSecondHand; hand <= kHourHand; ++hand) {
        if (within != nullptr && (!stayed_[hand] || !lineBox(cx, cy, cx + handDx_[hand],
                                                             cy + handDy_[hand], handPen_[hand])
                                                         .meets(*within)))
            continue;
        if (within == nullptr && !stayed_[hand]) continue;
        ctx_.surface.setPenWidth(handPen_[hand]);
        ctx_.surface.lineRelative(cx, cy, handDx_[hand], handDy_[hand], ctx_.app.curFore);
    }
}

void AnalogClock::drawDial(const Box* within) {
    ctx_.surface.setFontSize(ctx_.geo.rad80);
    ctx_.surface.setForeColour(ctx_.app.curFore);

    // A numeral stays within an em of its pen on every side.
    const int em = ctx_.geo.rad80 * kTwipsPerPoint;
    const int numeralRadius = ofRadius(ctx_.geo.radius, 6, 7);
    for (int i = 0; i < 12; ++i) {
        const float theta = radiansOf(30 * i);
        const int x = ctx_.geo.centerX + cosTimes(theta, numeralRadius) - ctx_.geo.rad8;
        const int y = ctx_.geo.centerY + sinTimes(theta, numeralRadius) - ctx_.geo.rad8;
        if (within != nullptr && !Box{x - em, y - em, 3 * em, 3 * em}.meets(*within)) continue;
        ctx_.surface.setPen(x, y);
        ctx_.surface.print(kNumerals[i]);
    }

    const int inner = ofRadius(ctx_.geo.radius, 18, 28);
    const int outer = ofRadius(ctx_.geo.radius, 19, 28);
    const int hourPen = roundEven(ctx_.geo.radius / 450.0);
    for (int j = 0; j < 60; ++j) {
        const float theta = radiansOf(6 * j);
        const int pen = j % 5 == 0 ? hourPen : 1;
        const int x1 = ctx_.geo.centerX + cosTimes(theta, inner);
        const int y1 = ctx_.geo.centerY + sinTimes(theta, inner);
        const int x2 = ctx_.geo.centerX + cosTimes(theta, outer);
        const int y2 = ctx_.geo.centerY + sinTimes(theta, outer);
        if (within != nullptr && !lineBox(x1, y1, x2, y2, pen).meets(*within)) continue;
        ctx_.surface.setPenWidth(pen);
        ctx_.surface.line(x1, y1, x2, y2, ctx_.app.curFore);
    }
}

std::string AnalogClock::eraMark(const LocalTime& now) {
    if (!ctx_.app.presentDay) return "㍻";
    // The era's one-character sign where the font has it; its name where it has not.
    const std::string name = eraOn(now.year, now.month, now.day, CalendarRules::kPresentDay).name;
    const std::string sign = eraSign(name);
    return !sign.empty() && ctx_.surface.hasGlyphs(sign) ? sign : name;
}

AnalogClock::Box AnalogClock::dateBlockBox() const {
    return {dateBoxX_, dateBoxY_, roundEven(ctx_.geo.rad80 * 5 * 7.5), 2 * ctx_.geo.rad8};
}

void AnalogClock::eraseDateBlock() {
    // The box wipes the block where it stood, with whatever of the hands and dial lies there;
    // they are drawn again inside it. Its outline is one pixel, as the dial's last tick left the
    // pen when the box came after the dial.
    ctx_.surface.setPenWidth(1);
    const Box b = dateBlockBox();
    ctx_.surface.box(b.x, b.y, b.width, b.height, ctx_.app.curBack);
}

void AnalogClock::drawDateBlock(const LocalTime& now) {
    // A quarter of the dial's numeral size, in fractional points.
    ctx_.surface.setFontSize(ctx_.geo.rad80 / 4.0);
    ctx_.surface.setForeColour(ctx_.app.curFore);

    const CalendarRules rules = ctx_.app.calendarRules();
    auto text = [&now, rules](int i) { return momentText(i, now, rules); };
    const std::array<std::string, 3> lines = {
        text(kYearText) + "年 " + eraMark(now) + text(kEraYearText) + "年",
        text(kMonthText) + "月" + text(kDayText) + "日 " + text(kWeekdayText) + "曜",
        text(kHourText) + "時" + text(kMinuteText) + "分" + text(kSecondText) + "秒",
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
