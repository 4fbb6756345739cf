// A minimal Qt clock, read beside the real one: a frameless maximised window with its own backing
// store that prints the date and the time once a second in IPAGothic, painting and sending only
// the box of that text. It shows what a Qt program that shows a clock costs at the least.
//
//   mini_clock [PIXELS]
//
// PIXELS is the text's size, 32 unless given. It prints when its first frame was sent, counted
// from the start of the process.
#include <QBackingStore>
#include <QDateTime>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <cstdlib>

#include "platform/qt/process/process_age.h"

namespace {

class MiniClock : public QWindow {
public:
    explicit MiniClock(int pixels) : store_(this) {
        font_.setFamily(QStringLiteral("IPAGothic"));
        font_.setPixelSize(pixels);
        tick_.setTimerType(Qt::PreciseTimer);
        tick_.setSingleShot(true);
        connect(&tick_, &QTimer::timeout, this, [this] { paint(textBox()); });
    }

protected:
    void exposeEvent(QExposeEvent*) override {
        if (isExposed()) paint(QRect(QPoint(), size()));
    }
    void resizeEvent(QResizeEvent*) override { store_.resize(size()); }

private:
    // The box of the widest text of its form, in the middle of the window.
    QRect textBox() const {
        QRect box = QFontMetrics(font_).boundingRect(QStringLiteral("0000-00-00 00:00:00"));
        box.moveCenter(QRect(QPoint(), size()).center());
        return box;
    }

    // Paints `area` (the whole window on an expose, else the text's box) and sends it.
    void paint(const QRect& area) {
        store_.beginPaint(area);
        {
            QPainter p(store_.paintDevice());
            p.fillRect(area, QColor(0x00, 0x00, 0xC0));
            p.setPen(QColor(0xC0, 0xC0, 0xFF));
            p.setFont(font_);
            const QDateTime now = QDateTime::currentDateTime();
            p.drawText(textBox(), Qt::AlignCenter,
                       now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        }
        store_.endPaint();
        store_.flush(area);
        if (!shown_) {
            shown_ = true;
            std::fprintf(stderr, "first frame: %.0f ms after start\n",
                         hoshi::msSinceProcessStart());
        }
        // The next second of the wall clock, a millisecond after it begins.
        tick_.start(static_cast<int>(1001 - QDateTime::currentMSecsSinceEpoch() % 1000));
    }

    QBackingStore store_;
    QFont font_;
    QTimer tick_;
    bool shown_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    MiniClock clock(argc > 1 ? std::atoi(argv[1]) : 32);
    clock.setTitle(QStringLiteral("mini clock"));
    clock.setFlag(Qt::FramelessWindowHint);
    clock.showMaximized();
    return app.exec();
}
