// The image surface itself: twips land on the right device pixels, colours keep their channels,
// boxes and fills have the pixels that Qt draws, the image is kept or drawn on elsewhere, the clip
// box holds every drawing, and every changed pixel, and no other, is shown.
#include "platform/qt/draw/surface.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QPainter>
#include <QPen>
#include <QRegion>
#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/draw/surface_checks.h"
#include "platform/qt_app.h"

namespace hoshi::test {
namespace {

using Surface = SurfaceCase;

TEST_F(Surface, ColoursKeepTheirChannels) {
    struct Row {
        const char* name;
        Colour colour;
        QColor expected;
    };
    const Row rows[] = {
        {"red", 0x0000FF, QColor(255, 0, 0)},
        {"green", 0x00FF00, QColor(0, 255, 0)},
        {"blue", 0xFF0000, QColor(0, 0, 255)},
        {"mixed", 0x123456, QColor(0x56, 0x34, 0x12)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QtSurface s(QSize(50, 50));
        paintDefaults(s);
        s.filledBox(150, 150, 150, 150, row.colour);
        EXPECT_EQ(s.image().pixelColor(15, 15), row.expected);
        EXPECT_EQ(s.pixel(225, 225), row.colour);
        EXPECT_EQ(s.pixel(0, 0), kBack);
    }
}

TEST_F(Surface, TwipsAndPointsRoundHalfToEven) {
    // At 144 dpi ten twips are one pixel: 25 twips is 2.5 pixels, 35 twips 3.5.
    QtSurface s(QSize(20, 20), 144, 1);
    paintDefaults(s);
    EXPECT_EQ(s.toDevice(25), 2);
    EXPECT_EQ(s.toDevice(35), 4);
    s.setPixel(25, 35, kInk);
    EXPECT_EQ(s.image().pixelColor(2, 4), QColor(Qt::red));
    EXPECT_EQ(inkBox(s.image()), QRect(2, 4, 1, 1));
    EXPECT_EQ(s.pixel(25, 35), kInk);

    // At 96 dpi a point is 4/3 pixel: 1.875 pt is 2.5 px, 2.625 pt is 3.5 px.
    QtSurface t(QSize(1, 1), 96, 1);
    EXPECT_EQ(t.fontPixels(14.25), 19);
    EXPECT_EQ(t.fontPixels(1.875), 2);
    EXPECT_EQ(t.fontPixels(2.625), 4);
    QtSurface u(QSize(1, 1), 96, 2);
    EXPECT_EQ(u.fontPixels(14.25), 38);
}

TEST_F(Surface, ClearFillsWithTheBackColourAndSendsThePenHome) {
    QtSurface s(QSize(30, 30));
    paintDefaults(s);
    s.filledBox(0, 0, 150, 150, kInk);
    s.setPen(300, 300);
    s.setBackColour(0x00FF00);
    s.clear();
    EXPECT_EQ(s.state().penX, 0);
    EXPECT_EQ(s.state().penY, 0);
    EXPECT_EQ(inkBox(s.image(), 0x00FF00), QRect());
    EXPECT_EQ(s.takeDirty(), s.image().rect());
}

TEST_F(Surface, ResizeKeepsTheContentAndOnlyReallocatesOnChange) {
    QtSurface s(QSize(20, 20));
    paintDefaults(s);
    s.setPixel(0, 0, kInk);
    s.setPixel(285, 285, kInk);  // (19, 19)
    const uchar* before = s.image().constBits();
    s.resize(QSize(20, 20));
    EXPECT_EQ(s.image().constBits(), before);
    s.resize(QSize(40, 30));
    ASSERT_EQ(s.image().size(), QSize(40, 30));
    EXPECT_EQ(s.image().pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(s.image().pixelColor(19, 19), QColor(Qt::red));
    EXPECT_EQ(inkBox(s.image()), QRect(QPoint(0, 0), QPoint(19, 19)));
    EXPECT_EQ(s.pixel(39 * 15, 29 * 15), kBack);
}

TEST_F(Surface, DrawsOnAnImageThatSomeoneElseKeeps) {
    // The window's backing store: memory that the surface does not own, drawn on in place.
    QtSurface s(QSize(40, 30));
    paintDefaults(s);
    s.filledBox(0, 0, 150, 150, kInk);  // 10 x 10 pixels at the top-left
    s.takeDirtyRegion();
    int writes = 0;
    s.beforeWrite = [&] { ++writes; };

    QImage store(60, 50, QImage::Format_ARGB32_Premultiplied);
    store.fill(Qt::white);
    s.drawOn(store);
    EXPECT_EQ(s.image().constBits(), store.constBits()) << "no copy of its own";
    EXPECT_EQ(store.pixel(5, 5), toQColor(kInk).rgb()) << "what it held, at the top-left";
    EXPECT_EQ(store.pixel(50, 40), toQColor(kBack).rgb()) << "the rest in the back colour";
    EXPECT_EQ(s.takeDirtyRegion(), QRegion(0, 0, 60, 50)) << "all of it to be shown";
    EXPECT_EQ(writes, 1);

    s.setPixel(600, 600, kInk);  // pixel (40, 40)
    EXPECT_EQ(store.pixel(40, 40), toQColor(kInk).rgb());
    EXPECT_EQ(writes, 2) << "told before every write";
    s.takeDirtyRegion();

    // The same memory again: nothing is copied, nothing counts as changed.
    s.drawOn(store);
    EXPECT_TRUE(s.takeDirtyRegion().isEmpty());

    // Before the memory goes, the surface takes a copy and draws on it.
    s.keepOwnImage();
    store.fill(Qt::white);
    EXPECT_NE(s.image().constBits(), store.constBits());
    EXPECT_EQ(s.pixel(600, 600), kInk);
    EXPECT_EQ(s.pixel(75, 75), kInk);
}

TEST_F(Surface, DirtyRegionCoversWhatWasDrawnAndNoMore) {
    QtSurface s(QSize(400, 300));
    paintDefaults(s);
    EXPECT_TRUE(s.takeDirty().isEmpty());

    s.filledBox(1500, 750, 300, 150, kInk);
    QRect d = s.takeDirty();
    EXPECT_EQ(d, QRect(QPoint(100, 50), QPoint(120, 60)));
    EXPECT_TRUE(s.takeDirty().isEmpty());

    // Whatever a print or a symbol inks lies inside the region reported for it.
    struct Row {
        const char* name;
        std::string font;
        const char* text;
    };
    const Row rows[] = {{"text", kGothicFont, "午後 11時59分"}, {"symbol", kSymbolFont, "2"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        s.clear();
        s.takeDirty();
        s.setFontName(row.font);
        s.setFontSize(30);
        s.setPen(750, 1500);
        s.print(row.text);
        d = s.takeDirty();
        const QRect ink = inkBox(s.image());
        ASSERT_FALSE(ink.isEmpty());
        EXPECT_TRUE(d.contains(ink))
            << "dirty " << d.x() << "," << d.y() << " " << d.width() << "x" << d.height();
        EXPECT_LT(d.width() * d.height(), s.image().width() * s.image().height() / 4);
    }
}

TEST_F(Surface, OnlyChangedPixelsCountAsDrawn) {
    QtSurface s(QSize(600, 300));
    paintDefaults(s);
    s.setFontSize(75);  // 100 pixels: a kept text
    s.setPen(150, 150);
    s.print("59");
    const QRect ink = inkBox(s.image());
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_EQ(s.takeDirty(), ink) << "a text on the plain background changes its ink";
    s.print("59");
    EXPECT_TRUE(s.takeDirty().isEmpty()) << "printed over itself";
    s.setForeColour(kBack);
    s.print("59");
    EXPECT_EQ(s.takeDirty(), ink) << "erased";
    EXPECT_TRUE(inkBox(s.image()).isEmpty());

    s.setPixel(300, 300, kBack);
    EXPECT_TRUE(s.takeDirty().isEmpty()) << "a pixel set to what it holds";
    s.setPenWidth(3);
    s.line(3000, 1500, 3300, 1800, kInk);
    const QRect tick = s.takeDirty();
    EXPECT_TRUE(tick.contains(inkBox(s.image())));
    s.line(3000, 1500, 3300, 1800, kInk);
    EXPECT_TRUE(s.takeDirty().isEmpty()) << "a short line drawn over itself";

    // Two small drawings far apart are two rectangles, not everything between them.
    s.filledBox(0, 0, 150, 150, kInk);
    s.filledBox(8250, 4200, 150, 150, kInk);
    const QRegion both = s.takeDirtyRegion();
    EXPECT_TRUE(both.contains(QPoint(5, 5)));
    EXPECT_TRUE(both.contains(QPoint(555, 285)));
    EXPECT_FALSE(both.contains(QPoint(300, 150)));
    EXPECT_LT(both.boundingRect().width() * both.boundingRect().height(), 600 * 300);
    EXPECT_LE(both.rectCount(), 2);
}

TEST_F(Surface, BoxHasItsOutlineOnTheCornersAndTheFillInside) {
    QtSurface s(QSize(50, 50));
    paintDefaults(s);
    s.setFillColour(0x00FF00);
    s.box(150, 150, 300, 300, kInk);  // device pixels 10..30 both ways
    const QImage& img = s.image();
    for (QPoint p :
         {QPoint(10, 10), QPoint(30, 30), QPoint(10, 20), QPoint(20, 30), QPoint(30, 10)})
        EXPECT_EQ(img.pixelColor(p), QColor(Qt::red)) << p.x() << "," << p.y();
    for (QPoint p : {QPoint(11, 11), QPoint(20, 20), QPoint(29, 29)})
        EXPECT_EQ(img.pixelColor(p), QColor(Qt::green)) << p.x() << "," << p.y();
    EXPECT_EQ(inkBox(img), QRect(QPoint(10, 10), QPoint(30, 30)));
}

TEST_F(Surface, MaskBoxesHaveThePixelsThatQtDraws) {
    // A box whose outline has the fill colour, as the digital clock's masks are, is filled
    // directly; the pixels must be those of Qt's fill and thin outline.
    struct Row {
        const char* name;
        QRect twips;
    };
    const Row rows[] = {
        {"ordinary", QRect(150, 300, 600, 450)},
        {"one pixel", QRect(150, 150, 0, 0)},
        {"one pixel wide", QRect(150, 150, 0, 300)},
        {"across the top left", QRect(-300, -300, 600, 600)},
        {"across the bottom right", QRect(1200, 990, 600, 600)},
    };
    const QSize size(100, 80);
    constexpr Colour kMask = 0x00FF00;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QtSurface s(size);
        paintDefaults(s);
        s.setFillColour(kMask);
        // Something to cover, so that the box changes a few rows and leaves the others.
        s.filledBox(0, 450, 1500, 150, kInk);
        const QImage before = s.image().copy();
        s.takeDirty();
        s.box(row.twips.x(), row.twips.y(), row.twips.width(), row.twips.height(), kMask);
        QImage ref = before;
        {
            const QRect r(QPoint(row.twips.x() / 15, row.twips.y() / 15),
                          QPoint((row.twips.x() + row.twips.width()) / 15,
                                 (row.twips.y() + row.twips.height()) / 15));
            QPainter p(&ref);
            p.fillRect(r, toQColor(kMask));
            QPen pen(toQColor(kMask));
            pen.setWidth(1);
            pen.setCosmetic(true);
            pen.setJoinStyle(Qt::MiterJoin);
            p.setPen(pen);
            p.drawRect(QRect(r.topLeft(), r.size() - QSize(1, 1)));
        }
        EXPECT_TRUE(s.image() == ref);
        const QRect changed = s.takeDirty();
        int missed = 0;
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                if (ref.pixel(x, y) != before.pixel(x, y) && !changed.contains(x, y)) ++missed;
        EXPECT_EQ(missed, 0) << "changed pixels left out of the region";
        s.box(row.twips.x(), row.twips.y(), row.twips.width(), row.twips.height(), kMask);
        EXPECT_TRUE(s.takeDirty().isEmpty()) << "the same box again changes nothing";
    }
}

TEST_F(Surface, FilledBoxesHoldTheirColourWhateverWasDrawnBefore) {
    // The surface passes over the parts of a box that it knows to hold the colour already;
    // after any mix of drawings every pixel of a filled box must hold the colour, every pixel
    // outside it must stay, and every change must be shown.
    constexpr Colour kOther = 0x00C000;
    const Colour colours[] = {kBack, kInk, kOther};
    const char* const texts[] = {"12時", "59", "曜", "AV"};
    std::mt19937 random(20261220);
    auto pick = [&random](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    const QSize size(240, 160);
    QtSurface s(size);
    paintDefaults(s);
    int fills = 0;
    for (int step = 0; step < 600; ++step) {
        // Twips: 15 to the pixel; from a little off the image to a little past it.
        const int x = (pick(size.width() + 40) - 20) * 15, y = (pick(size.height() + 40) - 20) * 15;
        const int w = pick(120) * 15, h = pick(90) * 15;
        const Colour c = colours[pick(3)];
        switch (pick(7)) {
            case 0:
                s.setForeColour(c);
                s.setFontSize(pick(2) == 0 ? 12 : 60);  // glyph by glyph, and kept whole
                s.setPen(x, y);
                s.print(texts[pick(4)]);
                break;
            case 1:
                s.setPenWidth(1 + pick(3));
                s.line(x, y, x + w, y + h, c);
                break;
            case 2:
                s.setPixel(x, y, c);
                break;
            case 3:
                s.setPenWidth(1);
                s.setFillColour(c);
                s.box(x, y, w, h, pick(2) == 0 ? c : colours[pick(3)]);
                break;
            case 4:
                if (pick(8) == 0) s.clear();
                break;
            default: {
                const QImage before = s.image().copy();
                s.takeDirtyRegion();
                s.filledBox(x, y, w, h, c);
                const QRegion dirty = s.takeDirtyRegion();
                const QRect r = QRect(QPoint(s.toDevice(x), s.toDevice(y)),
                                      QPoint(s.toDevice(x + w), s.toDevice(y + h)))
                                    .normalized();
                const QRgb want = toQColor(c).rgb();
                for (int py = 0; py < size.height(); ++py) {
                    for (int px = 0; px < size.width(); ++px) {
                        const QRgb now = s.image().pixel(px, py);
                        const QRgb was = before.pixel(px, py);
                        if (r.contains(px, py)) {
                            ASSERT_EQ(now, want) << "step " << step << " at " << px << "," << py;
                        } else {
                            ASSERT_EQ(now, was) << "step " << step << " at " << px << "," << py;
                        }
                        if (now != was) {
                            ASSERT_TRUE(dirty.contains(QPoint(px, py))) << "step " << step;
                        }
                    }
                }
                ++fills;
                break;
            }
        }
    }
    EXPECT_GT(fills, 100);
    // Right after a clear the whole image is known to hold the background.
    s.clear();
    s.takeDirtyRegion();
    s.filledBox(0, 0, 1500, 1500, kBack);
    EXPECT_TRUE(s.takeDirtyRegion().isEmpty());
}

TEST_F(Surface, EveryDrawingStaysInsideTheClipBox) {
    // Each drawing with the clip box on changes what it changes without it, but only inside the
    // pixels that a fill of the clip box covers, and shows no more than that; clear ignores it.
    struct Row {
        const char* name;
        std::function<void(QtSurface&)> draw;
    };
    auto text = [](double points, const char* t) {
        return [points, t](QtSurface& s) {
            s.setFontSize(points);
            // Across the clip box's left edge.
            s.setPen(1050, 1050);
            s.print(t);
        };
    };
    auto line = [](int pen, QLine l) {
        return [pen, l](QtSurface& s) {
            s.setPenWidth(pen);
            s.line(l.x1(), l.y1(), l.x2(), l.y2(), kInk);
        };
    };
    const std::vector<Row> rows = {
        {"a small text, glyph by glyph", text(24, "12時")},
        {"a large text from its kept runs", text(75, "59")},
        {"a text of characters that Qt lays out", text(24, "ｱ゙ー")},
        {"the chrome's symbols",
         [](QtSurface& s) {
             s.setFontName(kSymbolFont);
             s.setFontSize(36);
             s.setPen(900, 900);
             s.print("r1");
         }},
        {"a thin line", line(1, QLine(0, 0, 4500, 3000))},
        {"a wide line", line(9, QLine(300, 2700, 4200, 600))},
        {"a line that leaves the image", line(3, QLine(-1500, 1500, 9000, 1800))},
        {"a box with an outline in another colour",
         [](QtSurface& s) {
             s.setPenWidth(3);
             s.box(600, 600, 2400, 1500, kInk);
         }},
        {"a box in the fill colour",
         [](QtSurface& s) {
             s.setFillColour(kInk);
             s.box(600, 600, 2400, 1500, kInk);
         }},
        {"a filled box", [](QtSurface& s) { s.filledBox(0, 0, 9000, 9000, kInk); }},
        {"pixels inside and outside",
         [](QtSurface& s) {
             s.setPixel(1500, 1500, kInk);
             s.setPixel(150, 150, kInk);
         }},
    };
    const QSize size(300, 200);
    const QRect clipTwips(1200, 900, 1500, 1200);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QtSurface whole(size), clipped(size);
        for (QtSurface* s : {&whole, &clipped}) {
            paintDefaults(*s);
            // Something to draw over, so that a drawing in the background colour shows too.
            s->filledBox(0, 1500, 4500, 600, 0x00C000);
            s->takeDirtyRegion();
        }
        // The pixels of the clip box, as a fill of it covers them.
        QtSurface box(size);
        paintDefaults(box);
        box.filledBox(clipTwips.x(), clipTwips.y(), clipTwips.width(), clipTwips.height(), kInk);
        const QRect inside = inkBox(box.image());
        const QImage before = clipped.image().copy();
        row.draw(whole);
        clipped.setClip(clipTwips.x(), clipTwips.y(), clipTwips.width(), clipTwips.height());
        row.draw(clipped);
        ASSERT_FALSE(whole.image().copy(inside) == before.copy(inside))
            << "the row draws nothing inside the clip box";
        QImage expected = before.copy();
        {
            QPainter p(&expected);
            p.drawImage(inside.topLeft(), whole.image(), inside);
        }
        EXPECT_TRUE(clipped.image() == expected);
        const QRegion shown = clipped.takeDirtyRegion();
        EXPECT_EQ(outside(before, clipped.image(), shown), 0) << "changes not shown";
        EXPECT_TRUE(QRegion(inside).contains(shown.boundingRect())) << "shown outside the box";
    }
    // A clear fills all of the image, and the clip box off again lets drawing reach everywhere.
    QtSurface s(size);
    paintDefaults(s);
    s.setClip(1200, 900, 1500, 1200);
    s.setBackColour(kInk);
    s.clear();
    EXPECT_TRUE(inkBox(s.image(), kInk).isEmpty());
    s.clearClip();
    s.filledBox(0, 0, 9000, 9000, kBack);
    EXPECT_TRUE(inkBox(s.image()).isEmpty());
}

}  // namespace
}  // namespace hoshi::test
