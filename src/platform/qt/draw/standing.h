// What stands on the image as it was drawn: texts, lines and boxes of one colour whose pixels
// nothing has changed since, but inside the boxes of their damage. The screens draw the same
// things over themselves every second; what still stands needs no pixel read or written again.
#pragma once

#include <QPoint>
#include <QRect>
#include <QRgb>
#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

#include "platform/qt/draw/ink_cache.h"
#include "platform/qt/draw/segment.h"

namespace hoshi {

// A few boxes around what touched something standing since it was drawn: the second hand
// crosses the other hands at the centre, and the date block cuts one under it, far from there;
// the boxes of a rolling digit cut the edge of the text beside it.
struct Damage {
    std::array<QRect, 3> boxes{};
    int count = 0;
    bool empty() const { return count == 0; }
    bool covers(const QRect& r) const {
        return std::any_of(boxes.begin(), boxes.begin() + count,
                           [&r](const QRect& b) { return b.contains(r); });
    }
    // Joins `r` to a box it meets, or takes it as a box of its own while there is room.
    void add(const QRect& r);
    void remove(const QRect& r);
};

// A kept text printed at `at` in `colour`.
struct StandingText {
    const KeptText* text;
    QPoint at;
    QRgb colour;
    QRect ink;
    Damage damage{};
};

// A line drawn from `a` to `b`, in the order drawn, with a pen `width` device pixels wide. Lines
// are drawn without antialiasing in an opaque colour, so drawing one again writes the values
// that its pixels hold already.
struct StandingLine {
    QPoint a, b;
    int width;
    QRgb colour;
    QRect box;
    // Drawn from its runs: what touched it since can be mended alone, inside `damage`. Any other
    // line stands no longer once anything touches it.
    bool repairable;
    Damage damage;
    bool is(QPoint pa, QPoint pb, int w) const { return a == pa && b == pb && width == w; }
};

// A box known to hold one colour but where something was drawn since (`touched`, a box around
// all of it): the screens fill the same boxes with the background colour again and again, most
// of them over pixels that already hold it.
struct Uniform {
    QRect area;
    QRgb colour;
    QRect touched;
};

struct StandingSet {
    // The digital clock's texts and the rolling ones' leftovers; the dial's sixty ticks and three
    // hands; the boxes of a roll at midnight, two dozen a step, with the rest of the screen's.
    static constexpr std::size_t kMaxTexts = 64;
    static constexpr std::size_t kMaxLines = 128;
    static constexpr std::size_t kMaxUniform = 64;

    std::vector<StandingText> texts;
    std::vector<StandingLine> lines;
    std::vector<Uniform> uniform;

    // Pixels changed: what they touched is damaged there. A text touched all over is as good as
    // gone, and so is a line that cannot be mended; `mending`, when given, is the line whose own
    // pixels are written again as drawn.
    void touch(const Change& change, const StandingLine* mending = nullptr);
    // A text printed, kept in place of the longest unprinted once the set is full; those that
    // something touched since make way first.
    void keep(const StandingText& text);
    // A line drawn, in place of whatever stood for the same line in another colour.
    void keep(const StandingLine& line);
    // A box filled with `value`: of the boxes known to hold it, those inside it are whole again.
    void filled(const QRect& r, QRgb value);
    // The part of `r` that can hold another colour than `value`: of the boxes known to hold it
    // that contain `r`, every one must have been drawn on there.
    QRect mayDiffer(const QRect& r, QRgb value) const;
    void clear();
};

}  // namespace hoshi
