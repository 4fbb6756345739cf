// Draws the clock's icon from its SVG at the sizes that the window carries, with Qt's own SVG
// icon engine, into the PNG files that the program has built in, so that the window shows the
// icon without loading that engine. Run it after a change to packaging/hoshikaze.svg:
//
//   render_icon packaging/hoshikaze.svg src/platform/qt/icons
//
// The platform tests fail until the files are drawn again.
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <cstdio>
#include <cstdlib>

#include "platform/qt/desktop_identity.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: render_icon SVG FOLDER\n");
        return 2;
    }
    // No display is needed to draw into images.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    const QIcon svg(QString::fromLocal8Bit(argv[1]));
    for (const int px : hoshi::kIconSizes) {
        const QImage image = hoshi::drawnIcon(svg, px);
        const QString out =
            QStringLiteral("%1/%2").arg(QString::fromLocal8Bit(argv[2]), hoshi::iconFileName(px));
        if (image.isNull() || !image.save(out, "PNG")) {
            std::fprintf(stderr, "render_icon: could not draw %s at %d px (is libqt6svg6 there?)\n",
                         argv[1], px);
            return 1;
        }
        std::printf("%s\n", qPrintable(out));
    }
    return 0;
}
