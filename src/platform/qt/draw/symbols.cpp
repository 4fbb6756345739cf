// The chrome's symbols as boxes, strokes and triangles of an em square.
#include "platform/qt/draw/symbols.h"

#include <QPainter>
#include <QPen>
#include <QPolygon>
#include <algorithm>

#include "base/rounding.h"

namespace hoshi {

namespace {

int strokeWidth(int em) {
    return std::max(1, roundEven(em / 12.0));
}

}  // namespace

QRect symbolBox(int x, int y, int em) {
    const int t = strokeWidth(em);
    return QRect(x - t, y - t, em + 2 * t, em + 2 * t);
}

QRect drawSymbol(QPainter& p, char glyph, int x, int y, int em, const QColor& colour) {
    const int t = strokeWidth(em);
    auto at = [em](double f) { return roundEven(f * em); };
    // A box outline as the caption buttons show it: a heavier top edge, like a title bar.
    auto frame = [&](double l, double tp, double r, double b) {
        const int x0 = x + at(l), x1 = x + at(r), y0 = y + at(tp), y1 = y + at(b);
        p.fillRect(QRect(x0, y0, x1 - x0 + 1, 2 * t), colour);
        p.fillRect(QRect(x0, y1 - t + 1, x1 - x0 + 1, t), colour);
        p.fillRect(QRect(x0, y0, t, y1 - y0 + 1), colour);
        p.fillRect(QRect(x1 - t + 1, y0, t, y1 - y0 + 1), colour);
    };
    auto stroke = [&](double x0, double y0, double x1, double y1) {
        p.setPen(QPen(colour, t, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(QPoint(x + at(x0), y + at(y0)), QPoint(x + at(x1), y + at(y1)));
    };
    auto triangle = [&](double tipX, double baseX) {
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawPolygon(
            QPolygon({QPoint(x + at(baseX), y + at(0.25)), QPoint(x + at(baseX), y + at(0.75)),
                      QPoint(x + at(tipX), y + at(0.5))}));
    };
    switch (glyph) {
        case 'r':  // close: a diagonal cross
            stroke(0.25, 0.25, 0.75, 0.75);
            stroke(0.75, 0.25, 0.25, 0.75);
            break;
        case '1':  // maximise: one box
            frame(0.2, 0.2, 0.8, 0.8);
            break;
        case '2': {  // restore: a box in front of another, the one behind hidden where they meet
            const int bx0 = x + at(0.35), bx1 = x + at(0.8), by0 = y + at(0.2), by1 = y + at(0.55);
            const int fx1 = x + at(0.65), fy0 = y + at(0.4);
            p.fillRect(QRect(bx0, by0, bx1 - bx0 + 1, 2 * t), colour);
            p.fillRect(QRect(bx1 - t + 1, by0, t, by1 - by0 + 1), colour);
            p.fillRect(QRect(bx0, by0, t, fy0 - by0), colour);
            p.fillRect(QRect(fx1 + 1, by1 - t + 1, bx1 - fx1, t), colour);
            frame(0.2, 0.4, 0.65, 0.8);
            break;
        }
        case 'o':  // size grip: three diagonal ridges in the bottom-right corner
            for (double k : {0.35, 0.6, 0.85}) stroke(k, 0.95, 0.95, k);
            break;
        case '3':  // previous: a triangle pointing left
            triangle(0.375, 0.625);
            break;
        case '4':  // next: a triangle pointing right
            triangle(0.625, 0.375);
            break;
        default:
            return QRect();  // the symbol font has nothing else that the chrome uses
    }
    return symbolBox(x, y, em);
}

}  // namespace hoshi
