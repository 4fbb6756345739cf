// A wide line drawn once by Qt into a mask of its box, and its runs kept for the next times.
#include "platform/qt/draw/line_ink.h"

#include <QImage>
#include <QPainter>
#include <QPen>
#include <algorithm>

#include "base/rounding.h"
#include "platform/qt/draw/segment.h"

namespace hoshi {

void strokeLine(QPainter& p, QPoint a, QPoint b, int width, const QColor& colour) {
    QPen pen(colour);
    pen.setWidth(width);
    pen.setCosmetic(width == 1);
    pen.setCapStyle(width == 1 ? Qt::SquareCap : Qt::RoundCap);
    p.setPen(pen);
    p.drawLine(a, b);
}

const std::vector<Run>& LineInkCache::ink(QPoint a, QPoint b, int width, const QRect& bound) {
    for (auto it = lines_.end(); it != lines_.begin();) {
        --it;
        if (it->a == a && it->b == b && it->width == width) {
            // The ones drawn a second ago are the ones drawn again.
            std::rotate(it, it + 1, lines_.end());
            return lines_.back().runs;
        }
    }
    // Qt draws the line once into a mask of its box, at the same place on the device as on the
    // image; every pixel it sets there is one that it sets on the image. The pen sets none
    // farther from the segment than the margin of the box, so only the band of the mask along
    // the segment is cleared and read: a long hand's box is mostly far from it.
    const int reach = penReach(width);
    const double dx = b.x() - a.x();
    band_.clear();
    for (int y = bound.top(); y <= bound.bottom(); ++y) {
        const auto part = clipNear(a, b, QRect(bound.left(), y, bound.width(), 1), reach);
        if (!part) {
            band_.push_back({0, 0});
            continue;
        }
        const double x0 = a.x() + dx * part->first, x1 = a.x() + dx * part->second;
        // One pixel more each way than the nearest whole pixel, as for the part touched.
        const int from = roundEven(std::min(x0, x1)) - reach - 1;
        const int to = roundEven(std::max(x0, x1)) + reach + 2;
        band_.push_back({std::clamp(from - bound.left(), 0, bound.width()),
                         std::clamp(to - bound.left(), 0, bound.width())});
    }
    QImage mask(bound.size(), QImage::Format_RGB32);
    for (int y = 0; y < bound.height(); ++y) {
        const Span& span = band_[static_cast<std::size_t>(y)];
        QRgb* row = reinterpret_cast<QRgb*>(mask.scanLine(y));
        std::fill(row + span.begin, row + span.end, kMaskEmpty);
    }
    {
        QPainter p(&mask);
        p.translate(-bound.topLeft());
        strokeLine(p, a, b, width, QColor(Qt::white));
    }
    Line line{a, b, width, {}};
    runsOf(mask, bound.topLeft(), line.runs, &band_);
    if (lines_.size() >= kMaxLines) lines_.erase(lines_.begin());
    lines_.push_back(std::move(line));
    return lines_.back().runs;
}

}  // namespace hoshi
