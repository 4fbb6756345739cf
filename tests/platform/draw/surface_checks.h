// What the surface tests share: two colours, a look at the ink of an image, and a fixture that
// starts every surface on the same background.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QRegion>
#include <algorithm>

#include "platform/qt/draw/surface.h"
#include "platform/qt_app.h"

namespace hoshi::test {

inline constexpr Colour kBack = 0xC00000;  // dark blue
inline constexpr Colour kInk = 0x0000FF;   // red

// The bounding box of every pixel that is not the background, or an empty rectangle.
inline QRect inkBox(const QImage& img, Colour back = kBack) {
    const QRgb b = toQColor(back).rgb();
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != b) box |= QRect(x, y, 1, 1);
    return box;
}

inline bool inked(const QImage& img, int x, int y) {
    return img.valid(x, y) && img.pixel(x, y) != toQColor(kBack).rgb();
}

// The pixels that differ between `a` and `b` outside `region`: changes that were not shown.
inline int outside(const QImage& a, const QImage& b, const QRegion& region) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* rowA = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* rowB = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        if (std::equal(rowA, rowA + a.width(), rowB)) continue;
        for (int x = 0; x < a.width(); ++x)
            if (rowA[x] != rowB[x] && !region.contains(QPoint(x, y))) ++n;
    }
    return n;
}

class SurfaceCase : public ::testing::Test {
protected:
    void SetUp() override { qtApp(); }

    // The tests' colours on a cleared surface with nothing left to show; any surface with the
    // image surface's interface.
    template <class S>
    static void paintDefaults(S& s) {
        s.setBackColour(kBack);
        s.setForeColour(kInk);
        s.setFillColour(kBack);
        s.clear();
        s.takeDirtyRegion();
    }
};

}  // namespace hoshi::test
