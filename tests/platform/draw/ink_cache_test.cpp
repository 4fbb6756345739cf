// The ink cache at many places of the pen, on the image and cut by its edges, and over the days:
// what a day's prints used stays, what they left goes.
#include "platform/qt/draw/ink_cache.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <chrono>
#include <vector>

#include "platform/qt/draw/fonts.h"
#include "platform/qt_app.h"
#include "platform/surface.h"

namespace hoshi::test {
namespace {

TEST(InkCache, InkAtEveryPlaceIsQtsFillThereAndANewPlaceCostsNoWholeFill) {
    // Qt fills a large glyph's outline by a rounding that depends on the pixel the pen lands on,
    // at a pixel here and there; the cache looks only at the pixels where that can happen. At
    // every place, cut by the image's top or left edge or not, the ink written must be what Qt
    // draws there on the image itself.
    qtApp();
    struct Row {
        const char* name;
        int pixels;
        bool bold;
        const char* text;
        bool composes;  // put together from its glyphs, else kept whole
    };
    const Row rows[] = {
        {"a digit as large as the 8K clock's hour", 1013, true, "3", true},
        {"two digits", 253, true, "12", true},
        // Qt fills one pixel of it otherwise with the pen at (102, 321) than at (100, 100).
        {"a kanji kept whole", 506, true, "水", false},
        {"kana, not bold, kept whole", 180, false, "ゼ", false},
    };
    const QSize size(1400, 1000);
    std::vector<QPoint> places = {{100, 100}, {102, 321}};
    for (const int y : {-700, -255, -1, 0, 3, 137, 600})
        for (const int x : {-300, -1, 0, 9, 530}) places.emplace_back(x, y);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FontTable fonts;
        Face face = fonts.face(kGothicFont, row.pixels, row.bold);
        ASSERT_TRUE(face.composes) << "the clock's own face puts texts together from glyphs";
        face.composes = row.composes;
        InkCache cache;
        const QString text = QString::fromUtf8(row.text);
        for (const QPoint at : places) {
            SCOPED_TRACE(::testing::Message() << "at " << at.x() << ", " << at.y());
            const KeptText& kept = cache.text(face, row.text, at.x(), at.y());
            ASSERT_FALSE(kept.direct);
            QImage written(size, QImage::Format_RGB32), drawn(size, QImage::Format_RGB32);
            written.fill(Qt::black);
            drawn.fill(Qt::black);
            drawRuns(written, kept.runs, at.x(), at.y(), QColor(Qt::white).rgb());
            {
                QPainter p(&drawn);
                p.setFont(face.font);
                p.setPen(Qt::white);
                p.drawText(at + QPoint(0, face.metrics.ascent()), text);
            }
            EXPECT_TRUE(written == drawn);
        }
        // Each glyph or whole text takes one fill where it is made and five more to find where
        // Qt's fill can differ; a place is then looked at there alone, and filled whole again
        // only where it turned out otherwise.
        EXPECT_LT(cache.wholeFills(), places.size() / 2) << "of " << places.size() << " places";
        EXPECT_GT(cache.looks(), 0u);
    }
}

TEST(InkCache, ADaysSweepLetsGoOfWhatNoPrintUsedSinceTheDayBefore) {
    qtApp();
    auto now = std::chrono::steady_clock::time_point{};
    InkCache cache([&now] { return now; });
    FontTable fonts;
    const Face& large = fonts.face(kGothicFont, 96, true);
    const Face& small = fonts.face(kGothicFont, 20, true);
    std::vector<PlacedGlyph> placed;

    // The first day: the time of day, a date and a small label.
    const KeptText* time = &cache.text(large, "12:34", 10, 20);
    cache.text(large, "9月22日", 10, 200);
    ASSERT_TRUE(cache.placeGlyphs(small, "設定", 0, placed));
    const std::size_t glyphs = cache.glyphs();
    EXPECT_FALSE(cache.sweepDue());

    // A day later, the first new ink makes the sweep due; all was printed on the day before it.
    now += InkCache::kDay;
    EXPECT_FALSE(cache.sweepDue()) << "nothing new since the last look";
    cache.text(large, "12:35", 10, 20);
    ASSERT_TRUE(cache.sweepDue());
    cache.sweep();
    EXPECT_EQ(cache.texts(), 3u);

    // The second day shows the first time only, and the day after it another new one: the date
    // and the time that the second day left go, and the first time is the ink made on the first
    // day still.
    EXPECT_EQ(&cache.text(large, "12:34", 10, 20), time);
    now += InkCache::kDay;
    const KeptText* third = &cache.text(large, "12:36", 10, 20);
    ASSERT_TRUE(cache.sweepDue());
    cache.sweep();
    EXPECT_EQ(cache.texts(), 2u);
    // What stays is what a cache that printed only the third time and the label holds, with the
    // first time's ink besides; its glyphs went with the date's, as no print used them.
    InkCache fresh;
    fresh.text(large, "12:36", 10, 20);
    ASSERT_TRUE(fresh.placeGlyphs(small, "設定", 0, placed));
    EXPECT_EQ(cache.runs(), fresh.runs() + time->runs.size());
    EXPECT_EQ(cache.glyphs(), fresh.glyphs());
    EXPECT_LT(cache.glyphs(), glyphs);
    EXPECT_EQ(&cache.text(large, "12:34", 10, 20), time);
    EXPECT_EQ(&cache.text(large, "12:36", 10, 20), third);
    EXPECT_NE(cache.text(large, "12:35", 10, 20).runs.size(), 0u) << "made again";
}

}  // namespace
}  // namespace hoshi::test
