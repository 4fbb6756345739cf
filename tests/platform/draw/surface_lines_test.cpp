// Lines on the image surface: the pixels that Qt draws at every pen, and drawn again over
// whatever covered them, with every change shown.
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
#include "support/plain_surface.h"

namespace hoshi::test {
namespace {

using SurfaceLines = SurfaceCase;

TEST_F(SurfaceLines, LinesHaveThePixelsThatQtDraws) {
    // Wide lines are drawn from the pixels that Qt gave the same line before, and thin ones on
    // the image by the surface itself; at any angle and pen, on the image or reaching off it,
    // drawn once or again, they must be Qt's own.
    auto check = [](QSize size, int pen, QPoint a, QPoint b) {
        QtSurface s(size);
        paintDefaults(s);
        s.setPenWidth(pen);
        for (int again = 0; again < 2; ++again)
            s.line(a.x() * 15, a.y() * 15, b.x() * 15, b.y() * 15, kInk);
        QImage ref(size, QImage::Format_RGB32);
        ref.fill(toQColor(kBack));
        {
            QPainter p(&ref);
            QPen qpen(toQColor(kInk));
            qpen.setWidth(pen);
            qpen.setCosmetic(pen == 1);
            qpen.setCapStyle(pen == 1 ? Qt::SquareCap : Qt::RoundCap);
            p.setPen(qpen);
            p.drawLine(a, b);
        }
        return s.image() == ref;
    };
    std::mt19937 random(1220);
    auto pick = [&random](int lo, int hi) {
        return std::uniform_int_distribution<int>(lo, hi)(random);
    };
    for (int k = 0; k < 300; ++k) {
        const int pen = pick(1, 9);
        const QPoint a(pick(-10, 210), pick(-10, 150)), b(pick(-10, 210), pick(-10, 150));
        ASSERT_TRUE(check(QSize(200, 140), pen, a, b))
            << a.x() << "," << a.y() << " to " << b.x() << "," << b.y() << ", pen " << pen;
    }
    // The thin pen in every direction, short, and long as the second hand is on a large screen.
    const QPoint centre(30, 30);
    for (int dy = -12; dy <= 12; ++dy)
        for (int dx = -12; dx <= 12; ++dx)
            ASSERT_TRUE(check(QSize(60, 60), 1, centre, centre + QPoint(dx, dy)))
                << "to " << dx << "," << dy << " from the centre";
    for (int k = 0; k < 40; ++k) {
        const QPoint a(pick(3, 1196), pick(3, 1196)), b(pick(3, 1196), pick(3, 1196));
        ASSERT_TRUE(check(QSize(1200, 1200), 1, a, b))
            << a.x() << "," << a.y() << " to " << b.x() << "," << b.y();
    }
}

TEST_F(SurfaceLines, LinesAreAsWideAsThePen) {
    struct Row {
        const char* name;
        double dpr;
        int penWidth;
        int deviceWidth;
    };
    const Row rows[] = {
        {"thin pen", 1, 1, 1},
        {"three pixels", 1, 3, 3},
        {"thin pen at ratio 2", 2, 1, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QtSurface s(QSize(200, 200), 96, row.dpr);
        paintDefaults(s);
        s.setPenWidth(row.penWidth);
        const int y = 600;  // 40 pixels at ratio 1
        s.line(300, y, 1200, y, kInk);
        const QRect h = inkBox(s.image());
        EXPECT_EQ(h.height(), row.deviceWidth) << "horizontal";
        s.clear();
        s.line(600, 300, 600, 1200, kInk);
        const QRect v = inkBox(s.image());
        EXPECT_EQ(v.width(), row.deviceWidth) << "vertical";
    }
    // A thin diagonal has one pixel in each column and reaches both of its ends.
    QtSurface s(QSize(100, 100));
    paintDefaults(s);
    s.line(150, 150, 750, 450, kInk);  // (10, 10) to (50, 30)
    const QImage& img = s.image();
    for (int x = 10; x <= 50; ++x) {
        int n = 0;
        for (int y = 0; y < img.height(); ++y) n += inked(img, x, y);
        EXPECT_EQ(n, 1) << "column " << x;
    }
    EXPECT_TRUE(inked(img, 10, 10));
    EXPECT_TRUE(inked(img, 50, 30));
}

TEST_F(SurfaceLines, LinesDrawnAgainRestoreWhateverCoveredThem) {
    // A line drawn again over itself writes nothing; whatever touched the pixels its pen can reach
    // must bring the line back, and the change must be shown. Every cover writes the same pixels
    // whatever lay below, so the line, the cover and the line again must leave what the cover and
    // the line leave on a fresh surface.
    struct Row {
        const char* name;
        int pen;
        QLine twips;
        std::function<void(QtSurface&)> cover;
    };
    const QLine tick(1500, 1500, 1800, 1950);  // (100, 100) to (120, 130): a short line
    const QLine hand(300, 300, 2700, 2100);    // (20, 20) to (180, 140): a long one
    auto withPen = [](int pen, std::function<void(QtSurface&)> draw) {
        return [pen, draw](QtSurface& s) {
            s.setPenWidth(pen);
            draw(s);
        };
    };
    const std::vector<Row> rows = {
        {"a thin line across", 1, tick,
         [](QtSurface& s) { s.line(1350, 1800, 2100, 1650, kBack); }},
        {"a wide line across a wide one", 5, tick,
         withPen(9, [](QtSurface& s) { s.line(900, 2700, 2700, 900, kBack); })},
        {"the line itself in the background colour", 3, hand,
         [](QtSurface& s) { s.line(300, 300, 2700, 2100, kBack); }},
        {"the line the other way round in the background colour", 1, tick,
         [](QtSurface& s) { s.line(1800, 1950, 1500, 1500, kBack); }},
        {"a filled box over one end", 3, hand,
         [](QtSurface& s) { s.filledBox(2400, 1800, 600, 600, kBack); }},
        {"one pixel of an end", 1, tick, [](QtSurface& s) { s.setPixel(1800, 1950, kBack); }},
        {"a text in the background colour", 9, hand,
         [](QtSurface& s) {
             s.setForeColour(kInk);
             s.setFontSize(75);
             s.setPen(750, 600);
             s.print("88");
             s.setForeColour(kBack);
             s.setPen(750, 600);
             s.print("88");
         }},
        {"a clear", 3, tick, [](QtSurface& s) { s.clear(); }},
        {"an image that shrinks and grows again", 3, hand,
         [](QtSurface& s) {
             s.resize(QSize(100, 100));
             s.resize(QSize(200, 160));
         }},
        {"smaller and larger images to draw on", 3, hand,
         [](QtSurface& s) {
             QImage small(100, 100, QImage::Format_RGB32), large(200, 160, QImage::Format_RGB32);
             s.drawOn(small);
             s.drawOn(large);
             s.keepOwnImage();  // the images go at the end of this cover
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QSize size(200, 160);
        auto draw = [&row](QtSurface& s) {
            s.setPenWidth(row.pen);
            s.line(row.twips.x1(), row.twips.y1(), row.twips.x2(), row.twips.y2(), kInk);
        };
        QtSurface fresh(size);
        paintDefaults(fresh);
        row.cover(fresh);
        draw(fresh);

        QtSurface s(size);
        paintDefaults(s);
        int writes = 0;
        s.beforeWrite = [&] { ++writes; };
        draw(s);
        const QImage drawn = s.image().copy();
        ASSERT_FALSE(inkBox(drawn).isEmpty());
        s.takeDirtyRegion();
        const int before = writes;
        draw(s);
        EXPECT_TRUE(s.takeDirtyRegion().isEmpty()) << "drawn over itself";
        EXPECT_EQ(writes, before) << "nothing written";

        row.cover(s);
        const QImage covered = s.image().copy();
        ASSERT_FALSE(covered == drawn) << "the cover changed nothing";
        s.takeDirtyRegion();
        draw(s);
        EXPECT_TRUE(s.image() == fresh.image()) << "the line as drawn on a fresh surface";
        EXPECT_EQ(outside(covered, s.image(), s.takeDirtyRegion()), 0)
            << "pixels changed and not shown";

        // Erased, covered and drawn again, as the analog clock moves a hand under the date
        // block: the cover writes the same pixels over the erased line.
        s.setPenWidth(row.pen);
        s.line(row.twips.x1(), row.twips.y1(), row.twips.x2(), row.twips.y2(), kBack);
        row.cover(s);
        draw(s);
        EXPECT_TRUE(s.image() == fresh.image()) << "erased, covered and drawn again";
    }
}

TEST_F(SurfaceLines, ALineDrawnAgainRestoresEveryPixelItsPenReaches) {
    // The box that a line is drawn in must hold every pixel that its pen can reach: any one of them
    // changed alone, the line drawn again must restore it. Wide pens with round ends reach past
    // the end points, at every angle.
    const QSize size(160, 160);
    const QRgb ink = toQColor(kInk).rgb();
    for (int pen : {1, 2, 3, 4, 9}) {
        for (const QLine& l :
             {QLine(50, 60, 110, 60), QLine(70, 40, 70, 120), QLine(40, 50, 121, 113),
              QLine(115, 45, 46, 97), QLine(80, 80, 83, 81)}) {
            SCOPED_TRACE(::testing::Message() << "pen " << pen << ", (" << l.x1() << ", " << l.y1()
                                              << ") to (" << l.x2() << ", " << l.y2() << ")");
            QtSurface s(size);
            paintDefaults(s);
            s.setPenWidth(pen);
            auto draw = [&] { s.line(l.x1() * 15, l.y1() * 15, l.x2() * 15, l.y2() * 15, kInk); };
            draw();
            const QImage drawn = s.image().copy();
            const QRect box = inkBox(drawn);
            // The outermost pixels of the ink on each side: the ones a box too small would miss.
            std::vector<QPoint> edge;
            for (int y = box.top(); y <= box.bottom(); ++y)
                for (int x = box.left(); x <= box.right(); ++x)
                    if (drawn.pixel(x, y) == ink && (x == box.left() || x == box.right() ||
                                                     y == box.top() || y == box.bottom()))
                        edge.push_back(QPoint(x, y));
            ASSERT_FALSE(edge.empty());
            for (const QPoint& p : edge) {
                s.setPixel(p.x() * 15, p.y() * 15, kBack);
                s.takeDirtyRegion();
                draw();
                ASSERT_TRUE(s.image() == drawn) << "pixel " << p.x() << ", " << p.y();
                EXPECT_TRUE(s.takeDirtyRegion().contains(p));
            }
            // A change that reaches no pixel of the pen leaves nothing to write again.
            s.filledBox(0, 0, 15 * 8, 15 * 8, kInk);
            s.takeDirtyRegion();
            draw();
            EXPECT_TRUE(s.takeDirtyRegion().isEmpty());
        }
    }
}

TEST_F(SurfaceLines, ALongWideLineBrushingPastWhatWasDrawnBringsItBack) {
    // A long line counts as changing what its pen can reach, not all of its box; a wide pen and
    // its round ends reach well past the segment, and a short line or a kept text that they brush
    // must be drawn again, as on a fresh surface where the long line came first. A text's ink
    // fills its box to the edges, a line's box has room around its ink.
    const QSize size(300, 300);
    struct Item {
        const char* name;
        std::function<void(QtSurface&)> draw;
    };
    const Item items[] = {
        {"a short line",
         [](QtSurface& s) {
             s.setPenWidth(1);
             s.line(150 * 15, 150 * 15, 156 * 15, 150 * 15, kInk);
         }},
        {"a short wide line",
         [](QtSurface& s) {
             s.setPenWidth(7);
             s.line(150 * 15, 150 * 15, 190 * 15, 170 * 15, kInk);
         }},
        {"a kept text",
         [](QtSurface& s) {
             s.setForeColour(kInk);
             s.setFontSize(60);  // 80 pixels
             s.setPen(150 * 15, 150 * 15);
             s.print("ー");
         }},
    };
    for (const Item& item : items) {
        QtSurface probe(size);
        paintDefaults(probe);
        item.draw(probe);
        const QRect ink = inkBox(probe.image());
        ASSERT_FALSE(ink.isEmpty());
        const QPoint c = ink.topLeft();
        int brushed = 0;
        for (int pen : {5, 9, 15, 25}) {
            for (int offset = 0; offset <= 16; ++offset) {
                // Diagonals beside the top-left corner of the ink, above and below it, and one
                // that ends short of it.
                const QLine longs[] = {
                    QLine(c + QPoint(-120 - offset, -120 + offset),
                          c + QPoint(120 - offset, 120 + offset)),
                    QLine(c + QPoint(-120 + offset, 120 - offset),
                          c + QPoint(120 + offset, -120 - offset)),
                    QLine(c + QPoint(-120, -10), c + QPoint(-offset, -offset / 2)),
                };
                for (const QLine& l : longs) {
                    SCOPED_TRACE(::testing::Message()
                                 << item.name << ", pen " << pen << ", offset " << offset << ", ("
                                 << l.x1() << ", " << l.y1() << ") to (" << l.x2() << ", " << l.y2()
                                 << ")");
                    auto drawLong = [&](QtSurface& s) {
                        s.setPenWidth(pen);
                        s.line(l.x1() * 15, l.y1() * 15, l.x2() * 15, l.y2() * 15, kBack);
                    };
                    QtSurface fresh(size);
                    paintDefaults(fresh);
                    drawLong(fresh);
                    item.draw(fresh);

                    QtSurface s(size);
                    paintDefaults(s);
                    item.draw(s);
                    const QImage drawn = s.image().copy();
                    drawLong(s);
                    brushed += !(s.image().copy(ink) == drawn.copy(ink));
                    item.draw(s);
                    EXPECT_TRUE(s.image() == fresh.image());
                }
            }
        }
        EXPECT_GT(brushed, 20) << item.name << ": touched too seldom to show anything";
    }
}

TEST_F(SurfaceLines, ADialDrawnOverItselfHasThePixelsOfOneDrawnAfresh) {
    // The analog clock's second: three hands erased and drawn anew, then sixty ticks and the
    // numerals drawn over themselves. Qt drawing every line and text afresh must give the same
    // pixels, at every step, and each change must be shown.
    const QSize size(320, 320);
    const QPoint centre(160, 160);
    auto at = [&centre](double degrees, double radius) {
        const double t = degrees * M_PI / 180;
        return centre + QPoint(qRound(std::cos(t) * radius), qRound(std::sin(t) * radius));
    };
    struct Line {
        QPoint a, b;
        int pen;
        Colour colour;
    };
    std::vector<Line> ticks;
    for (int j = 0; j < 60; ++j)
        ticks.push_back({at(6 * j, 100), at(6 * j, 106), j % 5 == 0 ? 3 : 1, kInk});
    // The long hand reaches past the ticks, as the minute hand does.
    struct Hand {
        double length;
        int pen;
        double degreesPerStep;
        double start;
    };
    const Hand hands[] = {{70, 1, 6, 270}, {115, 3, 1.7, 270}, {55, 5, 0.1, 90}};

    QtSurface s(size);
    paintDefaults(s);
    int writes = 0;
    s.beforeWrite = [&] { ++writes; };
    QImage fresh(size, QImage::Format_RGB32);
    fresh.fill(toQColor(kBack));
    auto draw = [&](const Line& l) {
        s.setPenWidth(l.pen);
        s.line(l.a.x() * 15, l.a.y() * 15, l.b.x() * 15, l.b.y() * 15, l.colour);
        QPainter p(&fresh);
        QPen pen(toQColor(l.colour));
        pen.setWidth(l.pen);
        pen.setCosmetic(l.pen == 1);
        pen.setCapStyle(l.pen == 1 ? Qt::SquareCap : Qt::RoundCap);
        p.setPen(pen);
        p.drawLine(l.a, l.b);
    };
    const QFont numeralFont = s.font(kGothicFont, 80, true);
    const QFont blockFont = s.font(kGothicFont, 12, true);  // small: printed glyph by glyph
    // Over the short wide hand all the while; the others pass across it now and then.
    const QRect block(150, 186, 50, 24);
    s.setFontSize(60);  // 80 pixels: kept as runs of ink
    std::vector<Line> drawnHands(3, Line{centre, centre, 1, kBack});
    // What lies over the short wide hand, second by second: the date block, or a line across the
    // block's place instead, for a second or a few, and the block back over what the line left.
    struct Phase {
        const char* name;
        int seconds;
        bool block;
    };
    const Phase phases[] = {{"the date block", 3, true},
                            {"a line where the block was", 1, false},
                            {"the block back over the line", 4, true},
                            {"the line for a few seconds", 3, false},
                            {"the block for a while", 9, true}};
    std::vector<const Phase*> schedule;
    for (int lap = 0; lap < 6; ++lap)
        for (const Phase& phase : phases)
            for (int i = 0; i < phase.seconds; ++i) schedule.push_back(&phase);
    int tickWrites = 0;
    for (int step = 0; step < static_cast<int>(schedule.size()); ++step) {
        SCOPED_TRACE(::testing::Message() << "second " << step << ", " << schedule[step]->name);
        const QImage before = s.image().copy();
        for (int h = 0; h < 3; ++h) {
            Line erase = drawnHands[h];
            erase.colour = kBack;
            draw(erase);
            drawnHands[h] = {centre,
                             at(hands[h].start + hands[h].degreesPerStep * step, hands[h].length),
                             hands[h].pen, kInk};
            draw(drawnHands[h]);
        }
        for (int n = 0; n < 12; ++n) {
            const QPoint p = at(30 * n, 135) - QPoint(20, 40);
            s.setForeColour(kInk);
            s.setPen(p.x() * 15, p.y() * 15);
            s.print(n < 9 ? "8" : "12");
            QPainter painter(&fresh);
            painter.setFont(numeralFont);
            painter.setPen(toQColor(kInk));
            painter.drawText(p + QPoint(0, QFontMetrics(numeralFont).ascent()),
                             QString::fromLatin1(n < 9 ? "8" : "12"));
        }
        const int beforeTicks = writes;
        for (const Line& t : ticks) draw(t);
        if (step > 0) tickWrites += writes - beforeTicks;
        if (!schedule[step]->block) {
            draw({block.topLeft() + QPoint(-5, 12), block.topRight() + QPoint(5, 12), 1, 0x00C000});
            ASSERT_TRUE(s.image() == fresh);
            s.takeDirtyRegion();
            continue;
        }
        // The date block last, wiped and printed into, over the short wide hand.
        s.setFillColour(kBack);
        s.box(block.x() * 15, block.y() * 15, block.width() * 15, block.height() * 15, kBack);
        s.setFontSize(9);
        s.setForeColour(kInk);
        {
            QPainter painter(&fresh);
            painter.fillRect(block.adjusted(0, 0, 1, 1), toQColor(kBack));  // both corners
            painter.setFont(blockFont);
            painter.setPen(toQColor(kInk));
            for (int i = 0; i < 2; ++i) {
                const std::string text = i == 0 ? "12時" : std::to_string(step % 10) + "秒";
                const QPoint p = block.topLeft() + QPoint(2, 1 + 11 * i);
                s.setPen(p.x() * 15, p.y() * 15);
                s.print(text);
                painter.drawText(p + QPoint(0, QFontMetrics(blockFont).ascent()),
                                 QString::fromStdString(text));
            }
        }
        s.setFontSize(60);
        ASSERT_TRUE(s.image() == fresh);
        const QRegion dirty = s.takeDirtyRegion();
        ASSERT_EQ(outside(before, s.image(), dirty), 0) << "pixels changed and not shown";
    }
    // Only the ticks that a hand came near were drawn again.
    const int seconds = static_cast<int>(schedule.size()) - 1;
    EXPECT_LT(tickWrites, seconds * 60 / 10) << tickWrites;
}

TEST_F(SurfaceLines, AHandUnderBoxesFilledAgainHasThePlainSurfacesPixels) {
    // A hand erased and drawn again under a box, then a smaller box inside it filled again with
    // the outer one left out: the inner box still covers the hand where it lies.
    QtSurface s(QSize(100, 120));
    PlainSurface ref(QSize(100, 120));
    paintDefaults(s);
    paintDefaults(ref);
    auto both = [&](const std::function<void(Surface&)>& draw) {
        draw(s);
        draw(ref);
        ref.takeDirtyRegion();
    };
    auto hand = [&](Colour c) {
        both([c](Surface& t) {
            t.setPenWidth(5);
            t.line(40 * 15, 10 * 15, 40 * 15, 110 * 15, c);
            t.setPenWidth(1);
        });
    };
    auto boxWithText = [&](QRect box, const char* text) {
        both([box, text](Surface& t) {
            t.setFillColour(kBack);
            t.box(box.x() * 15, box.y() * 15, box.width() * 15, box.height() * 15, kBack);
            t.setFontSize(9);
            t.setPen((box.x() + 2) * 15, (box.y() + 2) * 15);
            t.print(text);
        });
    };
    const QRect outer(20, 40, 60, 40), inner(30, 50, 40, 20);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        hand(kBack);
        hand(kInk);
        if (round == 0) boxWithText(outer, "34分");
        boxWithText(inner, "12時");
        ASSERT_TRUE(s.image() == ref.image());
        s.takeDirtyRegion();
    }
}

}  // namespace
}  // namespace hoshi::test
