// The pixels of lines as Qt strokes them, kept as runs: the analog clock draws its ticks and
// hands again and again where they were, and Qt strokes a wide line with round ends at many
// times the cost of writing its pixels.
#pragma once

#include <QColor>
#include <QPoint>
#include <QRect>
#include <cstddef>
#include <vector>

#include "platform/qt/draw/mask_runs.h"

class QPainter;

namespace hoshi {

// Draws the line as every surface here does: one device pixel exactly, both ends included, for
// the thin pen; round ends for the wide pens of the analog hands.
void strokeLine(QPainter& p, QPoint a, QPoint b, int width, const QColor& colour);

class LineInkCache {
public:
    // The dial's sixty ticks and its three hands where they stand and where they go.
    static constexpr std::size_t kMaxLines = 128;

    // The runs of the line from `a` to `b` with a pen `width` pixels wide, on the image's own
    // coordinates; `bound` is its lineBox(), wholly on the image.
    const std::vector<Run>& ink(QPoint a, QPoint b, int width, const QRect& bound);

private:
    struct Line {
        QPoint a, b;
        int width;
        std::vector<Run> runs;
    };
    // The most recently drawn last.
    std::vector<Line> lines_;
    // The part of each row of a line's mask that its pen can reach, kept for the next line.
    std::vector<Span> band_;
};

}  // namespace hoshi
