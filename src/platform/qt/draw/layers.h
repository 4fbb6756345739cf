// Layers: the prints of one item over the screen, such as a chrome item, and what they covered,
// saved while the item shows, so that taking the item away shows the screen's own pixels again
// instead of a hole in the background colour.
//
// A layer saves, before each of its prints, the pixels beneath the part of that print's reach
// that it has not saved yet. When it ends, only the box around the pixels it changed stays saved:
// outside it the layer left the screen as it was. Layers lie on top of each other in the order
// drawn. Taking one takes first every later one that lies on any taken, the top first, and those
// are printed again afterwards. A drawing of the screen goes beneath the layers: those whose box
// it can touch are taken, the screen's drawing lands on the screen's own pixels, and the layers
// are printed again over it, so that the item stays whole and what lies beneath is saved anew.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <string>
#include <vector>

#include "platform/qt/draw/fonts.h"
#include "platform/qt/draw/segment.h"
#include "platform/surface.h"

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
    // A print of a layer, with the state it was printed in.
    struct Print {
        DrawState state;
        std::string text;
    };
    // A layer taken to be printed again: its id and prints.
    struct Taken {
        int id;
        std::vector<Print> prints;
    };

    // No layer saved and none open: the drawings of the screen need not look at any.
    bool empty() const { return layers_.empty() && !open_; }
    bool isOpen() const { return open_; }
    bool has(int id) const;

    // Opens layer `id` over all the others; an earlier layer of that id has been taken.
    void begin(int id);
    // Before a print of the open layer that can write inside `reach`, in `state`: the pixels of
    // `image` there that the layer has not saved yet.
    void save(const QImage& image, const QRect& reach, const DrawState& state,
              const std::string& text);
    // Closes the open layer once its prints are on `image`. A layer that changed no pixel saves
    // nothing.
    void end(const QImage& image);

    // Whether `drawing` can touch the box of a layer.
    bool touchedBy(const Change& drawing) const;
    // Takes layer `id`, or every layer whose box `drawing` can touch, and every later layer that
    // lies on one taken: writes back what they saved where `image` differs, the top one first,
    // and adds the boxes of the pixels written to `written`. Returns the layers taken, bottom
    // first, but for `id` itself.
    std::vector<Taken> take(int id, QImage& image, std::vector<QRect>& written);
    std::vector<Taken> takeTouched(const Change& drawing, QImage& image,
                                   std::vector<QRect>& written);
    // Forgets every layer, open or saved, without writing anything.
    void clear();

private:
    struct Layer {
        int id;
        QRect box;      // device pixels
        QImage pixels;  // beneath `box`, as it was before the layer drew
        std::vector<Print> prints;
    };
    // While a layer is open: the pieces it saved so far, and all of them as one region.
    struct Piece {
        QRect area;
        QImage pixels;
    };
    // Takes the layers at `seeds` (ascending) and those that lie on them.
    std::vector<Taken> takeFrom(std::vector<std::size_t> seeds, QImage& image,
                                std::vector<QRect>& written);

    std::vector<Layer> layers_;  // bottom first
    bool open_ = false;
    int openId_ = 0;
    QRegion openSaved_;
    std::vector<Piece> openPieces_;
    std::vector<Print> openPrints_;
};

}  // namespace hoshi
