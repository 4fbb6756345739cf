// Draws the clock's icon from its SVG with Qt's own SVG icon engine into PNG files named
// hoshikaze-<size>.png. Without sizes it draws those that the window carries, into the files that
// the program has built in, so that the window shows the icon without loading that engine; run
// it so after a change to packaging/hoshikaze.svg (the platform tests fail until then):
//
//   render_icon packaging/hoshikaze.svg src/platform/qt/icons
//
// The build runs it with the sizes of the icon theme, for the PNG icons that are installed.
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/qt/process/desktop_identity.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: render_icon SVG FOLDER [SIZE...]\n");
        return 2;
    }
    std::vector<int> sizes(hoshi::kIconSizes.begin(), hoshi::kIconSizes.end());
    if (argc > 3) {
        sizes.clear();
        for (int i = 3; i < argc; ++i) {
            char* end = nullptr;
            const long px = std::strtol(argv[i], &end, 10);
            if (end == argv[i] || *end != '\0' || px < 1 || px > 1024) {
                std::fprintf(stderr, "render_icon: %s is no size in pixels\n", argv[i]);
                return 2;
            }
            sizes.push_back(static_cast<int>(px));
        }
    }
    // No display is needed to draw into images.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
    const QIcon svg(QString::fromLocal8Bit(argv[1]));
    for (const int px : sizes) {
        const QImage image = hoshi::drawnIcon(svg, px);
        const QString out =
            QStringLiteral("%1/%2").arg(QString::fromLocal8Bit(argv[2]), hoshi::iconFileName(px));
        if (image.isNull() || image.width() != px || image.height() != px ||
            !image.save(out, "PNG")) {
            std::fprintf(stderr, "render_icon: could not draw %s at %d px (is libqt6svg6 there?)\n",
                         argv[1], px);
            return 1;
        }
        std::printf("%s\n", qPrintable(out));
    }
    return 0;
}
