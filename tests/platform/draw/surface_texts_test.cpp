// Texts on the image surface: the pixels that Qt draws, glyph by glyph, from kept runs or by Qt
// itself, at every place and size; the chrome's symbols; and the kept ink within its bound.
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

using SurfaceTexts = SurfaceCase;

TEST_F(SurfaceTexts, PrintPutsTheTextTopLeftAtThePen) {
    struct Row {
        const char* name;
        double dpi;
        double dpr;
        QPoint pen;  // device pixels of the pen at (1500, 750) twips
        bool bold;
    };
    const Row rows[] = {
        {"96 dpi", 96, 1, {100, 50}, false},
        {"96 dpi, bold", 96, 1, {100, 50}, true},
        {"144 dpi, bold", 144, 1, {150, 75}, true},
        {"96 dpi at ratio 2", 96, 2, {200, 100}, false},
        {"96 dpi at ratio 2, bold", 96, 2, {200, 100}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QtSurface s(QSize(600, 300), row.dpi, row.dpr);
        paintDefaults(s);
        s.setFontSize(14.25);
        s.setFontBold(row.bold);
        s.setPen(1500, 750);
        s.print("■時");
        const int em = s.fontPixels(14.25);
        const QRect ink = inkBox(s.image());
        ASSERT_FALSE(ink.isEmpty());
        // Nothing left of or above the pen; the first ink within the glyph's side bearing and
        // the gap between the top of the line and the top of a full-height glyph. The face has
        // no bold of its own, and the synthetic bold thickens each stroke by up to a pixel on
        // every side.
        const int spread = row.bold ? 1 : 0;
        EXPECT_GE(ink.left(), row.pen.x() - spread);
        EXPECT_LE(ink.left(), row.pen.x() + em / 4);
        EXPECT_GE(ink.top(), row.pen.y() - spread);
        EXPECT_LE(ink.top(), row.pen.y() + em / 3);
        // Two full-width glyphs of one em each.
        EXPECT_NEAR(ink.right(), row.pen.x() + 2 * em, em / 4);
    }
}

TEST_F(SurfaceTexts, TextIsSolidInkSoThatReprintingInTheBackgroundErasesIt) {
    struct Row {
        const char* name;
        double points;
        bool bold;
        const char* text;
    };
    const Row rows[] = {
        {"window font, bold", 14.25, true, "12時34分56秒"},
        {"large digits", 94, true, "2026年 平成38年"},
        {"regular half size", 47, false, "情報 文字  針  暦 設定"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QtSurface s(QSize(1400, 200));
        paintDefaults(s);
        const QImage blank = s.image().copy();
        s.setFontSize(row.points);
        s.setFontBold(row.bold);
        s.setPen(150, 150);
        s.print(row.text);
        // Every pixel is the fore colour or untouched: a blended edge would survive the erase.
        const QImage& img = s.image();
        int inkPixels = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QRgb p = img.pixel(x, y);
                if (p == toQColor(kBack).rgb()) continue;
                ++inkPixels;
                ASSERT_EQ(p, toQColor(kInk).rgb()) << "blended pixel at " << x << "," << y;
            }
        EXPECT_GT(inkPixels, 0);
        s.setForeColour(kBack);
        s.print(row.text);
        EXPECT_EQ(s.image(), blank);
    }
}

TEST_F(SurfaceTexts, SymbolFontDrawsTheChromeGlyphsInTheirEmSquare) {
    // Pen at (10, 10) pixels, 36 points = 48 pixels: the em square is 10..57 both ways.
    constexpr int kPen = 10, kEm = 48;
    using Img = const QImage&;
    auto at = [](Img img, double fx, double fy) {
        return inked(img, kPen + static_cast<int>(fx * kEm), kPen + static_cast<int>(fy * kEm));
    };
    auto columnInk = [](Img img, double fx) {
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            n += inked(img, kPen + static_cast<int>(fx * kEm), y);
        return n;
    };
    struct Row {
        const char* name;
        const char* glyph;
        std::function<void(Img)> check;
    };
    const std::vector<Row> rows = {
        {"close cross", "r",
         [&](Img i) {
             EXPECT_TRUE(at(i, 0.5, 0.5));
             EXPECT_TRUE(at(i, 0.3, 0.3));
             EXPECT_TRUE(at(i, 0.7, 0.3));
             EXPECT_TRUE(at(i, 0.3, 0.7));
             EXPECT_FALSE(at(i, 0.5, 0.3));
             EXPECT_FALSE(at(i, 0.3, 0.5));
         }},
        {"maximise box", "1",
         [&](Img i) {
             EXPECT_TRUE(at(i, 0.5, 0.22));
             EXPECT_TRUE(at(i, 0.21, 0.5));
             EXPECT_TRUE(at(i, 0.79, 0.5));
             EXPECT_TRUE(at(i, 0.5, 0.79));
             EXPECT_FALSE(at(i, 0.5, 0.5));
         }},
        {"restore boxes", "2",
         [&](Img i) {
             EXPECT_TRUE(at(i, 0.21, 0.6));    // front box, left edge
             EXPECT_TRUE(at(i, 0.6, 0.22));    // back box, top edge
             EXPECT_TRUE(at(i, 0.79, 0.45));   // back box, right edge
             EXPECT_FALSE(at(i, 0.42, 0.65));  // inside the front box
             EXPECT_FALSE(at(i, 0.36, 0.65));  // the back box's edge, hidden behind the front
             EXPECT_FALSE(at(i, 0.72, 0.38));  // inside the back box
         }},
        {"size grip", "o",
         [&](Img i) {
             EXPECT_TRUE(at(i, 0.9, 0.9));
             const QRect ink = inkBox(i);
             EXPECT_GE(ink.left(), kPen + kEm / 4);
             EXPECT_GE(ink.top(), kPen + kEm / 4);
             EXPECT_FALSE(at(i, 0.4, 0.4));
         }},
        {"left triangle", "3",
         [&](Img i) {
             EXPECT_TRUE(at(i, 0.5, 0.5));
             EXPECT_GT(columnInk(i, 0.6), columnInk(i, 0.42));
             EXPECT_GT(columnInk(i, 0.42), 0);
         }},
        {"right triangle", "4",
         [&](Img i) {
             EXPECT_TRUE(at(i, 0.5, 0.5));
             EXPECT_GT(columnInk(i, 0.4), columnInk(i, 0.58));
             EXPECT_GT(columnInk(i, 0.58), 0);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QtSurface s(QSize(100, 100));
        paintDefaults(s);
        s.setFontName(kSymbolFont);
        s.setFontSize(36);
        ASSERT_EQ(s.fontPixels(36), kEm);
        s.setPen(kPen * 15, kPen * 15);
        s.print(row.glyph);
        const QRect ink = inkBox(s.image());
        ASSERT_FALSE(ink.isEmpty());
        EXPECT_TRUE(QRect(kPen, kPen, kEm, kEm).contains(ink));
        row.check(s.image());
        // Drawn again in the background colour, the glyph is gone.
        s.setForeColour(kBack);
        s.print(row.glyph);
        EXPECT_TRUE(inkBox(s.image()).isEmpty());
    }
    // Any other character of the symbol font draws nothing.
    QtSurface s(QSize(100, 100));
    paintDefaults(s);
    s.setFontName(kSymbolFont);
    s.setFontSize(36);
    s.print("x■");
    EXPECT_TRUE(inkBox(s.image()).isEmpty());
    EXPECT_TRUE(s.takeDirty().isEmpty());
}

// What Qt itself draws for a text with its top-left at device pixel `at`, on the background.
QImage qtPrint(QSize size, const QFont& font, const QString& text, std::vector<QPoint> at,
               Colour ink = kInk) {
    QImage ref(size, QImage::Format_RGB32);
    ref.fill(toQColor(kBack));
    QPainter p(&ref);
    p.setFont(font);
    p.setPen(toQColor(ink));
    for (QPoint a : at) p.drawText(a + QPoint(0, QFontMetrics(font).ascent()), text);
    return ref;
}

TEST_F(SurfaceTexts, KeptTextsHaveThePixelsThatQtDraws) {
    // Large texts are drawn from runs of ink that Qt drew once: wherever they go, even partly
    // off the image, the pixels must be the ones Qt would draw there. Qt puts a large glyph's
    // outline on pixels by a rounding that depends on the place it is drawn at, so the ink is
    // checked at every new place, and another copy kept only where it differs.
    struct Row {
        const char* name;
        double points;  // 96 dpi: 3/4 point per pixel
        bool bold;
        const char* text;
        QPoint first, second;  // device pixels of the pen
        std::size_t kept;      // inks kept once it is printed at the two and at a third place
    };
    const Row rows[] = {
        {"two digits, 64 px", 48, true, "05", {10, 10}, {150, 90}, 1},
        {"kanji, 100 px", 75, true, "曜", {20, 5}, {300, 100}, 1},
        {"kana and kanji, 80 px, not bold", 60, false, "午後", {0, 0}, {211, 137}, 1},
        // Cut by the image's edges, a print writes the part of the ink that lies on the image:
        // no other copy is kept for it, but for the ink made wholly on the image that the places
        // after a first cut print are looked at against.
        {"off the top left", 75, true, "2009", {-40, -30}, {100, 100}, 2},
        {"off the bottom right", 150, true, "12", {420, 170}, {-90, 150}, 1},
        {"a digit of 68 px, one pixel of which Qt sets at row 20 and not at row 5",
         51,
         false,
         "2",
         {100, 5},
         {300, 20},
         2},
    };
    const QSize size(560, 280);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QtSurface s(size);
        paintDefaults(s);
        s.setFontSize(row.points);
        s.setFontBold(row.bold);
        const QFont font = s.font(kGothicFont, s.fontPixels(row.points), row.bold);
        s.setPen(row.first.x() * 15, row.first.y() * 15);
        s.print(row.text);
        EXPECT_EQ(s.cachedTexts(), 1u);
        EXPECT_TRUE(s.image() == qtPrint(size, font, QString::fromUtf8(row.text), {row.first}))
            << "the first print";
        s.setPen(row.second.x() * 15, row.second.y() * 15);
        s.print(row.text);
        EXPECT_TRUE(s.image() ==
                    qtPrint(size, font, QString::fromUtf8(row.text), {row.first, row.second}))
            << "a second print";
        const QPoint third = row.first + QPoint(53, 0);
        s.setPen(third.x() * 15, third.y() * 15);
        s.print(row.text);
        EXPECT_TRUE(s.image() == qtPrint(size, font, QString::fromUtf8(row.text),
                                         {row.first, row.second, third}))
            << "a print in another column of the first print's row";
        EXPECT_EQ(s.cachedTexts(), row.kept);
    }
}

TEST_F(SurfaceTexts, LargeTextsHaveThePixelsThatQtDrawsAtEveryColumnOfARow) {
    // Qt fills some large glyphs otherwise at a few columns than at the others, by a rounding
    // of its own; the ink kept for a row must still be Qt's at every column of it, for texts
    // kept whole and for those put together from their glyphs.
    struct Row {
        const char* name;
        int pixels;
        const char* text;
    };
    const Row rows[] = {
        {"a kanji of 506 px", 506, "水"},
        {"a kana of 253 px", 253, "ゼ"},
        {"kana and digits of 253 px, put together", 253, "ゼ1水"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QString text = QString::fromUtf8(row.text);
        QtSurface s(QSize(1, 1));
        const QFont font = s.font(kGothicFont, row.pixels, true);
        const QSize size(QFontMetrics(font).horizontalAdvance(text) + 420,
                         QFontMetrics(font).height() + 20);
        s.resize(size);
        paintDefaults(s);
        s.setFontSize(row.pixels * 0.75);  // 96 dpi
        ASSERT_EQ(s.fontPixels(row.pixels * 0.75), row.pixels);
        int wrong = 0, first = -1;
        for (int x = 0; x < 400; ++x) {
            s.clear();
            s.setPen(x * 15, 10 * 15);
            s.print(row.text);
            if (s.image() == qtPrint(size, font, text, {QPoint(x, 10)})) continue;
            if (wrong++ == 0) first = x;
        }
        EXPECT_EQ(wrong, 0) << "columns drawn otherwise than by Qt, the first at " << first;
    }
}

TEST_F(SurfaceTexts, TextsPutTogetherFromGlyphsHaveThePixelsThatQtDraws) {
    // Texts are put together from glyphs that Qt drew once each; at every size, including the
    // odd ones whose half-width advance falls between pixels, the pixels must be those of Qt's
    // own layout, and a text that cannot be put together so is left to Qt.
    struct Row {
        const char* name;
        const char* text;
        bool composed;
    };
    const Row rows[] = {
        {"time of day", "12時34分56秒", true},
        {"year with the era sign", "2026年 ㍻38年", true},
        {"date and weekday", "12月20日 日曜", true},
        {"Latin letters and punctuation", "AV To, 1/2 (Wa) -fi.", true},
        {"half-width kana and the ideographic space", "ｶﾀｶﾅ　ひらがな", true},
        {"a combining mark", "か\u3099き", false},
        {"a character the font lacks", "令和 ㋿", false},
        {"malformed UTF-8",
         "12\xff\xfe"
         "34",
         false},
    };
    const QSize size(420, 90);
    const std::vector<QPoint> pens = {{3, 5}, {-7, 40}, {260, 57}};
    for (const Row& row : rows) {
        // From 64 pixels on Qt draws glyphs from their outlines at the pen's exact place; at 71 and
        // 141 the half-width characters put the pens between pixels.
        for (const int pixels : {7, 12, 13, 21, 32, 47, 63, 64, 71, 96, 141}) {
            for (const bool bold : {false, true}) {
                SCOPED_TRACE(::testing::Message()
                             << row.name << ", " << pixels << " px" << (bold ? ", bold" : ""));
                QtSurface s(size);
                paintDefaults(s);
                s.setFontSize(pixels * 0.75);  // 96 dpi
                s.setFontBold(bold);
                ASSERT_EQ(s.fontPixels(pixels * 0.75), pixels);
                const QFont font = s.font(kGothicFont, pixels, bold);
                for (const QPoint pen : pens) {
                    const QImage before = s.image().copy();
                    s.setPen(pen.x() * 15, pen.y() * 15);
                    s.print(row.text);
                    // Every pixel that changed is in the region shown again.
                    const QRegion dirty = s.takeDirtyRegion();
                    for (int y = 0; y < size.height(); ++y)
                        for (int x = 0; x < size.width(); ++x)
                            if (before.pixel(x, y) != s.image().pixel(x, y)) {
                                ASSERT_TRUE(dirty.contains(QPoint(x, y))) << x << "," << y;
                            }
                }
                EXPECT_TRUE(s.image() == qtPrint(size, font, QString::fromUtf8(row.text), pens));
                if (row.composed) {
                    EXPECT_GT(s.cachedGlyphs(), 0u) << "put together from glyphs";
                }
            }
        }
    }
}

TEST_F(SurfaceTexts, ReprintingRestoresWhateverCoveredTheText) {
    // A text printed again over itself writes nothing; whatever touched it must bring every pixel
    // of its ink back.
    struct Row {
        const char* name;
        std::function<void(QtSurface&, QPoint)> cover;  // given a pixel of the text's ink
    };
    const std::vector<Row> rows = {
        {"a filled box", [](QtSurface& s, QPoint) { s.filledBox(1500, 1500, 600, 600, kBack); }},
        {"a box", [](QtSurface& s, QPoint) { s.box(1200, 1200, 900, 900, kBack); }},
        {"a thin line", [](QtSurface& s, QPoint) { s.line(0, 2250, 6000, 2250, kBack); }},
        {"a wide line",
         [](QtSurface& s, QPoint) {
             s.setPenWidth(9);
             s.line(1500, 750, 3000, 3000, kBack);
             s.setPenWidth(1);
         }},
        {"a pixel of the ink",
         [](QtSurface& s, QPoint p) { s.setPixel(p.x() * 15, p.y() * 15, kBack); }},
        {"another text in the background colour",
         [](QtSurface& s, QPoint) {
             s.setForeColour(kBack);
             s.setPen(1650, 1650);
             s.print("88");
             s.setForeColour(kInk);
         }},
        {"the same text a pixel away",
         [](QtSurface& s, QPoint) {
             s.setForeColour(kBack);
             s.setPen(1515, 1500);
             s.print("12");
             s.setForeColour(kInk);
         }},
        {"a clear", [](QtSurface& s, QPoint) { s.clear(); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QtSurface s(QSize(400, 300));
        paintDefaults(s);
        s.setFontSize(75);
        s.setPen(1500, 1500);
        s.print("12");
        const QImage printed = s.image().copy();
        s.takeDirty();
        s.print("12");
        EXPECT_TRUE(s.takeDirty().isEmpty());
        QPoint inkPixel;
        for (int y = 0; y < printed.height() && inkPixel.isNull(); ++y)
            for (int x = 0; x < printed.width() && inkPixel.isNull(); ++x)
                if (inked(printed, x, y)) inkPixel = QPoint(x, y);
        row.cover(s, inkPixel);
        ASSERT_FALSE(s.image() == printed) << "the cover changed nothing";
        s.setPen(1500, 1500);
        s.print("12");
        int lost = 0;
        for (int y = 0; y < printed.height(); ++y)
            for (int x = 0; x < printed.width(); ++x)
                if (printed.pixel(x, y) == toQColor(kInk).rgb() &&
                    s.image().pixel(x, y) != printed.pixel(x, y))
                    ++lost;
        EXPECT_EQ(lost, 0) << "pixels of the text still covered";
    }
}

TEST_F(SurfaceTexts, APrintAndTheBoxesOverItHaveThePlainSurfacesPixels) {
    // The digital clock's roll prints a large text and fills boxes over part of it, or prints it
    // again where a box covered it: the pixels of the plain surface, every change shown.
    struct Row {
        const char* name;
        std::function<void(Surface&)> draw;
    };
    auto print = [](Surface& s, int x, int y, const char* text, Colour colour = kInk) {
        s.setForeColour(colour);
        s.setPen(x, y);
        s.print(text);
        s.setForeColour(kInk);
    };
    const std::vector<Row> rows = {
        {"a box across the middle of the text",
         [&](Surface& s) {
             print(s, 1500, 1500, "2009");
             s.filledBox(2250, 1800, 750, 750, kBack);
         }},
        {"a box inside the bottom stroke of the 2",
         [&](Surface& s) {
             print(s, 1500, 1500, "2009");
             s.filledBox(1800, 2550, 300, 600, kBack);
         }},
        {"two boxes side by side over its lower half",
         [&](Surface& s) {
             print(s, 1500, 1500, "2009");
             s.box(1500, 2250, 1500, 1500, kBack);
             s.box(3000, 2250, 1500, 1500, kBack);
         }},
        {"a box in another colour, and a line after it",
         [&](Surface& s) {
             print(s, 1500, 1500, "2009");
             s.filledBox(2250, 1200, 600, 1500, kInk);
             s.line(0, 1950, 6000, 1950, 0x00FF00);
         }},
        {"printed again where a box covered part of it",
         [&](Surface& s) {
             print(s, 1500, 1500, "12");
             s.filledBox(1500, 2100, 1500, 600, kBack);
             print(s, 1500, 1500, "12");
         }},
        {"filled and printed again as before, where a box covered the print",
         [&](Surface& s) {
             s.filledBox(1200, 1200, 3000, 2400, kBack);
             print(s, 1500, 1500, "12");
             s.filledBox(1500, 2100, 1500, 600, kBack);
             s.filledBox(1200, 1200, 3000, 2400, kBack);
             print(s, 1500, 1500, "12");
         }},
        {"erased, printed lower, and hidden below its place, twice",
         [&](Surface& s) {
             print(s, 1500, 1500, "12");
             for (int step = 1; step <= 2; ++step) {
                 print(s, 1500, 1500 + (step - 1) * 450, "12", kBack);
                 print(s, 1500, 1500 + step * 450, "12");
                 s.box(1500, 3000, 2250, 1500, kBack);
             }
         }},
    };
    const QSize size(400, 300);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QtSurface s(size);
        PlainSurface plain(size);
        paintDefaults(s);
        paintDefaults(plain);
        s.setFontSize(75);
        plain.setFontSize(75);
        const QImage before = s.image().copy();
        row.draw(s);
        row.draw(plain);
        ASSERT_FALSE(s.image() == before) << "the row drew nothing";
        EXPECT_TRUE(s.image() == plain.image());
        EXPECT_EQ(outside(before, s.image(), s.takeDirtyRegion()), 0) << "changes not shown";
    }
}

TEST_F(SurfaceTexts, KeptTextsStayWithinTheirBound) {
    // A clock left running sees new texts for ever; the surface keeps a bounded number of runs
    // and starts again past it, still drawing what Qt draws.
    const QSize size(700, 260);
    QtSurface s(size);
    paintDefaults(s);
    s.setFontSize(150);  // 200 pixels: thousands of runs a text
    std::size_t most = 0;
    bool restarted = false;
    std::size_t before = 0;
    for (int i = 0; i < 2000 && !restarted; ++i) {
        s.setForeColour(i % 2 ? kBack : kInk);
        s.print(std::to_string(1000 + i));
        most = std::max(most, s.cachedRuns());
        restarted = s.cachedTexts() < before;
        before = s.cachedTexts();
    }
    EXPECT_TRUE(restarted) << "the bound was never reached";
    EXPECT_LE(most, QtSurface::kMaxCachedRuns + 20000);
    paintDefaults(s);
    s.setForeColour(kInk);
    s.print("0123");
    const QFont font = s.font(kGothicFont, s.fontPixels(150), true);
    EXPECT_TRUE(s.image() == qtPrint(size, font, QStringLiteral("0123"), {QPoint(0, 0)}));
}

// Threads of this process that Qt's pools have started and not yet ended.
int pooledThreads() {
    QDir tasks(QStringLiteral("/proc/self/task"));
    int n = 0;
    for (const QString& tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(tid + QStringLiteral("/comm")));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().startsWith("Thread (pooled)")) ++n;
    }
    return n;
}

TEST_F(SurfaceTexts, NewLargeTextsAreDrawnOnTheCallingThreadAlone) {
    // Qt spreads large fills over a pool of threads, which a clock that draws a few texts a
    // second does not want: seven to ten threads at 3840 x 2160, woken for every new text.
    const int before = pooledThreads();
    QtSurface s(QSize(1200, 700));
    paintDefaults(s);
    for (double points : {48.0, 94.0, 188.0, 380.0}) {
        SCOPED_TRACE(points);
        s.setFontSize(points);
        for (const char* text : {"12", "59", "午後", "日月火水木金土"}) s.print(text);
    }
    EXPECT_GT(s.cachedTexts(), 10u);
    EXPECT_EQ(pooledThreads(), before);
}

}  // namespace
}  // namespace hoshi::test
