// The ink that Qt leaves in a mask, read as runs: a drawing is made once by Qt into a mask of
// the background colour below, and every later one writes the runs found there.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRgb>
#include <vector>

#include "platform/qt/draw/pixel_writer.h"

namespace hoshi {

// The background of a mask.
inline constexpr QRgb kMaskEmpty = 0xFF000000;

// Columns [begin, end) of one row of a mask.
struct Span {
    int begin, end;
};

// Appends the runs of ink of `mask`, whose top-left pixel is `origin`, within `band` for each row
// when it is given; true when any of them touches the mask's edge, where the mask may have been
// too small for the drawing.
bool runsOf(const QImage& mask, QPoint origin, std::vector<Run>& runs,
            const std::vector<Span>* band = nullptr);

}  // namespace hoshi
