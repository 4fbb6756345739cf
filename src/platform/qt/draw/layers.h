// Layers: what the drawings of one chrome item covered, kept while the item shows, so that taking
// the item away shows the screen's own pixels again instead of a hole in the background colour.
//
// A layer keeps, before each of its drawings, the pixels beneath the part of that drawing's reach
// that it has not kept yet. When it ends, only the box around the pixels it changed stays kept:
// outside it the layer left the screen as it was. Layers lie on top of each other in the order
// drawn, so taking one takes first every later one that covers part of its box. A drawing of the
// screen whose reach meets a kept box takes that layer first, and so lands on the screen's own
// pixels; the item is then gone, as it would be under the screen's drawing.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <string>
#include <vector>

#include "platform/qt/draw/fonts.h"
#include "platform/qt/draw/segment.h"

namespace hoshi {

// The device pixels that each kind of drawing can write, the same for every surface so that
// they all take the same layers. A text printed by Qt stays inside the box of its advance and
// its glyphs' bounds, with two pixels to spare.
QRect printReach(const Face& face, const std::string& utf8, QPoint at);
// Symbols of the chrome, `em` pixels each, side by side from `at`.
QRect symbolsReach(const std::string& utf8, QPoint at, int em);
// An outlined box `r` whose outline is `penWidth` device pixels wide.
QRect boxReach(const QRect& r, int penWidth);
// A line's reach is its lineBox and the pixels near its path (segment.h).

class Layers {
public:
    // No layer kept and none open: the drawings of the screen need not look at any.
    bool empty() const { return layers_.empty() && !open_; }
    bool isOpen() const { return open_; }
    bool has(int id) const;

    // Opens layer `id` over all the others; an earlier layer of that id has been taken.
    void begin(int id);
    // Before a drawing of the open layer that can write inside `reach`: the pixels of `image`
    // there that the layer has not kept yet.
    void keep(const QImage& image, const QRect& reach);
    // Closes the open layer once its drawings are on `image`. A layer that changed no pixel
    // keeps nothing.
    void end(const QImage& image);

    // A layer whose kept box a drawing can touch that changes at most what `drawing` says; -1
    // for none.
    int touchedBy(const Change& drawing) const;
    // Takes layer `id`, and before it every later layer that covers part of what is taken:
    // writes back what they kept where `image` differs. Returns the boxes of the pixels written.
    std::vector<QRect> take(int id, QImage& image);
    // Forgets every layer, open or kept, without writing anything.
    void clear();

private:
    struct Layer {
        int id;
        QRect box;      // device pixels
        QImage pixels;  // beneath `box`, as it was before the layer drew
    };
    // While a layer is open: the pieces it kept so far, and all of them as one region.
    struct Piece {
        QRect area;
        QImage pixels;
    };

    std::vector<Layer> layers_;  // bottom first
    bool open_ = false;
    int openId_ = 0;
    QRegion openKept_;
    std::vector<Piece> openPieces_;
};

}  // namespace hoshi
