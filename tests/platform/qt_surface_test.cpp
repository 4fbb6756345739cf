// The image surface: twips and points land on the right device pixels, colours keep their
// channels, lines and boxes have the widths asked for, and the drawn region is reported.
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

#include "platform/qt_app.h"
#include "support/fakes.h"

namespace hoshi {
namespace {

constexpr Colour kBack = 0xC00000;  // dark blue
constexpr Colour kInk = 0x0000FF;   // red

// The bounding box of every pixel that is not the background, or an empty rectangle.
QRect inkBox(const QImage& img, Colour back = kBack) {
    const QRgb b = toQColor(back).rgb();
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != b) box |= QRect(x, y, 1, 1);
    return box;
}

bool inked(const QImage& img, int x, int y) {
    return img.valid(x, y) && img.pixel(x, y) != toQColor(kBack).rgb();
}

class QtSurfaceTest : public ::testing::Test {
protected:
    void SetUp() override { test::qtApp(); }

    static void paintDefaults(QtSurface& s) {
        s.setBackColour(kBack);
        s.setForeColour(kInk);
        s.setFillColour(kBack);
        s.clear();
        s.takeDirty();
    }
};

TEST_F(QtSurfaceTest, PrintPutsTheTextTopLeftAtThePen) {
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

TEST_F(QtSurfaceTest, TextIsSolidInkSoThatReprintingInTheBackgroundErasesIt) {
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

TEST_F(QtSurfaceTest, ColoursKeepTheirChannels) {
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

TEST_F(QtSurfaceTest, BoxHasItsOutlineOnTheCornersAndTheFillInside) {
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

TEST_F(QtSurfaceTest, LinesHaveThePixelsThatQtDraws) {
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

TEST_F(QtSurfaceTest, LinesAreAsWideAsThePen) {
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

TEST_F(QtSurfaceTest, TwipsAndPointsRoundHalfToEven) {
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

TEST_F(QtSurfaceTest, ClearFillsWithTheBackColourAndSendsThePenHome) {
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

TEST_F(QtSurfaceTest, ResizeKeepsTheContentAndOnlyReallocatesOnChange) {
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

TEST_F(QtSurfaceTest, DirtyRegionCoversWhatWasDrawnAndNoMore) {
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

TEST_F(QtSurfaceTest, SymbolFontDrawsTheChromeGlyphsInTheirEmSquare) {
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

TEST_F(QtSurfaceTest, KeptTextsHaveThePixelsThatQtDraws) {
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

TEST_F(QtSurfaceTest, LargeTextsHaveThePixelsThatQtDrawsAtEveryColumnOfARow) {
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

TEST_F(QtSurfaceTest, TextsPutTogetherFromGlyphsHaveThePixelsThatQtDraws) {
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

TEST_F(QtSurfaceTest, MaskBoxesHaveThePixelsThatQtDraws) {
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

TEST_F(QtSurfaceTest, FilledBoxesHoldTheirColourWhateverWasDrawnBefore) {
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

TEST_F(QtSurfaceTest, WipingAndPrintingTheSameTextAgainChangesNothing) {
    // The screens wipe each text's box and print into it again every second, the analog clock
    // three lines into one box. Where the texts are the ones printed there before and nothing
    // else touched the box, the surface draws nothing, and where one line changed it draws that
    // line alone; the pixels must always be those of a surface that wipes and prints each time.
    struct Item {
        int x, y, w, h;          // twips
        double points;           // small texts are put together from glyphs, large ones kept whole
        std::vector<int> every;  // for each line, rounds between changes of its text
    };
    // The block's lines overlap by a few pixels, and now and then it has a line fewer, or one more
    // that reaches out of its box at the top, over the first line.
    const Item items[] = {{150, 150, 1500, 600, 12, {10}},
                          {1800, 150, 1500, 600, 12, {3}},
                          {150, 900, 3000, 1200, 60, {1}},
                          {3600, 150, 1500, 720, 12, {10, 4, 2}}};
    const QSize size(360, 150);
    QtSurface s(size), ref(size);
    paintDefaults(s);
    paintDefaults(ref);
    const QRect box0(10, 10, 100, 40);    // device pixels of the first item's box
    const QRect line0(240, 10, 100, 12);  // and of the block's first line, where the second is not
    int quiet = 0, quietLine = 0, quietGlyph = 0;
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(::testing::Message() << "round " << round);
        const QImage before = s.image().copy();
        s.takeDirtyRegion();
        for (QtSurface* t : {&s, &ref}) {
            if (round % 13 == 12) t->clear();
            for (const Item& it : items) {
                t->setFillColour(kBack);
                t->box(it.x, it.y, it.w, it.h, kBack);
                // The reference shows its pixels between the two, which keeps it from ever
                // holding a fill back.
                if (t == &ref) t->takeDirtyRegion();
                t->setFontSize(it.points);
                std::size_t lines = it.every.size();
                if (lines > 1 && round % 9 == 4) --lines;
                if (lines > 1 && round % 9 == 7) ++lines;
                for (std::size_t i = 0; i < lines; ++i) {
                    const int every = i < it.every.size() ? it.every[i] : 2;
                    t->setForeColour(round % 17 == 16 && every == 3 ? 0x00C000
                                     : i == 1 && round % 9 >= 7     ? 0x00C0C0
                                                                    : kInk);
                    // 12 pixels apart, the one more 7 pixels above the first
                    t->setPen(it.x, it.y + (i == 3 ? -105 : static_cast<int>(i) * 180));
                    // Now and then two digits, which moves the character after them.
                    t->print(std::to_string(round / every % 12) + (i == 3 ? "日" : "秒"));
                }
            }
            // Something else drawn across a box now and then.
            if (round % 7 == 3) {
                t->setPenWidth(1);
                t->line(0, 300, 3600, 450, kInk);
            }
            if (round % 11 == 5) t->setPixel(300, 300, kInk);
            if (round % 5 == 2) {
                t->setPenWidth(3);
                t->line(3750, 330, 5400, 600, kInk);  // over the block, below its first line
                t->setPenWidth(1);
            }
        }
        // Drawn across in this round, or wiped clean of that in the next.
        const bool touched0 = round % 13 == 12 || round % 13 == 0 || round % 7 == 3 ||
                              round % 7 == 4 || round % 11 == 5 || round % 11 == 6;
        ASSERT_TRUE(s.image() == ref.image());
        const QRegion dirty = s.takeDirtyRegion();
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                if (before.pixel(x, y) != s.image().pixel(x, y)) {
                    ASSERT_TRUE(dirty.contains(QPoint(x, y))) << x << "," << y;
                }
        // The first item's text changes every tenth round; in between its box shows nothing new.
        if (round % 10 != 0 && !touched0) {
            EXPECT_FALSE(dirty.intersects(box0)) << "the unchanged text was drawn again";
            ++quiet;
        }
        // Where the second item's number changes and keeps its width, its last character stays.
        const bool touched1 = round % 13 == 12 || round % 13 == 0 || round % 7 == 3 ||
                              round % 7 == 4 || round % 17 == 16 || round % 17 == 0;
        const int number = round / 3 % 12;
        if (round % 3 == 0 && number != 10 && number != 0 && !touched1) {
            const QFont font = s.font(kGothicFont, s.fontPixels(12), false);
            const int after =
                120 + QFontMetrics(font).horizontalAdvance(QString::number(number)) + 1;
            EXPECT_FALSE(dirty.intersects(QRect(after, 10, 220 - after, 40)))
                << "the unchanged character after the number was drawn again";
            ++quietGlyph;
        }
        // The block's first line stays while the lines below it change.
        if (round % 10 != 0 && round % 9 < 7 && round % 5 != 2 && round % 5 != 3 && !touched0) {
            EXPECT_FALSE(dirty.intersects(line0)) << "the unchanged line was drawn again";
            ++quietLine;
        }
    }
    EXPECT_GE(quiet, 15);
    EXPECT_GE(quietLine, 10);
    EXPECT_GE(quietGlyph, 5);
}

TEST_F(QtSurfaceTest, OnlyChangedPixelsCountAsDrawn) {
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

TEST_F(QtSurfaceTest, ReprintingRestoresWhateverCoveredTheText) {
    // A text printed again over itself is skipped while nothing has touched it; whatever did
    // touch it must bring every pixel of its ink back.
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

// Pixels that differ between two images of one size and that `region` leaves out.
int outside(const QImage& a, const QImage& b, const QRegion& region) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* rowA = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* rowB = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        // Most rows of a large image are the same in both.
        if (std::equal(rowA, rowA + a.width(), rowB)) continue;
        for (int x = 0; x < a.width(); ++x)
            if (rowA[x] != rowB[x] && !region.contains(QPoint(x, y))) ++n;
    }
    return n;
}

TEST_F(QtSurfaceTest, LinesDrawnAgainRestoreWhateverCoveredThem) {
    // A line drawn again over itself is skipped while nothing has touched the pixels its pen can
    // reach; whatever did touch them must bring the line back, and the change must be shown. Every
    // cover writes the same pixels whatever lay below, so the line, the cover and the line again
    // must leave what the cover and the line leave on a fresh surface.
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

        // Erased and drawn again right after, as the analog clock does with each hand every
        // second: nothing changes. A look between the two sees the line erased; a cover between
        // them comes after the erase and before the line.
        auto erase = [&row](QtSurface& t) {
            t.setPenWidth(row.pen);
            t.line(row.twips.x1(), row.twips.y1(), row.twips.x2(), row.twips.y2(), kBack);
        };
        const int standing = writes;
        erase(s);
        draw(s);
        EXPECT_TRUE(s.takeDirtyRegion().isEmpty()) << "erased and drawn again";
        EXPECT_EQ(writes, standing) << "nothing written";
        QtSurface ref(size);
        paintDefaults(ref);
        row.cover(ref);
        draw(ref);
        erase(ref);
        erase(s);
        EXPECT_TRUE(s.image() == ref.image()) << "the erase seen before the line comes back";
        draw(s);
        EXPECT_TRUE(s.image() == fresh.image());
        row.cover(ref);
        draw(ref);
        erase(s);
        row.cover(s);
        draw(s);
        EXPECT_TRUE(s.image() == ref.image()) << "erased, covered and drawn again";
    }
}

TEST_F(QtSurfaceTest, LinesStandUntilAPixelTheirPenReachesChanges) {
    // The box that a line keeps must hold every pixel that its pen can reach: any one of them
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
            // A change that reaches no pixel of the pen leaves the line standing.
            s.filledBox(0, 0, 15 * 8, 15 * 8, kInk);
            s.takeDirtyRegion();
            draw();
            EXPECT_TRUE(s.takeDirtyRegion().isEmpty());
        }
    }
}

TEST_F(QtSurfaceTest, ALongWideLineBrushingPastWhatStandsBringsItBack) {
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
        {"a short wide line, mended where touched",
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

TEST_F(QtSurfaceTest, ADialDrawnOverItselfHasThePixelsOfOneDrawnAfresh) {
    // The analog clock's second: three hands erased and drawn anew, then sixty ticks and the
    // numerals drawn over themselves. The surface skips what still stands; Qt drawing every line
    // and text afresh must give the same pixels, at every step, and each change must be shown.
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
    s.setFontSize(60);  // 80 pixels: kept as runs of ink, and skipped while they stand
    std::vector<Line> drawnHands(3, Line{centre, centre, 1, kBack});
    int tickWrites = 0;
    for (int step = 0; step < 150; ++step) {
        SCOPED_TRACE(step);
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
        // Now and then no block, and a line across its place instead, over the hand.
        if (step % 7 == 3) {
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
    EXPECT_LT(tickWrites, 149 * 60 / 10) << tickWrites;
}

TEST_F(QtSurfaceTest, AMendHeldBackComesBeforeTheFillsAfterIt) {
    // A hand mended under a box that is filled again waits for that fill; a smaller box inside it
    // filled again, with the outer one left out, must still cover the hand where it lies.
    // The reference shows its pixels after every call, which keeps it from holding anything back.
    QtSurface s(QSize(100, 120)), ref(QSize(100, 120));
    paintDefaults(s);
    paintDefaults(ref);
    auto both = [&](const std::function<void(QtSurface&)>& draw) {
        draw(s);
        draw(ref);
        ref.takeDirtyRegion();
    };
    auto hand = [&](Colour c) {
        both([c](QtSurface& t) {
            t.setPenWidth(5);
            t.line(40 * 15, 10 * 15, 40 * 15, 110 * 15, c);
            t.setPenWidth(1);
        });
    };
    auto boxWithText = [&](QRect box, const char* text) {
        both([box, text](QtSurface& t) {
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

TEST_F(QtSurfaceTest, KeptTextsStayWithinTheirBound) {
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

TEST_F(QtSurfaceTest, DrawsOnAnImageThatSomeoneElseKeeps) {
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

TEST_F(QtSurfaceTest, NewLargeTextsAreDrawnOnTheCallingThreadAlone) {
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

// Hands each drawing on to a surface and then looks at one of its pixels, which carries out
// whatever the surface holds back: the same surface drawing every operation at once.
class AtOnce : public Surface {
public:
    explicit AtOnce(QtSurface& s) : s_(s) {}
    void clear() override {
        then([&] { s_.clear(); });
    }
    void print(const std::string& t) override {
        then([&] { s_.print(t); });
    }
    void line(int x1, int y1, int x2, int y2, Colour c) override {
        then([&] { s_.line(x1, y1, x2, y2, c); });
    }
    void box(int x, int y, int w, int h, Colour c) override {
        then([&] { s_.box(x, y, w, h, c); });
    }
    void filledBox(int x, int y, int w, int h, Colour c) override {
        then([&] { s_.filledBox(x, y, w, h, c); });
    }
    void setPixel(int x, int y, Colour c) override {
        then([&] { s_.setPixel(x, y, c); });
    }
    Colour pixel(int x, int y) override {
        s_.state() = state_;
        return s_.pixel(x, y);
    }
    bool hasGlyphs(const std::string& t) override {
        s_.state() = state_;
        return s_.hasGlyphs(t);
    }
    void beginLayer(int id) override { s_.beginLayer(id); }
    void endLayer() override {
        then([&] { s_.endLayer(); });
    }
    bool takeLayer(int id) override {
        const bool kept = s_.takeLayer(id);
        (void)s_.pixel(0, 0);
        return kept;
    }

private:
    template <class Draw>
    void then(Draw&& draw) {
        s_.state() = state_;
        draw();
        (void)s_.pixel(0, 0);
    }
    QtSurface& s_;
};

TEST_F(QtSurfaceTest, APrintThatBoxesCoverRightAfterHasThePixelsOfOneDrawnBeforeThem) {
    // A large text waits for the drawing after it: boxes filled right after it hide part of it,
    // which is then never printed. Whatever follows, the pixels must be those of each drawing
    // carried out at once, and every pixel changed must be shown.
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
        QtSurface held(size), direct(size);
        paintDefaults(held);
        paintDefaults(direct);
        held.setFontSize(75);
        AtOnce atOnce(direct);
        atOnce.state() = direct.state();
        atOnce.setFontSize(75);
        const QImage before = held.image().copy();
        row.draw(held);
        row.draw(atOnce);
        const QImage drawn = held.image().copy();
        ASSERT_FALSE(drawn == before) << "the row drew nothing";
        EXPECT_TRUE(drawn == direct.image());
        EXPECT_EQ(outside(before, drawn, held.takeDirtyRegion()), 0) << "changes not shown";
    }
}

}  // namespace
}  // namespace hoshi
