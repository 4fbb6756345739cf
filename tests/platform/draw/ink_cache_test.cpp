// The ink cache over the days: what a day's prints used stays, what they left goes.
#include "platform/qt/draw/ink_cache.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "platform/qt/draw/fonts.h"
#include "platform/qt_app.h"
#include "platform/surface.h"

namespace hoshi::test {
namespace {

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
