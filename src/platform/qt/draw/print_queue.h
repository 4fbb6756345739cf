// Prints of large kept texts held back, and the fills right after them: the digital clock's roll
// prints each text where it slides to and then fills the boxes that hide the part of it outside
// its place, so that part of the print need never be written.
#pragma once

#include <QPoint>
#include <QRect>
#include <QRgb>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "platform/qt/draw/fonts.h"

namespace hoshi {

struct QueuedPrint {
    Face* face;
    std::string text;
    QPoint at;
    QRgb colour;
};

class PrintQueue {
public:
    static constexpr std::size_t kMax = 8;

    bool empty() const { return prints_.empty(); }
    // A print cannot join the queue once a fill is held after the prints, or the queue is full.
    bool takesPrints() const { return fills_.empty() && prints_.size() < kMax; }
    void hold(QueuedPrint print) { prints_.push_back(std::move(print)); }
    // A fill after the prints; false when there is no room for it.
    bool holdFill(const QRect& r, QRgb value) {
        if (fills_.size() >= kMax) return false;
        fills_.push_back({r, value});
        return true;
    }

    // Takes everything held out of the queue, to be drawn: what is drawn comes back through the
    // calls that queue. `hidden()` are the parts of the fills on an image of `area`.
    void take(const QRect& area);
    const std::vector<QueuedPrint>& prints() const { return drawingPrints_; }
    const std::vector<std::pair<QRect, QRgb>>& fills() const { return drawingFills_; }
    const std::vector<QRect>* hidden() const { return hidden_.empty() ? nullptr : &hidden_; }
    void drawn() {
        drawingPrints_.clear();
        drawingFills_.clear();
    }

private:
    // Two of each, swapped, so that no print allocates.
    std::vector<QueuedPrint> prints_, drawingPrints_;
    std::vector<std::pair<QRect, QRgb>> fills_, drawingFills_;
    std::vector<QRect> hidden_;
};

inline void PrintQueue::take(const QRect& area) {
    std::swap(prints_, drawingPrints_);
    std::swap(fills_, drawingFills_);
    hidden_.clear();
    for (const auto& [r, value] : drawingFills_)
        if (const QRect visible = r & area; !visible.isEmpty()) hidden_.push_back(visible);
}

}  // namespace hoshi
