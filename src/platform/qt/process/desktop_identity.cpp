// The desktop entry's name as the Wayland app id and the X11 class, and the clock's own icon.
#include "platform/qt/process/desktop_identity.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImageReader>
#include <QPixmap>
#include <QSize>
#include <utility>

namespace hoshi {

QString iconFileName(int pixels) {
    return QStringLiteral("hoshikaze-%1.png").arg(pixels);
}

QIcon builtInIcon() {
    // The packaged SVG drawn beforehand at every size the window needs: an SVG here would load
    // Qt's SVG icon engine and its library for the life of the program, to draw four small
    // images once. Each file is read as the PNG it is: a reader left to find the format out
    // asks every image format plugin of Qt, the SVG one among them, and loads them all.
    QIcon icon;
    for (const int px : kIconSizes) {
        QImageReader reader(QStringLiteral(":/hoshikaze/") + iconFileName(px), "png");
        reader.setAutoDetectImageFormat(false);
        QImage image = reader.read();
        // Converted where it lies: the image is not needed beside the pixmap.
        if (!image.isNull()) icon.addPixmap(QPixmap::fromImage(std::move(image)));
    }
    return icon;
}

QImage drawnIcon(const QIcon& icon, int pixels) {
    return icon.pixmap(QSize(pixels, pixels)).toImage().convertToFormat(QImage::Format_ARGB32);
}

void applyDesktopIdentity() {
    const QString name = QStringLiteral("hoshikaze");
    // Qt takes the X11 class from the application name and the Wayland app id from the desktop
    // file name; both must name hoshikaze.desktop even when the binary was started under
    // another name.
    QCoreApplication::setApplicationName(name);
    QGuiApplication::setDesktopFileName(name);
    // The icon installed beside the desktop entry, or the one an icon theme puts in its place;
    // run from a build tree, where nothing is installed, the copy built into the program.
    QGuiApplication::setWindowIcon(QIcon::fromTheme(name, builtInIcon()));
}

}  // namespace hoshi
