// Layers on the image surface and on the plain one: an item shown over a screen stays over what
// the screen draws after it, and taken away it leaves the pixels of the same screen drawn without
// it, whatever was held back around it and whatever the screen drew in between; every pixel
// changed is shown.
#include <gtest/gtest.h>

#include <QImage>
#include <QRegion>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/qt/draw/surface.h"
#include "platform/qt_app.h"
#include "support/plain_surface.h"

namespace hoshi::test {
namespace {

constexpr Colour kBack = 0xC00000;
constexpr Colour kInk = 0xFFC0C0;
constexpr Colour kRed = 0x0000FF;
const QSize kPixels(400, 300);  // 6000 x 4500 twips

void print(Surface& s, int x, int y, const std::string& text, double points, Colour colour,
           const std::string& font = kGothicFont) {
    s.setFontName(font);
    s.setFontSize(points);
    s.setForeColour(colour);
    s.setPen(x, y);
    s.print(text);
    s.setFontName(kGothicFont);
}

// What the screens draw, all of it under the items below: a large text that the surface keeps,
// a small one printed glyph by glyph, a box and a wide line.
void screen(Surface& s) {
    print(s, 1500, 1500, "12", 75, kInk);
    print(s, 1200, 3300, "日月火", 24, kRed);
    s.filledBox(3600, 600, 1500, 1200, 0x00C0C0);
    s.setPenWidth(3);
    s.line(300, 4200, 5700, 2400, 0x00FF00);
    s.setPenWidth(1);
}

// Items as the chrome draws them, raised: a shadow in black and the glyph over it. The first is
// a large "■" like a swatch, which waits in the surface's queue; the second a half-size label,
// the third a symbol.
void item(Surface& s, int id, int x, int y) {
    s.beginLayer(id);
    if (id == 1) {
        print(s, x + 95, y + 95, "■", 94, kBlack);
        print(s, x, y, "■", 94, 0x00FFFF);
    } else if (id == 2) {
        print(s, x + 95, y + 95, "設定", 47, kBlack);
        print(s, x, y, "設定", 47, kInk);
    } else {
        print(s, x + 95, y + 95, "r", 94, kBlack, kSymbolFont);
        print(s, x, y, "r", 94, kInk, kSymbolFont);
    }
    s.endLayer();
}

// One step of a row: the screen's drawing, done alike on both runs, or the item's, done only on
// the run that shows it. A take says what it must answer; the screen's drawing, whether the
// items shown still lie over it.
struct Step {
    enum Kind { kScreen, kShow, kTake } kind;
    std::function<void(Surface&)> draw;
    int layer = 0;
    bool kept = true;
};

Step drawn(std::function<void(Surface&)> draw) {
    return {Step::kScreen, std::move(draw)};
}
Step drawnAway(std::function<void(Surface&)> draw) {
    return {Step::kScreen, std::move(draw), 0, false};
}
Step shown(int id, int x, int y) {
    return {Step::kShow, [=](Surface& s) { item(s, id, x, y); }, id};
}
Step taken(int id, bool kept) {
    return {Step::kTake, nullptr, id, kept};
}

struct Row {
    const char* name;
    std::vector<Step> steps;
};

const std::vector<Row>& rows() {
    static const std::vector<Row> table = {
        {"shown on the large text and taken, nothing in between",
         {drawn(screen), shown(1, 1800, 1800), taken(1, true)}},
        {"a label and a symbol on the box and the line, taken in the other order",
         {drawn(screen), shown(2, 3300, 900), shown(3, 1500, 3000), taken(3, true),
          taken(2, true)}},
        {"shown while the screen's large print waits in the queue",
         {drawn(screen), drawn([](Surface& s) { print(s, 1800, 1500, "34", 75, kRed); }),
          shown(1, 1800, 1800), taken(1, true)}},
        {"shown while a fill held back as a pair waits for its prints, which come again beneath it",
         {drawn(screen), drawn([](Surface& s) {
              s.filledBox(1200, 1200, 3000, 2400, kBack);
              print(s, 1500, 1500, "12", 75, kInk);
              s.filledBox(1200, 1200, 3000, 2400, kBack);
          }),
          shown(1, 1800, 1800), drawn([](Surface& s) { print(s, 1500, 1500, "12", 75, kInk); }),
          taken(1, true)}},
        {"shown over a wide line whose erase is held, and the line drawn again beneath it",
         {drawn(screen), drawn([](Surface& s) {
              s.setPenWidth(3);
              s.line(300, 4200, 5700, 2400, kBack);
              s.setPenWidth(1);
          }),
          shown(3, 2700, 2700), drawn([](Surface& s) {
              s.setPenWidth(3);
              s.line(300, 4200, 5700, 2400, 0x00FF00);
              s.setPenWidth(1);
          }),
          taken(3, true)}},
        {"the screen draws elsewhere between show and take",
         {drawn(screen), shown(1, 1800, 1800),
          drawn([](Surface& s) { print(s, 4200, 3600, "59", 24, kInk); }), taken(1, true)}},
        {"the screen fills a box where the item lies: the box goes beneath it",
         {drawn(screen), shown(1, 1800, 1800),
          drawn([](Surface& s) { s.filledBox(2400, 2400, 900, 900, kBack); }), taken(1, true)}},
        {"the screen prints a large text where the item lies, held in the queue",
         {drawn(screen), shown(2, 1500, 1800), drawn([](Surface& s) {
              print(s, 1500, 1500, "12", 75, kRed);
              s.filledBox(1500, 2700, 1500, 300, kBack);
          }),
          taken(2, true)}},
        {"the screen sets a pixel and draws a thin line where the items lie",
         {drawn(screen), shown(3, 3000, 600),
          drawn([](Surface& s) { s.setPixel(3500, 1100, kRed); }), shown(2, 600, 2700),
          drawn([](Surface& s) { s.line(0, 3000, 6000, 3000, kRed); }), taken(3, true),
          taken(2, true)}},
        {"a line whose box meets the item but whose path passes clear of it",
         {drawn(screen), shown(2, 600, 600),
          drawn([](Surface& s) { s.line(0, 4350, 5850, 300, kRed); }), taken(2, true)}},
        {"shown raised, drawn again in its place, and taken once",
         {drawn(screen), shown(2, 1500, 1800), shown(2, 1590, 1890), taken(2, true),
          taken(2, false)}},
        {"a later item over the first stays over the screen when the first is taken",
         {drawn(screen), shown(1, 1800, 1800), shown(3, 2400, 2100), shown(2, 4500, 300),
          taken(1, true), drawn([](Surface& s) { s.filledBox(2700, 2400, 600, 600, kBack); }),
          taken(3, true), taken(2, true)}},
        {"the screen cleared while the item shows",
         {drawn(screen), shown(1, 1800, 1800), drawnAway([](Surface& s) { s.clear(); }),
          drawn(screen), taken(1, false)}},
    };
    return table;
}

// The pixels that differ between `before` and `after` and that `shown` leaves out.
int changedOutside(const QImage& before, const QImage& after, const QRegion& shown) {
    int count = 0;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x)
            if (before.pixel(x, y) != after.pixel(x, y) && !shown.contains(QPoint(x, y))) ++count;
    return count;
}

void start(Surface& s) {
    s.setBackColour(kBack);
    s.setFillColour(kBack);
    s.clear();
}

// The image surface drawing on an image of the test's own, which can be looked at without
// carrying out what the surface holds back; and the plain surface, which holds nothing back.
struct ImageSide {
    ImageSide() { s.drawOn(target); }
    const QImage& raw() { return target; }
    const QImage& settled() { return s.image(); }
    QImage target{kPixels, QImage::Format_RGB32};
    QtSurface s{kPixels};
};
struct PlainSide {
    const QImage& raw() { return s.image(); }
    const QImage& settled() { return s.image(); }
    PlainSurface s{kPixels};
};

// Runs every row on two sides, one showing the items and one not.
template <class Side>
void runRows() {
    for (const Row& row : rows()) {
        SCOPED_TRACE(row.name);
        Side with, without;
        start(with.s);
        start(without.s);
        with.s.takeDirtyRegion();
        std::set<int> showing;
        for (std::size_t i = 0; i < row.steps.size(); ++i) {
            SCOPED_TRACE(::testing::Message() << "step " << i);
            const Step& step = row.steps[i];
            if (step.kind == Step::kScreen) {
                // Whatever the screen's drawing holds back stays held for the step after, but
                // for a look at the pixels.
                step.draw(with.s);
                step.draw(without.s);
                if (!step.kept) showing.clear();
                if (!showing.empty()) {
                    EXPECT_FALSE(with.settled() == without.settled())
                        << "the screen's drawing went over the items";
                }
                continue;
            }
            const QImage before = with.raw().copy();
            if (step.kind == Step::kShow) {
                step.draw(with.s);
                showing.insert(step.layer);
                EXPECT_FALSE(with.settled() == without.settled()) << "the item drew nothing";
            } else {
                EXPECT_EQ(with.s.takeLayer(step.layer), step.kept);
                showing.erase(step.layer);
            }
            EXPECT_EQ(changedOutside(before, with.settled(), with.s.takeDirtyRegion()), 0)
                << "changes not shown";
        }
        EXPECT_TRUE(with.settled() == without.settled())
            << "the items left pixels behind, or took the screen's";
    }
}

TEST(Layers, AnItemStaysOverTheScreenAndTakenAwayLeavesItAsIfNeverShownOnTheImageSurface) {
    qtApp();
    runRows<ImageSide>();
}

TEST(Layers, AnItemStaysOverTheScreenAndTakenAwayLeavesItAsIfNeverShownOnThePlainSurface) {
    qtApp();
    runRows<PlainSide>();
}

TEST(Layers, AResizeForgetsTheLayersAndANewImageOfTheSameSizeKeepsThem) {
    qtApp();
    QtSurface s(kPixels);
    start(s);
    screen(s);
    item(s, 1, 1800, 1800);
    QImage target(kPixels, QImage::Format_RGB32);
    s.drawOn(target);  // the window's backing store, say, of the same size
    const QImage shown = s.image().copy();
    s.resize(QSize(300, 200));
    EXPECT_FALSE(s.takeLayer(1));
    EXPECT_TRUE(s.image() == shown.copy(0, 0, 300, 200)) << "a forgotten layer writes nothing";

    QtSurface t(kPixels);
    start(t);
    screen(t);
    const QImage bare = t.image().copy();
    item(t, 1, 1800, 1800);
    QImage other(kPixels, QImage::Format_RGB32);
    t.drawOn(other);
    EXPECT_TRUE(t.takeLayer(1));
    EXPECT_TRUE(t.image() == bare);
}

}  // namespace
}  // namespace hoshi::test
