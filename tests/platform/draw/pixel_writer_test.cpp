// The pixel writer on small images, with no Qt application: a row is written from the first to
// the last pixel that differs, and the box reported holds exactly the pixels that changed.
#include "platform/qt/draw/pixel_writer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace hoshi {
namespace {

constexpr QRgb kO = 0xFF000000, kX = 0xFFFFFFFF;

// An image from rows of '.' (kO) and 'x' (kX).
QImage picture(const std::vector<std::string>& rows) {
    QImage img(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()),
               QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(
                x, y,
                rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] == 'x' ? kX : kO);
    return img;
}

TEST(PixelWriter, AFillWritesAndReportsOnlyWhatDiffers) {
    struct Row {
        const char* name;
        std::vector<std::string> before;
        QRect fill;
        QRect changed;
        std::vector<std::string> after;
    };
    // Every fill is in kO.
    const std::vector<Row> rows = {
        {"the box holds the colour already",
         {"x......x", "x......x"},
         QRect(1, 0, 6, 2),
         QRect(),
         {"x......x", "x......x"}},
        {"one pixel differs, far along a long row",
         {"....................x..."},
         QRect(0, 0, 24, 1),
         QRect(20, 0, 1, 1),
         {"........................"}},
        {"the first and the last differ, the box spans them",
         {"x..........x", "............"},
         QRect(0, 0, 12, 2),
         QRect(0, 0, 12, 1),
         {"............", "............"}},
        {"a box partly off the image is cut to it",
         {"xxx", "xxx"},
         QRect(1, 1, 10, 10),
         QRect(1, 1, 2, 1),
         {"xxx", "x.."}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QImage img = picture(row.before);
        EXPECT_EQ(fillChanged(img, row.fill, kO), row.changed);
        EXPECT_TRUE(img == picture(row.after));
    }
}

TEST(PixelWriter, RunsWriteOnlyInsideTheirBox) {
    const std::vector<hoshi::Run> runs = {{0, 0, 10}, {1, 0, 10}, {2, 0, 10}};
    struct Row {
        const char* name;
        QRect within;
        QRect changed;
        std::vector<std::string> after;
    };
    const std::vector<Row> rows = {
        {"all of them",
         QRect(),
         QRect(0, 1, 10, 3),
         {"..........", "xxxxxxxxxx", "xxxxxxxxxx", "xxxxxxxxxx"}},
        {"only inside a box of the middle row",
         QRect(2, 2, 3, 1),
         QRect(2, 2, 3, 1),
         {"..........", "..........", "..xxx.....", ".........."}},
        {"a box over the first rows and past the right edge",
         QRect(7, 0, 20, 3),
         QRect(7, 1, 3, 2),
         {"..........", ".......xxx", ".......xxx", ".........."}},
        {"a box beneath the last row",
         QRect(0, 4, 10, 3),
         QRect(),
         {"..........", "..........", "..........", ".........."}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QImage img = picture({"..........", "..........", "..........", ".........."});
        EXPECT_EQ(drawRuns(img, runs, 0, 1, kX, row.within), row.changed);
        EXPECT_TRUE(img == picture(row.after));
    }
}

TEST(PixelWriter, RunsOverTheirOwnInkChangeNothing) {
    QImage img = picture({"..xxxx..", "..xx.x.."});
    const std::vector<hoshi::Run> runs = {{0, 2, 4}, {1, 2, 4}};
    EXPECT_EQ(drawRuns(img, runs, 0, 0, kX), QRect(4, 1, 1, 1)) << "the one pixel missing";
    EXPECT_EQ(drawRuns(img, runs, 0, 0, kX), QRect()) << "a second time";
    EXPECT_EQ(drawRuns(img, runs, -3, 5, kX), QRect()) << "all of it off the image";
}

TEST(PixelWriter, WhatRunsBeforeWritingRunsOnceAndOnlyWhenAPixelChanges) {
    // The window waits there for the X server to finish reading the image: a drawing over itself
    // must not wait.
    const std::vector<hoshi::Run> runs = {{0, 2, 4}, {1, 2, 4}};
    struct Row {
        const char* name;
        std::function<QRect(QImage&, const BeforeWrite&)> draw;
        int calls;
    };
    const std::vector<Row> rows = {
        {"a fill over its own colour",
         [](QImage& img, const BeforeWrite& b) {
             return fillChanged(img, QRect(0, 0, 2, 2), kO, b);
         },
         0},
        {"a fill that changes both rows",
         [](QImage& img, const BeforeWrite& b) { return fillChanged(img, img.rect(), kO, b); }, 1},
        {"runs over their own ink but one pixel",
         [&](QImage& img, const BeforeWrite& b) { return drawRuns(img, runs, 0, 0, kX, {}, b); },
         1},
        {"runs inside a box where they stand already",
         [&](QImage& img, const BeforeWrite& b) {
             return drawRuns(img, runs, 0, 0, kX, QRect(2, 0, 2, 1), b);
         },
         0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QImage img = picture({"..xxxx..", "..xx.x.."});
        int calls = 0;
        const QImage before = img.copy();
        const QRect changed = row.draw(img, [&] {
            ++calls;
            EXPECT_TRUE(img == before) << "runs after a pixel was written";
        });
        EXPECT_EQ(calls, row.calls);
        EXPECT_EQ(changed.isEmpty(), row.calls == 0);
    }
}

TEST(PixelWriter, ChangedSinceIsTheBoxOfThePixelsThatDiffer) {
    const QImage img = picture({"........", "..x.....", ".....x..", "........"});
    EXPECT_EQ(changedSince(img, picture({"....", "....", "...."}), QPoint(2, 1)),
              QRect(2, 1, 4, 2));
    EXPECT_EQ(changedSince(img, img.copy(1, 1, 6, 2), QPoint(1, 1)), QRect());
}

}  // namespace
}  // namespace hoshi
