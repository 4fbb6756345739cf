// The message box: the text laid out once, wrapped at word boundaries (anywhere in a word too
// long for a line), and as much of it as the screen has room for.
#include "platform/qt/window/message_window.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QScreen>
#include <QTextOption>
#include <algorithm>

namespace hoshi {

namespace {

constexpr int kMargin = 16;      // logical pixels around the text and the button
constexpr int kMaxColumns = 60;  // the widest line, in average character widths

}  // namespace

MessageWindow::MessageWindow(const QString& text, const QString& caption) : text_(text) {
    setTitle(caption);
    setFlags(Qt::Dialog);
    setModality(Qt::ApplicationModal);
    layOut();
}

void MessageWindow::layOut() {
    const QFont font = QGuiApplication::font();
    const QFontMetrics metrics(font);
    const QScreen* s = screen();
    const QRect free = s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
    const int widest = std::min(kMaxColumns * metrics.averageCharWidth(), free.width() / 2);

    layout_.setText(text_);
    layout_.setFont(font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout_.setTextOption(option);
    // Lines go on until the box would be taller than the screen: a text of any length shows
    // what fits, and the button stays in reach.
    const int room = std::max(metrics.height(), free.height() - 6 * kMargin - metrics.height());
    int height = 0, width = 0;
    layout_.beginLayout();
    for (QTextLine line = layout_.createLine(); line.isValid(); line = layout_.createLine()) {
        line.setLineWidth(widest);
        if (height + line.height() > room) {
            line.setNumColumns(0);
            break;
        }
        line.setPosition(QPointF(0, height));
        height += static_cast<int>(line.height() + 0.5);
        width = std::max(width, static_cast<int>(line.naturalTextWidth() + 0.99));
    }
    layout_.endLayout();

    const QSize buttonSize(std::max(80, metrics.horizontalAdvance(QStringLiteral("OK")) + 32),
                           metrics.height() + 12);
    const int inner = std::max(width, buttonSize.width());
    textBox_ = QRect(kMargin, kMargin, inner, height);
    button_ = QRect(QPoint(kMargin + inner - buttonSize.width(), textBox_.bottom() + 1 + kMargin),
                    buttonSize);
    const QSize size(inner + 2 * kMargin, button_.bottom() + 1 + kMargin);
    setMinimumSize(size);
    setMaximumSize(size);
    resize(size);
    // In the middle of the screen, as a dialog with no parent opens.
    setPosition(free.center() - QPoint(size.width() / 2, size.height() / 2));
}

void MessageWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QPalette palette = QGuiApplication::palette();
    p.fillRect(QRect(QPoint(), size()), palette.color(QPalette::Window));
    p.setPen(palette.color(QPalette::WindowText));
    layout_.draw(&p, textBox_.topLeft());
    // The button: raised, or pressed while the pointer holds it.
    p.fillRect(button_, palette.color(QPalette::Button));
    p.setPen(palette.color(pressed_ ? QPalette::Dark : QPalette::Light));
    p.drawLine(button_.topLeft(), button_.topRight());
    p.drawLine(button_.topLeft(), button_.bottomLeft());
    p.setPen(palette.color(pressed_ ? QPalette::Light : QPalette::Dark));
    p.drawLine(button_.bottomLeft(), button_.bottomRight());
    p.drawLine(button_.topRight(), button_.bottomRight());
    p.setPen(palette.color(QPalette::ButtonText));
    p.drawText(button_.translated(pressed_ ? 1 : 0, pressed_ ? 1 : 0), Qt::AlignCenter,
               QStringLiteral("OK"));
}

void MessageWindow::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
        case Qt::Key_Escape:
            dismiss();
            break;
        default:
            break;
    }
}

void MessageWindow::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || !button_.contains(e->position().toPoint())) return;
    pressed_ = true;
    update();
}

void MessageWindow::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || !pressed_) return;
    pressed_ = false;
    update();
    if (button_.contains(e->position().toPoint())) dismiss();
}

void MessageWindow::closeEvent(QCloseEvent* e) {
    e->accept();
    done_ = true;
    loop_.quit();
}

void MessageWindow::dismiss() {
    done_ = true;
    close();
    loop_.quit();
}

void MessageWindow::exec() {
    done_ = false;
    show();
    requestActivate();  // Return must reach the box at once
    if (!done_) loop_.exec();
    hide();
}

std::unique_ptr<MessageWindow> QtMessageBox::make(const std::string& text,
                                                  const std::string& caption) {
    // The text comes from the command line: the box shows it as the characters it is.
    return std::make_unique<MessageWindow>(QString::fromStdString(text),
                                           QString::fromStdString(caption));
}

void QtMessageBox::show(const std::string& text, const std::string& caption) {
    make(text, caption)->exec();
}

}  // namespace hoshi
