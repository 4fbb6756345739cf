// The frame is the contract. Every row of the frame tests runs on the image surface with the
// screens of today, and the frozen stream of the same row, recorded once from the screens as they
// were, is replayed on the plain surface beside it: after every tick and every input event the
// two images are the same pixel for pixel, and every pixel that the image surface changed lies in
// the region it reports to be shown. The screens may draw with other calls than the stream's, as
// long as every frame stays the same.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QRegion>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "platform/qt/draw/surface.h"
#include "platform/qt_app.h"
#include "support/plain_surface.h"
#include "support/reference/scenarios.h"
#include "support/reference/stream.h"

namespace hoshi::test {
namespace {

// A description of the first pixel at which two images differ, and how many do.
std::string firstDifference(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return "the sizes differ";
    int count = 0;
    std::ostringstream out;
    for (int y = 0; y < a.height(); ++y) {
        const auto* ra = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* rb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            if (ra[x] == rb[x]) continue;
            if (count++ == 0)
                out << "first at (" << x << ", " << y << "): " << std::hex << ra[x] << " vs "
                    << rb[x] << std::dec;
        }
    }
    out << ", " << count << " pixels differ";
    return out.str();
}

// The pixels that differ between `before` and `after` and that `shown` leaves out; after a
// change of size, every pixel counts as changed.
int changedOutside(const QImage& before, const QImage& after, const QRegion& shown) {
    int count = 0;
    if (before.size() != after.size()) {
        for (int y = 0; y < after.height(); ++y)
            for (int x = 0; x < after.width(); ++x) count += shown.contains(QPoint(x, y)) ? 0 : 1;
        return count;
    }
    const auto rowBytes = static_cast<std::size_t>(before.width()) * 4;
    for (int y = 0; y < before.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(before.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(after.constScanLine(y));
        if (std::memcmp(a, b, rowBytes) == 0) continue;
        for (int x = 0; x < before.width(); ++x)
            if (a[x] != b[x] && !shown.contains(QPoint(x, y))) ++count;
    }
    return count;
}

// The row on the image surface, and the frozen stream replayed step by step on the plain one.
class FrameCheck : public Driver {
public:
    FrameCheck(QtSurface& cached, PlainSurface& plain, const FrameSize& size, const Scenario& row,
               std::vector<StreamEntry> stream)
        : Driver(cached, size.devicePixels, size.dpr, row.start),
          cached_(cached),
          plain_(plain),
          stream_(std::move(stream)) {
        replayStep();
        if (!failed_ && !(cached_.image() == plain_.image()))
            fail() << "the first frame: " << firstDifference(cached_.image(), plain_.image());
        shown_ = cached_.image().copy();
        cached_.takeDirtyRegion();
    }

    int changed() const { return changed_; }
    bool streamLeft() const { return next_ < stream_.size(); }
    // What went wrong first, or nothing.
    std::string failure() const { return failure_.GetString(); }

private:
    // Replays the stream up to the end of its next step; the mode it names, or -1.
    int replayStep() {
        while (next_ < stream_.size()) {
            const StreamEntry& e = stream_[next_++];
            switch (e.kind) {
                case StreamEntry::kStep:
                    return e.mode;
                case StreamEntry::kResize:
                    plain_.resize(e.size);
                    break;
                case StreamEntry::kCall:
                    if (replay(e.op, plain_) != (e.op.kind != DrawOp::kTakeLayer || e.op.taken))
                        fail() << "the plain surface answers otherwise to " << streamLine(e.op);
                    break;
            }
        }
        fail() << "the stream ends before the row";
        return -1;
    }

    void stepped() override {
        if (failed_) return;
        const int mode = replayStep();
        if (failed_) return;
        const QRegion dirty = cached_.takeDirtyRegion();
        plain_.takeDirtyRegion();
        const QImage& now = cached_.image();
        if (rig().desk.mode() != mode) {
            fail() << "the mode is " << int(rig().desk.mode()) << ", the stream's " << mode;
        } else if (!(now == plain_.image())) {
            fail() << firstDifference(now, plain_.image());
        } else if (const int left = changedOutside(shown_, now, dirty); left > 0) {
            fail() << left << " changed pixels left out of the region shown";
        }
        if (!(now == shown_)) ++changed_;
        shown_ = now.copy();
    }

    void resizeSurface(QSize devicePixels) override { cached_.resize(devicePixels); }

    // Records the failure with the step it came at; the steps after it are passed over.
    ::testing::Message& fail() {
        if (!failed_) failure_ << "at step " << stepCount() << ": ";
        failed_ = true;
        return failure_;
    }

    QtSurface& cached_;
    PlainSurface& plain_;
    std::vector<StreamEntry> stream_;
    std::size_t next_ = 0;
    QImage shown_;
    bool failed_ = false;
    ::testing::Message failure_;
    int changed_ = 0;
};

void runRow(const Scenario& row, const FrameSize& size) {
    SCOPED_TRACE(::testing::Message() << row.name << ", " << size.name);
    std::vector<StreamEntry> stream;
    std::string error;
    ASSERT_TRUE(readStream(streamFile(HOSHI_FRAME_STREAMS, row, size), stream, error)) << error;
    QtSurface cached(size.devicePixels, 96, size.dpr);
    PlainSurface plain(size.devicePixels, 96, size.dpr);
    FrameCheck check(cached, plain, size, row, std::move(stream));
    row.run(check);
    EXPECT_EQ(check.failure(), "");
    EXPECT_FALSE(check.streamLeft()) << "the row ends before its stream";
    EXPECT_GE(check.changed(), row.leastChanged)
        << "of " << check.stepCount() << " steps, too few changed anything";
}

// A row at a size, each a test of its own, so that they run side by side.
class FramesOfTheFrozenStreams
    : public ::testing::TestWithParam<std::tuple<FrameSize, std::size_t>> {};

TEST_P(FramesOfTheFrozenStreams, EveryStepHasTheStreamsFrameAndShowsEveryChange) {
    qtApp();
    const auto& [size, index] = GetParam();
    runRow(scenarios()[index], size);
}

INSTANTIATE_TEST_SUITE_P(
    SizesAndRows, FramesOfTheFrozenStreams,
    ::testing::Combine(::testing::ValuesIn(frameSizes()),
                       ::testing::Range(std::size_t{0}, scenarios().size())),
    [](const ::testing::TestParamInfo<std::tuple<FrameSize, std::size_t>>& info) {
        std::string name = std::string(std::get<0>(info.param).name) + "_";
        for (const char* c = scenarios()[std::get<1>(info.param)].key; *c; ++c)
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

TEST(FramesOfTheFrozenStreamsResized, EveryScreenInAWindowGrownAndShrunkThroughFiftySizes) {
    qtApp();
    runRow(resizedScenario(), resizedSize());
}

// Drawing inside a clip box: each kind of call on both surfaces, over a screen of texts and
// lines, with the clip cutting through what it draws.
TEST(ClipBox, EachDrawingChangesOnlyThePixelsInsideTheClipOnBothSurfaces) {
    qtApp();
    struct Case {
        const char* name;
        std::function<void(Surface&)> draw;
    };
    const Case cases[] = {
        {"a large text cut in two",
         [](Surface& s) {
             s.setFontSize(120);
             s.setPen(1500, 1200);
             s.print("59");
         }},
        {"a text in the back colour over one printed whole",
         [](Surface& s) {
             s.setFontSize(60);
             s.setForeColour(s.state().back);
             s.setPen(600, 600);
             s.print("時分秒");
         }},
        {"a wide line and a thin one",
         [](Surface& s) {
             s.setPenWidth(5);
             s.line(300, 300, 6000, 4000, 0x00FF00);
             s.setPenWidth(1);
             s.line(6000, 300, 300, 4000, 0x0000FF);
         }},
        {"an outlined box and a filled one",
         [](Surface& s) {
             s.setPenWidth(3);
             s.box(900, 900, 3000, 2000, 0x00FFFF);
             s.filledBox(2000, 1500, 5000, 5000, 0x123456);
         }},
        {"pixels inside and outside",
         [](Surface& s) {
             s.setPixel(2400, 2400, 0xFFFFFF);
             s.setPixel(150, 150, 0xFFFFFF);
         }},
        {"chrome symbols",
         [](Surface& s) {
             s.setFontName(kSymbolFont);
             s.setFontSize(40);
             s.setPen(1800, 1800);
             s.print("r1o");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QtSurface cached(QSize(480, 320));
        PlainSurface plain(QSize(480, 320));
        for (Surface* s : {static_cast<Surface*>(&cached), static_cast<Surface*>(&plain)}) {
            // What the clip cuts through: texts printed whole, and a line across them.
            s->setFontSize(60);
            s->setPen(600, 600);
            s->print("時分秒");
            s->setPen(1500, 1200);
            s->setFontSize(120);
            s->print("58");
            s->setPenWidth(2);
            s->line(0, 2600, 7000, 2600, 0xFFFFFF);
        }
        cached.takeDirtyRegion();
        const QImage before = cached.image().copy();
        for (Surface* s : {static_cast<Surface*>(&cached), static_cast<Surface*>(&plain)}) {
            s->setClip(1800, 1500, 1800, 1500);
            c.draw(*s);
            s->clearClip();
        }
        const QImage after = cached.image().copy();
        EXPECT_EQ(firstDifference(after, plain.image()), ", 0 pixels differ");
        EXPECT_FALSE(after == before) << "the drawing changed nothing inside the clip";
        // The clip's pixels: 1800 / 15 = 120 to 240 across, 100 to 200 down.
        const QRect inside(120, 100, 121, 101);
        int outside = 0;
        for (int y = 0; y < after.height(); ++y)
            for (int x = 0; x < after.width(); ++x)
                if (after.pixel(x, y) != before.pixel(x, y) && !inside.contains(x, y)) ++outside;
        EXPECT_EQ(outside, 0) << "pixels changed outside the clip";
        EXPECT_EQ(changedOutside(before, after, cached.takeDirtyRegion()), 0);
    }
}

}  // namespace
}  // namespace hoshi::test
