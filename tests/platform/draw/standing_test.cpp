// What stands and what holds back, on the structures themselves with no Qt application: the
// damage a change leaves, what makes way in a full set, and the pairs and the queue the surface
// settles.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/qt/draw/pairs.h"
#include "platform/qt/draw/print_queue.h"
#include "platform/qt/draw/standing.h"

namespace hoshi {
namespace {

TEST(Standing, DamageKeepsAFewBoxesAroundWhatTouched) {
    struct Row {
        const char* name;
        std::vector<QRect> added;
        int count;
        QRect covered, notCovered;
    };
    const std::vector<Row> rows = {
        {"an empty box adds nothing", {QRect()}, 0, QRect(), QRect(0, 0, 1, 1)},
        {"boxes that meet join",
         {QRect(0, 0, 10, 10), QRect(5, 5, 10, 10)},
         1,
         QRect(0, 0, 15, 15),
         QRect(20, 0, 2, 2)},
        {"boxes apart stay apart",
         {QRect(0, 0, 5, 5), QRect(50, 0, 5, 5)},
         2,
         QRect(50, 0, 5, 5),
         QRect(0, 0, 55, 5)},
        {"a fourth apart joins the last",
         {QRect(0, 0, 5, 5), QRect(20, 0, 5, 5), QRect(40, 0, 5, 5), QRect(60, 0, 5, 5)},
         3,
         QRect(40, 0, 25, 5),
         QRect(0, 0, 25, 5)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Damage d;
        for (const QRect& r : row.added) d.add(r);
        EXPECT_EQ(d.count, row.count);
        if (!row.covered.isNull()) {
            EXPECT_TRUE(d.covers(row.covered));
        }
        EXPECT_FALSE(d.covers(row.notCovered));
    }
}

TEST(Standing, AChangeDamagesWhatItTouchesAndRemovesWhatItCovers) {
    const KeptText text;
    StandingSet set;
    set.keep(StandingText{&text, QPoint(0, 0), 0xFF000000, QRect(0, 0, 100, 50)});
    set.keep(StandingText{&text, QPoint(200, 0), 0xFF000000, QRect(200, 0, 100, 50)});
    // A thin line cannot be mended; a wide one drawn from its runs can.
    set.keep(StandingLine{
        QPoint(0, 80), QPoint(300, 80), 1, 0xFF000000, QRect(0, 77, 301, 7), false, {}});
    set.keep(StandingLine{
        QPoint(0, 90), QPoint(300, 90), 5, 0xFF000000, QRect(0, 86, 301, 9), true, {}});
    set.uniform.push_back({QRect(0, 0, 400, 100), 0xFF000000, QRect()});

    set.touch(Change{QRect(10, 10, 5, 5), QLine(), -1});
    ASSERT_EQ(set.texts.size(), 2u);
    EXPECT_EQ(set.texts[0].damage.count, 1) << "touched inside";
    EXPECT_TRUE(set.texts[1].damage.empty());

    set.touch(Change{QRect(190, -10, 120, 70), QLine(), -1});
    ASSERT_EQ(set.texts.size(), 1u) << "a text touched all over is gone";

    set.touch(Change{QRect(100, 70, 10, 30), QLine(), -1});
    ASSERT_EQ(set.lines.size(), 1u) << "the thin line is gone";
    EXPECT_TRUE(set.lines[0].repairable);
    EXPECT_EQ(set.lines[0].damage.count, 1);
    EXPECT_EQ(set.uniform[0].touched,
              QRect(10, 10, 5, 5) | QRect(190, 0, 120, 60) | QRect(100, 70, 10, 30));
    EXPECT_TRUE(set.mayDiffer(QRect(350, 0, 40, 40), 0xFF000000).isEmpty())
        << "untouched, it holds the colour";
    set.filled(QRect(0, 0, 400, 100), 0xFF000000);
    EXPECT_TRUE(set.uniform[0].touched.isEmpty()) << "filled again all over";
}

TEST(Standing, AFullSetDropsATextTouchedSinceFirst) {
    const KeptText text;
    StandingSet set;
    for (std::size_t i = 0; i < StandingSet::kMaxTexts; ++i)
        set.keep(
            StandingText{&text, QPoint(int(i) * 10, 0), 0xFF000000, QRect(int(i) * 10, 0, 10, 10)});
    set.touch(Change{QRect(305, 0, 2, 2), QLine(), -1});  // the 31st
    set.keep(StandingText{&text, QPoint(0, 100), 0xFF000000, QRect(0, 100, 10, 10)});
    ASSERT_EQ(set.texts.size(), StandingSet::kMaxTexts);
    EXPECT_EQ(set.texts[0].at, QPoint(0, 0)) << "the oldest untouched stays";
    EXPECT_TRUE(std::none_of(set.texts.begin(), set.texts.end(),
                             [](const StandingText& s) { return s.at == QPoint(300, 0); }));
}

TEST(Pairs, AFillHeldBackIsSettledOnlyWhenItsPrintsStopComingAgain) {
    Face* face = nullptr;
    Pairs pairs;
    const QRect box(0, 0, 100, 20);
    pairs.recordFill(box, 0xFF000000);
    pairs.recordPrint({face, "12", QPoint(2, 2), 0xFFFFFFFF, QRect(2, 2, 20, 16)}, nullptr);
    pairs.recordPrint({face, "34", QPoint(40, 2), 0xFFFFFFFF, QRect(40, 2, 20, 16)}, nullptr);
    pairs.end();
    ASSERT_EQ(pairs.all().size(), 1u);

    EXPECT_FALSE(pairs.hold(box, 0xFFFFFFFF)) << "another colour";
    EXPECT_FALSE(pairs.hold(QRect(0, 0, 100, 21), 0xFF000000)) << "another box";
    ASSERT_TRUE(pairs.hold(box, 0xFF000000));
    EXPECT_TRUE(pairs.comesAgain(face, "12", QPoint(2, 2), 0xFFFFFFFF));
    EXPECT_FALSE(pairs.comesAgain(face, "35", QPoint(40, 2), 0xFFFFFFFF));
    const auto held = pairs.takeHeld();
    ASSERT_TRUE(held);
    EXPECT_EQ(held->matched, 1u);
    EXPECT_FALSE(pairs.takeHeld()) << "taken once";

    pairs.touch(Change{QRect(50, 10, 5, 30), QLine(), -1});
    EXPECT_EQ(pairs.all()[0].damage, QRect(50, 10, 5, 10)) << "the part over what it can write";
}

TEST(PrintQueue, FillsAfterThePrintsHideThemWhereTheyLieOnTheImage) {
    PrintQueue queue;
    EXPECT_TRUE(queue.takesPrints());
    queue.hold({nullptr, "12", QPoint(0, 0), 0xFFFFFFFF});
    ASSERT_TRUE(queue.holdFill(QRect(-10, 50, 40, 10), 0xFF000000));
    ASSERT_TRUE(queue.holdFill(QRect(500, 0, 10, 10), 0xFF000000));
    EXPECT_FALSE(queue.takesPrints()) << "a print after a fill draws what waits first";
    queue.take(QRect(0, 0, 200, 100));
    EXPECT_TRUE(queue.empty());
    ASSERT_EQ(queue.prints().size(), 1u);
    ASSERT_EQ(queue.fills().size(), 2u);
    ASSERT_NE(queue.hidden(), nullptr);
    EXPECT_EQ(*queue.hidden(), std::vector<QRect>{QRect(0, 50, 30, 10)}) << "off the image: none";
    queue.drawn();
    EXPECT_TRUE(queue.prints().empty());
}

}  // namespace
}  // namespace hoshi
