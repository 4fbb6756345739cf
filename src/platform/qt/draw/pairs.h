// A box filled and the texts printed over it right after, as a pair: the screens wipe and print
// their texts again every second, most of them the same as before, and the same fill and prints
// again leave every pixel as it is but where something else was drawn over them since. A fill
// that comes again is held back until the prints after it show whether it changes anything.
#pragma once

#include <QPoint>
#include <QRect>
#include <QRgb>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/qt/draw/fonts.h"
#include "platform/qt/draw/segment.h"

namespace hoshi {

struct Printed {
    Face* face;
    std::string text;
    QPoint at;
    QRgb fore;
    QRect ink;
    bool is(const Face* f, const std::string& t, QPoint p, QRgb c) const {
        return face == f && at == p && fore == c && text == t;
    }
};

struct Pair {
    QRect fill;
    QRgb back;
    std::vector<Printed> prints;
    QRect reach;   // every pixel they can write
    QRect damage;  // a box around what else was drawn there since
};

class Pairs {
public:
    static constexpr std::size_t kMax = 16;

    // A fill drawn: the prints right after it are recorded with it.
    void recordFill(const QRect& r, QRgb value) { recording_ = Pair{r, value, {}, r, QRect()}; }
    bool recording() const { return recording_.has_value(); }
    // A print after the fill, whose ink the boxes of `hidden` cut.
    void recordPrint(Printed print, const std::vector<QRect>* hidden);
    // Something that is neither, or a print whose ink is not known: nothing is recorded.
    void dropRecording() { recording_.reset(); }
    // Keeps the pair recorded, if it has prints, in place of one of the same box.
    void end();

    // A fill of `r` in `value` again: true, with the fill held back, when a pair has that fill.
    bool hold(const QRect& r, QRgb value);
    // The next print while a fill is held back: true when it is the pair's next print, which
    // then changes nothing either.
    bool comesAgain(const Face* face, const std::string& text, QPoint at, QRgb colour);
    // The pair whose fill is held back, and how many of its prints came again, taken out: the
    // surface now draws what differs.
    struct Held {
        Pair pair;
        std::size_t matched;
    };
    std::optional<Held> takeHeld();
    // The pair as it stands after it was settled, recorded again to take the prints that follow.
    void resume(Pair pair) { recording_ = std::move(pair); }

    // What touched a pair is wiped and printed over again when its fill comes again.
    void touch(const Change& change);
    void clear() { pairs_.clear(); }
    const std::vector<Pair>& all() const { return pairs_; }

private:
    std::vector<Pair> pairs_;
    // The pair whose fill is held back, or -1, and how many of its prints came again since.
    int pending_ = -1;
    std::size_t matched_ = 0;
    std::optional<Pair> recording_;
};

}  // namespace hoshi
