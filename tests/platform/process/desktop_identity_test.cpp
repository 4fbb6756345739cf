// The window's built-in icon: the packaged SVG as Qt's SVG icon engine draws it, at each size the
// window carries, so that a copy run from its build tree shows the installed icon's very pixels
// without loading that engine.
#include "platform/qt/process/desktop_identity.h"

#include <gtest/gtest.h>

#include <QIcon>
#include <QImage>
#include <QList>
#include <QSize>

#include "platform/qt_app.h"

namespace hoshi {
namespace {

TEST(BuiltInIcon, HoldsEachSizeOfTheWindowIconInOrder) {
    test::qtApp();
    QList<QSize> expected;
    for (const int px : kIconSizes) expected.append(QSize(px, px));
    EXPECT_EQ(builtInIcon().availableSizes(), expected);
}

TEST(BuiltInIcon, IsThePackagedSvgAsQtDrawsIt) {
    test::qtApp();
    const QIcon svg(QStringLiteral(HOSHI_PACKAGED_ICON));
    const QIcon builtIn = builtInIcon();
    for (const int px : kIconSizes) {
        SCOPED_TRACE(px);
        const QImage want = drawnIcon(svg, px);
        ASSERT_EQ(want.size(), QSize(px, px))
            << "Qt's SVG icon engine (libqt6svg6) could not draw " HOSHI_PACKAGED_ICON;
        const QImage have = drawnIcon(builtIn, px);
        ASSERT_EQ(have.size(), QSize(px, px));
        EXPECT_TRUE(have == want) << "the built-in icon is out of step with the SVG: draw it again "
                                     "with tools/render_icon";
    }
}

}  // namespace
}  // namespace hoshi
