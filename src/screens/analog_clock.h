// The analog clock: numerals, 60 ticks and three hands, and a block of three date lines that
// moves about the dial to keep clear of the minute and hour hands.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/screen_context.h"

namespace hoshi {

// The hands, by their index in the arrays of angles and reaches (index 0 is unused).
enum Hand : int { kSecondHand = 1, kMinuteHand = 2, kHourHand = 3 };

class AnalogClock {
public:
    static constexpr std::uint8_t kMode = 21;

    explicit AnalogClock(ScreenContext& ctx) : ctx_(ctx) {}

    // The tick of mode 21: hands, dial and date block once for every new second.
    void watchSecond();
    // The clock angles, in degrees clockwise from 12, of hands 1 (second), 2 (minute) and
    // 3 (hour) at `now`; index 0 is not used.
    static std::array<int, 4> handAngles(const LocalTime& now);
    // A box of twips, both corners part of it.
    struct Box {
        int x = 0, y = 0, width = 0, height = 0;
        bool meets(const Box& other) const;
    };
    // Hands 1 (second), 2 (minute) and 3 (hour) at their clock angles: every hand that moved is
    // erased where it stood, and only then are the hands that moved drawn, so that no erase cuts
    // them. The boxes of the erases join `erased`. Index 0 of the angles is not used.
    void moveHands(const std::array<int, 4>& clockAngles, std::vector<Box>& erased);
    // The hands that stayed, and with `dial` the dial, drawn again inside each box of `erased`;
    // whole, on a window cleared since the clock was last drawn.
    void mend(const std::vector<Box>& erased, bool dial);
    // The hands that stayed where they were, those that may reach `within`; with no box, the
    // window was cleared and they are drawn whole.
    void drawHands(const Box* within);
    // The numerals and ticks that may reach `within`, or all of them.
    void drawDial(const Box* within);
    // The date block: the box that wipes it where it stood, and its lines of `now` in the
    // quarter of the dial that the hands leave free.
    void eraseDateBlock();
    void drawDateBlock(const LocalTime& now);
    // Forgets the hands and the date block, as the window was cleared, so that the next tick
    // draws the whole clock as on a fresh start, whatever second it is.
    void forgetDrawn();
    // The window was cleared: the next second draws the whole clock again, hands and dial.
    void windowCleared();

    // The reach of hand 1..3 as last drawn, in twips from the centre.
    int handDx(int hand) const { return handDx_.at(static_cast<std::size_t>(hand)); }
    int handDy(int hand) const { return handDy_.at(static_cast<std::size_t>(hand)); }
    int lastSecond() const { return lastSecond_; }
    // Where the date block was drawn last, in twips.
    int dateBlockX() const { return dateBoxX_; }
    int dateBlockY() const { return dateBoxY_; }

private:
    // What stands before the era year: the era's sign, or its name.
    std::string eraMark(const LocalTime& now);

    // The reach and pen of hand 1..3 at a clock angle.
    struct HandLine {
        int dx = 0, dy = 0;  // twips from the centre
        int pen = 1;         // pixels
    };
    HandLine handAt(int clockAngle, int hand) const;
    // The box that the date block wipes where it stood.
    Box dateBlockBox() const;

    ScreenContext& ctx_;
    int lastSecond_ = -1;          // none yet: the first tick draws, whatever its second
    std::array<int, 4> handDx_{};  // twips, hands 1..3 as last drawn (index 0 unused)
    std::array<int, 4> handDy_{};
    std::array<int, 4> handPen_{};  // pixels, of each hand as last drawn
    std::array<bool, 4> stayed_{};  // whether each hand stood where it stood the second before
    int dateBoxX_ = 0;
    int dateBoxY_ = 0;
    bool wholeDue_ = true;  // the window holds nothing of the clock yet
};

}  // namespace hoshi
