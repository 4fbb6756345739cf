// The presenter of the backing store: straight drawing where the store's image fits, and the
// surface's own image where it does not, with only the part inside the window sent.
#include "platform/qt/window/presenter.h"

#include <gtest/gtest.h>

#include <QWindow>

#include "platform/qt_app.h"

namespace hoshi::test {
namespace {

struct Rig {
    Rig() {
        window.setSurfaceType(QSurface::RasterSurface);
        window.resize(200, 100);
    }
    QGuiApplication& app = qtApp();  // before anything of Qt's
    QWindow window;
    QtSurface surface{QSize(200, 100)};
    Presenter presenter{&window, surface};
};

TEST(Presenter, DrawsStraightIntoAStoreImageOfTheSurfacesSize) {
    Rig rig;
    rig.presenter.drawDirectWherePossible();
    ASSERT_TRUE(rig.presenter.direct()) << "the offscreen platform keeps a plain image";
    rig.presenter.fit(QSize(200, 100), QSize(200, 100));
    EXPECT_TRUE(rig.presenter.direct());
    // The surface's image is the store's: a second fit onto the same memory copies nothing, and a
    // flush leaves the straight drawing in place.
    const uchar* bits = rig.surface.image().constBits();
    rig.surface.filledBox(0, 0, 300, 300, 0x0000FF);
    rig.presenter.present(QRect(0, 0, 20, 20));
    rig.presenter.fit(QSize(200, 100), QSize(200, 100));
    EXPECT_TRUE(rig.presenter.direct());
    EXPECT_EQ(rig.surface.image().constBits(), bits);
}

TEST(Presenter, AStoreImageOfAnotherSizeEndsTheStraightDrawing) {
    Rig rig;
    rig.presenter.drawDirectWherePossible();
    rig.surface.filledBox(0, 0, 300, 300, 0x00FF00);
    // Asked for twice the window's pixels, as at a device pixel ratio the store does not have.
    rig.presenter.fit(QSize(200, 100), QSize(400, 200));
    EXPECT_FALSE(rig.presenter.direct());
    EXPECT_EQ(rig.surface.image().size(), QSize(400, 200));
    EXPECT_EQ(rig.surface.pixel(0, 0), 0x00FF00u) << "what was drawn stays";
}

TEST(Presenter, SendsOnlyThePartInsideTheStore) {
    Rig rig;  // copying from the surface's own image
    ASSERT_FALSE(rig.presenter.direct());
    rig.presenter.fit(QSize(200, 100), QSize(200, 100));
    rig.presenter.present(QRegion(QRect(150, 50, 100, 100)) + QRect(300, 0, 10, 10));
    EXPECT_EQ(rig.presenter.lastSent(), QRegion(QRect(150, 50, 50, 50)));
}

TEST(Presenter, TheStoreTakesTheSizeItIsGivenNotTheWindows) {
    // The window system may report a window far larger than the screens; the store follows the
    // size its owner held that to, in both ways of drawing.
    for (const bool direct : {true, false}) {
        SCOPED_TRACE(direct ? "drawing straight" : "copying");
        Rig rig;
        if (direct) rig.presenter.drawDirectWherePossible();
        rig.window.resize(8000, 6000);
        rig.presenter.fit(QSize(200, 100), QSize(200, 100));
        EXPECT_EQ(rig.presenter.direct(), direct);
        EXPECT_EQ(rig.surface.image().size(), QSize(200, 100));
        rig.presenter.present(QRect(0, 0, 8000, 6000));
        EXPECT_EQ(rig.presenter.lastSent(), QRegion(QRect(0, 0, 200, 100)));
    }
}

}  // namespace
}  // namespace hoshi::test
