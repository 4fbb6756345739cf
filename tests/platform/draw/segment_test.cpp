// A line's reach, with no Qt application: what lies away from the segment inside the box of a
// change is known to be untouched, so that a long hand takes only the chrome items it passes.
#include "platform/qt/draw/segment.h"

#include <gtest/gtest.h>

namespace hoshi {
namespace {

TEST(Segment, AChangeTouchesOnlyWhatLiesNearItsPath) {
    // The box of a long diagonal hand, from (0, 0) to (200, 200), with a pen 3 pixels wide.
    const QPoint a(0, 0), b(200, 200);
    const int reach = penReach(3);
    const Change hand{lineBox(a, b, 3), QLine(a, b), reach};
    const Change box{QRect(0, 0, 201, 201), QLine(), -1};
    struct Row {
        const char* name;
        QRect standing;
        bool touchedByHand, touchedByBox;
    };
    const Row rows[] = {
        {"on the diagonal", QRect(95, 95, 10, 10), true, true},
        {"in the corner of the box, far from the diagonal", QRect(180, 0, 10, 10), false, true},
        {"just beyond the pen's reach", QRect(100 + reach + 1, 90, 5, 5), false, true},
        {"outside the box", QRect(300, 300, 5, 5), false, false},
        {"an empty box", QRect(), false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(hand.touches(row.standing), row.touchedByHand);
        EXPECT_EQ(box.touches(row.standing), row.touchedByBox);
    }
}

TEST(Segment, TheBoxOfALineHoldsItsPenOnEverySide) {
    EXPECT_EQ(lineBox(QPoint(10, 20), QPoint(4, 30), 1), QRect(QPoint(2, 18), QPoint(12, 32)));
    EXPECT_EQ(lineBox(QPoint(10, 20), QPoint(10, 20), 9), QRect(QPoint(4, 14), QPoint(16, 26)));
}

}  // namespace
}  // namespace hoshi
