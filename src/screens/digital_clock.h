// The digital clock: ten texts of the moment and ten labels on the 24 x 17 grid. Each text that
// changes rolls into place in five steps.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/screen_context.h"

namespace hoshi {

class DigitalClock {
public:
    static constexpr std::uint8_t kLabelsMode = 10;  // print the labels, then watch
    static constexpr std::uint8_t kWatchMode = 11;   // watch for changed texts: a new second
    static constexpr std::uint8_t kRollMode = 12;    // one step of the roll per tick

    // Item i shows moment text i: year, month, day, hour, minute, second, era year, weekday,
    // 午前/午後, 12-hour hour.
    struct Item {
        std::string text;      // as now
        std::string previous;  // at the tick before
        int x = 0;             // twips, from the last lay-out
        int y = 0;
        int scale = 0;  // 1 or 2; 0 until laid out once
        int size = 0;   // points: scale x fontUnit
        bool changed = false;
    };

    explicit DigitalClock(ScreenContext& ctx) : ctx_(ctx) {}

    // The tick of each of the clock's modes.
    void printLabelsThenWatch();
    void watchSecond();
    void rollStep();

    // Where item i stands on the grid; returns its scale.
    int placeItem(int i, int& x, int& y) const;
    void printLabel(int n);  // 1..10
    // The era label again when the present-day calendar's era is another than the one shown.
    void refreshEraLabel();
    void printLabels();
    // Lays every item out again and prints it: after a resize this puts them on the new grid.
    void printItems();
    // Everything again, after the window was cleared.
    void redraw();
    // The present texts at once, without a roll, on a window that was cleared: for a window
    // that comes back into sight after the seconds it missed. The clock then watches again.
    void showPresent();

    // The mode the clock resumes in when it is chosen again: watching or rolling.
    std::uint8_t resumeMode() const { return resumeMode_; }
    void resetResumeMode() { resumeMode_ = kWatchMode; }

    const Item& item(int i) const { return items_.at(static_cast<std::size_t>(i)); }
    Item& item(int i) { return items_.at(static_cast<std::size_t>(i)); }
    int currentRollStep() const { return rollStep_; }
    int quietTicks() const { return quietTicks_; }

private:
    // A print or a box of the roll, in twips, in the background or the fore colour.
    struct Drawing {
        bool isText;
        int x, y;           // the pen, or the box's corner
        int width, height;  // the box
        const std::string* text;
        Colour colour;
        double size;      // points, for a text
        int skipIn = -1;  // the item in whose cell it is not drawn, if any
    };
    // An item's cell, to whose box the roll keeps its drawing.
    struct Cell {
        int x, y, width, height;
        // Whether the drawing may change a pixel of the cell.
        bool reaches(const Drawing& d) const;
    };
    // Draws `drawings`, in order, inside the cell of every item that rolls.
    void drawInCells(const std::vector<Drawing>& drawings);
    struct LabelPlace {
        int x, y;
        const std::string* text;
    };
    // Where label n (1..10) stands and what it shows.
    LabelPlace labelPlace(int n) const;

    // Whether the items already show the texts of the present moment.
    bool showsPresentMoment() const;

    ScreenContext& ctx_;
    std::array<Item, 10> items_;
    std::uint8_t resumeMode_ = 0;
    int rollStep_ = 0;             // 0..4
    std::uint8_t quietTicks_ = 0;  // idle ticks since the last roll began, held at 255
    std::string eraShown_;         // the era name the present-day calendar printed last
};

}  // namespace hoshi
