// The message box shows its text as plain text and ends however a user would end it.
#include "platform/qt/window/message_window.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <functional>
#include <string>

#include "base/app_name.h"
#include "platform/qt_app.h"

namespace hoshi {
namespace {

TEST(QtMessageBox, ShowsTheTextAsPlainTextWithOneOkButton) {
    test::qtApp();
    // Tags, an entity and characters outside ASCII in one string: if the box read it as markup, or
    // lost a byte between UTF-8 and QString, text() would not give back the same bytes.
    const std::string text = "■<b>/x</b> &amp; <img src=x>■　作者確認用";
    const auto box = QtMessageBox::make(text, kAppName);
    EXPECT_EQ(box->text().toStdString(), text);
    EXPECT_EQ(box->title().toStdString(), kAppName);
    EXPECT_TRUE(box->modality() == Qt::ApplicationModal);
    EXPECT_FALSE(box->buttonRect().isEmpty());
    // The window's own rectangle starts at (0, 0), the coordinates buttonRect() is compared in;
    // contains() asks for the whole button, not just a corner.
    EXPECT_TRUE(QRect(QPoint(), box->size()).contains(box->buttonRect()));
    // Markup would take no room; the characters of the tags do.
    const auto plain = QtMessageBox::make("■/x &■", kAppName);
    EXPECT_GT(box->textRect().width(), plain->textRect().width() + 50);
}

TEST(QtMessageBox, EndsOnReturnEscapeTheButtonOrTheWindowManager) {
    test::qtApp();
    struct Row {
        const char* name;
        std::function<void(MessageWindow&)> dismiss;
    };
    const Row rows[] = {
        {"Return",
         [](MessageWindow& w) {
             // sendEvent delivers before it returns, so the visibility check already sees what the
             // key did.
             QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
             QCoreApplication::sendEvent(&w, &other);
             EXPECT_TRUE(w.isVisible()) << "other keys do nothing";
             QKeyEvent key(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
             QCoreApplication::sendEvent(&w, &key);
         }},
        {"Escape",
         [](MessageWindow& w) {
             QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QCoreApplication::sendEvent(&w, &key);
         }},
        {"a click on OK",
         [](MessageWindow& w) {
             // QRectF gives the true middle: for a rectangle at 0 that is 80 wide it is 40, where
             // QRect's whole-number center() gives 39.
             const QPointF at = QRectF(w.buttonRect()).center();
             QMouseEvent press(QEvent::MouseButtonPress, at, w.mapToGlobal(at), Qt::LeftButton,
                               Qt::LeftButton, Qt::NoModifier);
             QCoreApplication::sendEvent(&w, &press);
             // The held buttons are those after the event, hence none here although the left
             // button is the one released.
             QMouseEvent release(QEvent::MouseButtonRelease, at, w.mapToGlobal(at), Qt::LeftButton,
                                 Qt::NoButton, Qt::NoModifier);
             QCoreApplication::sendEvent(&w, &release);
         }},
        {"the window manager closes it", [](MessageWindow& w) { w.close(); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // One word of 5000 letters offers no space to wrap at, and each way of closing has to work
        // with it too.
        const auto box = QtMessageBox::make(std::string(5000, 'x'), kAppName);
        bool shown = false;
        // Queued before exec(), which blocks: the zero timer fires only once an event loop runs,
        // so the dismissal happens inside exec().
        QTimer::singleShot(0, box.get(), [&] {
            shown = box->isVisible();
            row.dismiss(*box);
        });
        box->exec();  // returns once dismissed; a box that stayed would hang the test here
        // Without this, a box that was never shown would pass the check below.
        EXPECT_TRUE(shown);
        EXPECT_FALSE(box->isVisible());
    }
}

}  // namespace
}  // namespace hoshi
