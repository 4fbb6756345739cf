// The real window on the offscreen platform: placement in twips read back at once, Resize raised
// once per change and never nested, drags that do not run away from a lagging window system,
// Unload on every way of closing, Paint only for the window system's exposes, repaints of the
// drawn region only, a window held to the screen, and a double click that is one click.
#include "platform/qt/window/clock_window.h"

#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QExposeEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QPixmap>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>

#include "app/desk_clock.h"
#include "base/rounding.h"
#include "platform/qt_app.h"
#include "support/fakes.h"

// Rectangles and points as a reader wants them in a failure message, not as bytes.
static void PrintTo(const QRect& r, std::ostream* os) {
    *os << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
}
static void PrintTo(const QPoint& p, std::ostream* os) {
    *os << p.x() << "," << p.y();
}
static void PrintTo(const QSize& s, std::ostream* os) {
    *os << s.width() << "x" << s.height();
}

// Qt's entry for mouse events from the window system, as its test library uses it: the events
// take Qt's own path, double-click detection included.
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow* window, const QPointF& local, const QPointF& global,
                                      Qt::MouseButtons state, Qt::MouseButton button,
                                      QEvent::Type type, Qt::KeyboardModifiers mods, int timestamp);

namespace hoshi {
namespace {

struct WindowRig {
    WindowRig() {
        window.attach(&desk);
        clock.set(2024, 5, 3, 12, 0, 0);
    }
    AppState app;
    ClockWindow window;
    test::ManualTimer timer;
    test::FixedClock clock;
    test::MemoryStore store;
    DeskClock desk{app, window.surface(), window, timer, clock, store};

    // Shows the window in the normal state at the given bounds in twips.
    void showNormal(double left, double top, double width, double height) {
        window.setWindowState(kNormal);
        window.setLeft(left);
        window.setTop(top);
        window.setWidth(width);
        window.setHeight(height);
        window.showAsRequested();
        QCoreApplication::processEvents();
    }
    QRect px(double left, double top, double width, double height) const {
        return QRect(window.toLogical(left), window.toLogical(top), window.toLogical(width),
                     window.toLogical(height));
    }
    // A mouse event as the window system delivers it: `global` on the screen, `local` measured
    // from wherever the window system has the window at that moment.
    void mouse(QEvent::Type type, QPoint local, QPoint global, Qt::MouseButton button,
               Qt::MouseButtons held) {
        QMouseEvent e(type, QPointF(local), QPointF(global), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &e);
    }
};

class ClockWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::qtApp().setQuitOnLastWindowClosed(false);
        rig = std::make_unique<WindowRig>();
    }
    std::unique_ptr<WindowRig> rig;
};

TEST_F(ClockWindowTest, BeforeShowTheWindowOnlyRecordsWhatIsSet) {
    ClockWindow& w = rig->window;
    EXPECT_TRUE(w.flags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(w.isTopLevel());
    EXPECT_EQ(w.title(), QStringLiteral("ミナトホシカゼマル"));
    EXPECT_EQ(w.windowState(), kMaximised);
    w.setWindowState(kNormal);
    EXPECT_EQ(w.left(), 495);
    EXPECT_EQ(w.top(), 495);
    EXPECT_EQ(w.width(), 6000);
    EXPECT_EQ(w.height(), 4500);

    w.setLeft(1500);
    w.setTop(3000);
    w.setWidth(9000);
    w.setHeight(6000);
    EXPECT_EQ(w.left(), 1500);
    EXPECT_EQ(w.height(), 6000);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(rig->desk.context().geo.cell, 0) << "no Resize before the window is shown";
    // Load probes a pixel before the window is shown.
    w.surface().setPixel(100, 100, 0x123456);
    EXPECT_EQ(w.surface().pixel(100, 100), 0x123456u);

    w.showAsRequested();
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.geometry(), rig->px(1500, 3000, 9000, 6000));
    // The first Resize laid out the grid for the shown size: min(9000 / 24, 6000 / 17).
    EXPECT_EQ(rig->desk.context().geo.cell, 353);
    EXPECT_EQ(w.surface().image().size(), w.size() * w.devicePixelRatio());
}

TEST_F(ClockWindowTest, RestoringFromMaximisedReadsTheNormalBoundsAtOnce) {
    ClockWindow& w = rig->window;
    w.showAsRequested();
    QCoreApplication::processEvents();
    ASSERT_TRUE((w.windowStates() & Qt::WindowMaximized));
    EXPECT_EQ(w.width(), w.toTwips(w.QWindow::width()));
    EXPECT_EQ(w.height(), w.toTwips(w.QWindow::height()));

    w.setWindowState(kNormal);
    EXPECT_EQ(w.windowState(), kNormal);
    EXPECT_EQ(w.left(), 495);
    EXPECT_EQ(w.top(), 495);
    EXPECT_EQ(w.width(), 6000);
    EXPECT_EQ(w.height(), 4500);
    EXPECT_EQ(w.geometry(), rig->px(495, 495, 6000, 4500));
    EXPECT_EQ(rig->desk.context().geo.cell, 250)
        << "Resize saw the normal size: min(6000 / 24, 4500 / 17)";
    QCoreApplication::processEvents();
    EXPECT_EQ(w.width(), 6000) << "the window system's answer agrees";
}

TEST_F(ClockWindowTest, SettersPlaceTheWindowAndRaiseResizeOncePerChange) {
    rig->showNormal(1500, 1500, 6000, 4500);
    ClockWindow& w = rig->window;
    DeskClock& f = rig->desk;

    int paints = f.context().paintCount;  // every Resize rebuilds the screen and counts once
    w.setWidth(9000);
    EXPECT_EQ(w.width(), 9000);
    EXPECT_EQ(w.QWindow::width(), w.toLogical(9000));
    EXPECT_EQ(w.surface().image().width(), w.toLogical(9000));
    EXPECT_EQ(f.context().paintCount, paints + 1);

    paints = f.context().paintCount;
    w.setTop(3000);
    w.setLeft(2250);
    EXPECT_EQ(w.top(), 3000);
    EXPECT_EQ(w.position(), QPoint(w.toLogical(2250), w.toLogical(3000)));
    EXPECT_EQ(f.context().paintCount, paints) << "moving is no Resize";

    // Below the minimum, Resize puts each dimension back, without Resize inside Resize.
    w.setWidth(600);
    w.setHeight(100);
    EXPECT_EQ(w.width(), kMinWidth);
    EXPECT_EQ(w.height(), kMinHeight);
    EXPECT_EQ(w.size(), QSize(w.toLogical(kMinWidth), w.toLogical(kMinHeight)));
    EXPECT_EQ(w.minimumSize(), w.size());
}

TEST_F(ClockWindowTest, DraggingFollowsThePointerWhileTheWindowSystemLags) {
    rig->showNormal(1500, 1500, 6000, 4500);  // at (100, 100) pixels, 400 x 300
    ClockWindow& w = rig->window;
    const QPoint origin = w.position();
    const QPoint grab(200, 150);
    // Two moves at rest put the pointer into the body of the window, outside every chrome item.
    rig->mouse(QEvent::MouseMove, grab, origin + grab, Qt::NoButton, Qt::NoButton);
    rig->mouse(QEvent::MouseMove, grab, origin + grab, Qt::NoButton, Qt::NoButton);
    ASSERT_EQ(rig->desk.chrome().hoverZone(), 0);
    rig->mouse(QEvent::MouseButtonPress, grab, origin + grab, Qt::LeftButton, Qt::LeftButton);
    // The window system still has the window where it was: its local positions grow with each
    // step, and only the global ones tell where the pointer is.
    for (QPoint travel : {QPoint(30, 20), QPoint(60, 40), QPoint(90, 60)}) {
        rig->mouse(QEvent::MouseMove, grab + travel, origin + grab + travel, Qt::NoButton,
                   Qt::LeftButton);
        EXPECT_EQ(w.left(), 1500 + w.toTwips(travel.x()));
        EXPECT_EQ(w.top(), 1500 + w.toTwips(travel.y()));
    }
    rig->mouse(QEvent::MouseButtonRelease, grab + QPoint(90, 60), origin + grab + QPoint(90, 60),
               Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(w.position(), origin + QPoint(90, 60));
    EXPECT_EQ(w.cursor().shape(), Qt::SizeAllCursor);
}

// A window manager may place a new window elsewhere than asked and never say so: the pointer's
// events then tell where the window really is, and the chrome and a drag go by that.
TEST_F(ClockWindowTest, ThePlaceThatTheEventsTellWinsOverAPlaceNeverReported) {
    struct Row {
        const char* gesture;
        QPoint at;  // in the window
        int zone;   // the chrome zone under the pointer
        QPoint move;
        QRect bounds;  // in pixels, after the gesture, from the real place (133, 133)
    };
    const Row rows[] = {
        {"drag", {200, 150}, 0, {30, 20}, {163, 153, 400, 300}},
        {"grip", {399, 299}, 21, {30, 20}, {133, 133, 430, 320}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.gesture);
        rig = std::make_unique<WindowRig>();
        rig->showNormal(1500, 1500, 6000, 4500);  // asked for (100, 100), 400 x 300
        ClockWindow& w = rig->window;
        const QPoint real(133, 133);
        QPoint at = row.at;
        rig->mouse(QEvent::MouseMove, at, real + at, Qt::NoButton, Qt::NoButton);
        rig->mouse(QEvent::MouseMove, at, real + at, Qt::NoButton, Qt::NoButton);
        ASSERT_EQ(rig->desk.chrome().hoverZone(), row.zone);
        rig->mouse(QEvent::MouseButtonPress, at, real + at, Qt::LeftButton, Qt::LeftButton);
        rig->mouse(QEvent::MouseMove, at + row.move, real + at + row.move, Qt::NoButton,
                   Qt::LeftButton);
        EXPECT_EQ(QRect(w.toLogical(w.left()), w.toLogical(w.top()), w.toLogical(w.width()),
                        w.toLogical(w.height())),
                  row.bounds);
        rig->mouse(QEvent::MouseButtonRelease, at + row.move, real + at + row.move, Qt::LeftButton,
                   Qt::NoButton);
    }
}

TEST_F(ClockWindowTest, GripDragResizesStepByStepAndStopsAtTheMinimum) {
    rig->showNormal(1500, 1500, 6000, 4500);  // 400 x 300 pixels
    ClockWindow& w = rig->window;
    const QPoint origin = w.position();
    QPoint at(399, 299);  // the bottom-right pixel, on the grip
    rig->mouse(QEvent::MouseMove, at, origin + at, Qt::NoButton, Qt::NoButton);
    rig->mouse(QEvent::MouseMove, at, origin + at, Qt::NoButton, Qt::NoButton);
    ASSERT_EQ(rig->desk.chrome().hoverZone(), 21);
    rig->mouse(QEvent::MouseButtonPress, at, origin + at, Qt::LeftButton, Qt::LeftButton);
    // Eighty steps take the window to exactly 80 x 60 pixels, the corner under the pointer. The
    // steps are small enough for the pointer to stay on the grip, which shrinks with the window.
    for (int k = 1; k <= 80; ++k) {
        at -= QPoint(4, 3);
        rig->mouse(QEvent::MouseMove, at, origin + at, Qt::NoButton, Qt::LeftButton);
        ASSERT_EQ(rig->desk.chrome().hoverZone(), 21) << "step " << k;
        EXPECT_EQ(w.width(), 6000 - k * w.toTwips(4)) << "step " << k;
        EXPECT_EQ(w.height(), 4500 - k * w.toTwips(3)) << "step " << k;
    }
    EXPECT_EQ(w.size(), w.minimumSize());
    // One pixel more, still on the grip: the minimum holds, without Resize inside Resize.
    at -= QPoint(1, 1);
    rig->mouse(QEvent::MouseMove, at, origin + at, Qt::NoButton, Qt::LeftButton);
    ASSERT_EQ(rig->desk.chrome().hoverZone(), 21);
    EXPECT_EQ(w.width(), kMinWidth);
    EXPECT_EQ(w.height(), kMinHeight);
    EXPECT_EQ(w.size(), w.minimumSize());
    EXPECT_EQ(w.position(), origin) << "the top-left corner stays";
    EXPECT_EQ(w.cursor().shape(), Qt::SizeFDiagCursor);
}

TEST_F(ClockWindowTest, TheNormalWindowOpensWhollyOnTheScreenAndUnloadStoresThat) {
    // The offscreen platform has one screen; its free area is all a normal window may take.
    // Three times its size is enough to show the fault without costing the gigabytes that the
    // 999999 twips of a damaged store would take (the end-to-end case has those).
    const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
    const double large = 3 * 15.0 * std::max(free.width(), free.height());
    struct Row {
        const char* name;
        bool restored;  // the bounds are applied by restoring a maximised window, not at start
        double left, top, width, height;
        QRect shown;  // empty: as asked
    };
    const Row rows[] = {
        {"stored bounds larger than the screen", false, 1500, 1500, large, large, free},
        {"restored bounds larger than the screen", true, 1500, 1500, large, large, free},
        {"over the right and bottom edges", false, (free.right() - 99) * 15.0,
         (free.bottom() - 99) * 15.0, 6000, 4500,
         QRect(free.right() - 399, free.bottom() - 299, 400, 300)},
        {"off the top left", true, -6000, -3000, 6000, 4500,
         QRect(free.topLeft(), QSize(400, 300))},
        {"inside already", false, 1500, 1500, 6000, 4500, QRect()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WindowRig r;
        ClockWindow& w = r.window;
        ASSERT_EQ(w.logicalDpi(), 96) << "15 twips a pixel";
        if (row.restored) {
            w.showAsRequested();
            QCoreApplication::processEvents();
            ASSERT_TRUE((w.windowStates() & Qt::WindowMaximized));
        }
        w.setWindowState(kNormal);
        w.setLeft(row.left);
        w.setTop(row.top);
        w.setWidth(row.width);
        w.setHeight(row.height);
        if (row.restored) {
            w.setWindowState(kMaximised);
            w.setWindowState(kNormal);
        } else {
            w.showAsRequested();
        }
        QCoreApplication::processEvents();
        const QRect shown =
            row.shown.isEmpty() ? r.px(row.left, row.top, row.width, row.height) : row.shown;
        EXPECT_EQ(w.geometry(), shown);
        EXPECT_EQ(w.width(), w.toTwips(shown.width()));
        EXPECT_EQ(w.surface().image().size(), shown.size() * w.devicePixelRatio());
        EXPECT_EQ(r.desk.context().geo.cell,
                  std::min(roundEven(w.width() / 24), roundEven(w.height() / 17)))
            << "Resize laid out the grid for what is shown";
        w.close();
        EXPECT_EQ(r.store.get("F1", "Left"), std::to_string(shown.x() * 15));
        EXPECT_EQ(r.store.get("F1", "Top"), std::to_string(shown.y() * 15));
        EXPECT_EQ(r.store.get("F1", "Width"), std::to_string(shown.width() * 15));
        EXPECT_EQ(r.store.get("F1", "Height"), std::to_string(shown.height() * 15));
    }
}

TEST_F(ClockWindowTest, AResizeFromOutsideIsHeldToTheScreen) {
    const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
    rig->showNormal(1500, 1500, 6000, 4500);  // at (100, 100) pixels, 400 x 300
    ClockWindow& w = rig->window;
    QWindow* handle = &w;  // as the window system resizes it, past the window's own setters

    // A size that fits is taken as it is.
    handle->resize(500, 350);
    QCoreApplication::processEvents();
    EXPECT_EQ(w.geometry(), QRect(100, 100, 500, 350));
    EXPECT_EQ(w.width(), 7500);
    EXPECT_EQ(rig->desk.context().geo.cell, roundEven(5250 / 17.0));

    // Far larger than the screen (xdotool can ask for 32767 pixels square, which the end-to-end
    // case does): the window takes the screen and no more.
    handle->resize(4 * free.size());
    QCoreApplication::processEvents();
    EXPECT_EQ(w.geometry(), free);
    EXPECT_EQ(w.width(), w.toTwips(free.width()));
    EXPECT_EQ(w.height(), w.toTwips(free.height()));
    EXPECT_EQ(w.surface().image().size(), free.size() * w.devicePixelRatio());
    EXPECT_EQ(rig->desk.context().geo.cell,
              std::min(roundEven(w.width() / 24), roundEven(w.height() / 17)));
}

TEST_F(ClockWindowTest, ADoubleClickIsOnePressAndOneRelease) {
    rig->showNormal(1500, 1500, 9000, 6000);  // 600 x 400 pixels
    ClockWindow& w = rig->window;
    DeskClock& f = rig->desk;
    f.setMode(50);
    f.onTimer();  // the settings screen reads the options and draws itself
    ASSERT_EQ(f.mode(), 51);
    ASSERT_EQ(rig->app.options[7], 1) << "colours are remembered by default";
    // The check box of option 7 (remember the colours), row 8, column 8 of the grid.
    const QPoint box(w.toLogical(f.context().geo.gridLeft + 8.5 * f.context().geo.cell),
                     w.toLogical(f.context().geo.gridTop + 8.5 * f.context().geo.cell));
    const QPoint origin = w.position();
    const auto at = [&](QEvent::Type type, QPoint local, Qt::MouseButton button,
                        Qt::MouseButtons held) {
        rig->mouse(type, local, origin + local, button, held);
    };
    at(QEvent::MouseMove, box, Qt::NoButton, Qt::NoButton);
    at(QEvent::MouseMove, box, Qt::NoButton, Qt::NoButton);
    ASSERT_EQ(f.chrome().hoverZone(), 0);

    // A double click as the window system reports it, which Qt turns into its own sequence (the
    // second press marked, then the double click); the pointer wanders a little while the second
    // press is held, which must not drag the window either.
    int ms = 100000;
    const auto fromWindowSystem = [&](QEvent::Type type, QPoint local, Qt::MouseButton button,
                                      Qt::MouseButtons held) {
        qt_handleMouseEvent(&w, local, origin + local, held, button, type, Qt::NoModifier,
                            ms += 20);
    };
    fromWindowSystem(QEvent::MouseButtonPress, box, Qt::LeftButton, Qt::LeftButton);
    fromWindowSystem(QEvent::MouseButtonRelease, box, Qt::LeftButton, Qt::NoButton);
    fromWindowSystem(QEvent::MouseButtonPress, box, Qt::LeftButton, Qt::LeftButton);
    fromWindowSystem(QEvent::MouseMove, box + QPoint(2, 1), Qt::NoButton, Qt::LeftButton);
    fromWindowSystem(QEvent::MouseButtonRelease, box + QPoint(2, 1), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(rig->app.options[7], 0) << "toggled once";
    EXPECT_EQ(w.position(), origin);
    EXPECT_EQ(w.left(), 1500);

    // The click after it is a click of its own.
    at(QEvent::MouseButtonPress, box, Qt::LeftButton, Qt::LeftButton);
    at(QEvent::MouseButtonRelease, box, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(rig->app.options[7], 1);
}

TEST_F(ClockWindowTest, EveryWayOfClosingRunsUnloadOnce) {
    struct Row {
        const char* name;
        std::function<void(WindowRig&)> close;
    };
    const Row rows[] = {
        {"Escape",
         [](WindowRig& r) {
             QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
             QCoreApplication::sendEvent(&r.window, &other);
             EXPECT_TRUE(r.window.isVisible()) << "other keys do nothing";
             QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QCoreApplication::sendEvent(&r.window, &esc);
         }},
        {"the core unloads", [](WindowRig& r) { r.window.unload(); }},
        {"the window manager closes", [](WindowRig& r) { r.window.close(); }},
        {"the event loop ends first", [](WindowRig& r) { r.window.finish(); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WindowRig r;
        r.window.showAsRequested();
        QCoreApplication::processEvents();
        row.close(r);
        EXPECT_TRUE(r.window.unloadDone());
        EXPECT_TRUE(r.desk.unloadDone());
        // Unload stored the window group: the maximised state with the normal bounds.
        EXPECT_EQ(r.store.get("F1", "WindowState"), "2");
        EXPECT_EQ(r.store.get("F1", "Width"), "6000");
        const int writes = r.store.writes;
        r.window.close();
        r.window.finish();
        EXPECT_EQ(r.store.writes, writes);
    }
}

TEST_F(ClockWindowTest, OnlyTheWindowSystemsExposesCountAsPaint) {
    rig->showNormal(1500, 1500, 6000, 4500);
    ClockWindow& w = rig->window;
    QWindow* handle = &w;
    ASSERT_TRUE(handle->isExposed());
    const int before = rig->desk.context().paintCount;

    // The program's own repaints.
    w.surface().filledBox(0, 0, 300, 300, 0x0000FF);
    w.flush();
    w.requestUpdate();
    QCoreApplication::processEvents();
    EXPECT_EQ(rig->desk.context().paintCount, before);

    QExposeEvent expose(QRegion(0, 0, 50, 50));
    QCoreApplication::sendEvent(handle, &expose);
    EXPECT_EQ(rig->desk.context().paintCount, before + 1);
}

// What the window system has of the window: the offscreen platform keeps what was flushed.
QImage shownOn(ClockWindow& w) {
    return w.screen()->grabWindow(w.winId()).toImage();
}

TEST_F(ClockWindowTest, FlushShowsTheDrawnRegionOnly) {
    rig->showNormal(1500, 1500, 6000, 4500);
    ClockWindow& w = rig->window;
    EXPECT_TRUE(w.drawsOnBackingStore()) << "one image for the drawing and the window system";
    const int shown = w.flushCount();
    w.flush();
    EXPECT_EQ(w.flushCount(), shown) << "nothing drawn, nothing sent";

    w.surface().filledBox(1500, 750, 300, 150, 0x0000FF);  // pixels (100, 50) to (120, 60)
    w.flush();
    EXPECT_EQ(w.flushCount(), shown + 1);
    EXPECT_EQ(w.lastShown().boundingRect(), QRect(QPoint(w.toLogical(1500), w.toLogical(750)),
                                                  QPoint(w.toLogical(1800), w.toLogical(900))));
    // What the window shows is the image.
    EXPECT_EQ(shownOn(w).pixelColor(w.toLogical(1600), w.toLogical(800)), QColor(Qt::red));
}

TEST_F(ClockWindowTest, FlushShowsOnlyThePixelsThatChanged) {
    rig->showNormal(1500, 1500, 9000, 6000);
    ClockWindow& w = rig->window;
    QtSurface& s = w.surface();
    s.setFontSize(60);  // 80 pixels: a text that the surface keeps
    s.setForeColour(0x0000FF);
    s.setPen(300, 300);
    s.print("12");
    w.flush();
    const int shown = w.flushCount();

    // Printed over itself, the text changes nothing, and nothing is sent.
    s.print("12");
    w.flush();
    EXPECT_EQ(w.flushCount(), shown);

    // Two changes in opposite corners show the two corners, not the window between them.
    s.filledBox(0, 0, 300, 300, 0x00FF00);
    s.filledBox(8550, 5550, 300, 300, 0x00FF00);
    w.flush();
    EXPECT_TRUE(w.lastShown().contains(QPoint(w.toLogical(150), w.toLogical(150))));
    EXPECT_TRUE(w.lastShown().contains(QPoint(w.toLogical(8700), w.toLogical(5700))));
    EXPECT_FALSE(w.lastShown().contains(QPoint(w.toLogical(4500), w.toLogical(3000))));
    EXPECT_EQ(shownOn(w).pixelColor(w.toLogical(8700), w.toLogical(5700)), QColor(Qt::green));
}

TEST_F(ClockWindowTest, AfterAResizeTheDrawingGoesIntoTheNewBackingStore) {
    rig->showNormal(1500, 1500, 6000, 4500);
    ClockWindow& w = rig->window;
    QtSurface& s = w.surface();
    w.setWidth(9000);
    w.setHeight(6000);
    QCoreApplication::processEvents();
    EXPECT_EQ(s.image().size(), w.size() * w.devicePixelRatio());
    EXPECT_TRUE(w.drawsOnBackingStore());
    s.filledBox(8550, 5550, 300, 300, 0x00FF00);
    w.flush();
    EXPECT_EQ(shownOn(w).pixelColor(w.toLogical(8700), w.toLogical(5700)), QColor(Qt::green));
}

TEST_F(ClockWindowTest, PointerShapesAndDesktopColour) {
    ClockWindow& w = rig->window;
    struct Row {
        const char* name;
        int pointer;
        Qt::CursorShape shape;
    };
    const Row rows[] = {{"move", kPointerMove, Qt::SizeAllCursor},
                        {"resize", kPointerResize, Qt::SizeFDiagCursor},
                        {"default", kPointerDefault, Qt::ArrowCursor},
                        {"unknown value", 3, Qt::ArrowCursor}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        w.setMousePointer(row.pointer);
        EXPECT_EQ(w.cursor().shape(), row.shape);
    }

    const QPalette saved = QGuiApplication::palette();
    QPalette p = saved;
    p.setColor(QPalette::Window, QColor(10, 20, 30));
    QGuiApplication::setPalette(p);
    EXPECT_EQ(w.desktopColour(), rgbColour(10, 20, 30));
    QGuiApplication::setPalette(saved);
}

}  // namespace
}  // namespace hoshi
