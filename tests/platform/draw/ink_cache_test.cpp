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
    const std::size_t withDate = cache.runs();
    ASSERT_TRUE(cache.placeGlyphs(small, "設定", 0, placed));
    const std::size_t glyphRuns = cache.runs() - withDate;
    const std::size_t glyphs = cache.glyphs();
    EXPECT_FALSE(cache.sweepDue());
    now += InkCache::kDay;
    ASSERT_TRUE(cache.sweepDue());
    cache.sweep();
    EXPECT_EQ(cache.texts(), 2u) << "both were printed on the day before the sweep";
    EXPECT_FALSE(cache.sweepDue());

    // The second day shows the time only; the date is gone at the next sweep, and the time is
    // the same ink still, made on the first day.
    EXPECT_EQ(&cache.text(large, "12:34", 10, 20), time);
    now += InkCache::kDay;
    cache.sweep();
    EXPECT_EQ(cache.texts(), 1u);
    EXPECT_EQ(&cache.text(large, "12:34", 10, 20), time);
    // The large glyphs that the texts were put together from go too, as no print used them.
    EXPECT_EQ(cache.runs(), time->runs.size() + glyphRuns)
        << "the count of runs follows what is kept";
    EXPECT_EQ(cache.glyphs(), placed.size()) << "small glyphs stay";
    EXPECT_LT(cache.glyphs(), glyphs);
}

}  // namespace
}  // namespace hoshi::test
