#include "ui/Pictures.h"

#include <QImage>
#include <QImageReader>
#include <QtDebug>

#include "imaging/JpegImage.h"

// The pictures are compiled in (assets/pictures, assets/icons; drawn by assets/make-pictures.sh).
namespace vesperon::ui::pictures {
namespace {

// A compiled-in picture that does not decode is a broken build; the window still works with a
// black box of the right size in its place, and the reason goes to the log.
QPixmap FromJpeg(const char* name, QSize size) {
    const QString path = QStringLiteral(":/pictures/") + QLatin1String(name);
    QString error;
    const QImage image = LoadJpegFile(path, &error);
    if (image.isNull()) {
        qWarning("%s", qPrintable(error));
        QPixmap blank(size);
        blank.fill(Qt::black);
        return blank;
    }
    if (image.size() != size)
        qWarning("The picture %s is %dx%d, not %dx%d", qPrintable(path), image.width(), image.height(), size.width(),
                 size.height());
    return QPixmap::fromImage(image);
}

// Read as PNG only: when Qt may guess a file's format, it loads and asks every image plugin first.
QPixmap FromPng(const QString& path) {
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    const QImage image = reader.read();
    if (image.isNull())
        qWarning("The icon %s could not be read: %s", qPrintable(path), qPrintable(reader.errorString()));
    return QPixmap::fromImage(image);
}

}  // namespace

const QPixmap& ButtonPlate() {
    static const QPixmap p = FromJpeg("button-plate.jpg", {97, 36});
    return p;
}
const QPixmap& LiveSpot() {
    static const QPixmap p = FromJpeg("live-spot.jpg", {23, 16});
    return p;
}
const QPixmap& RowPlate() {
    static const QPixmap p = FromJpeg("row-plate.jpg", {145, 30});
    return p;
}
const QPixmap& HelpStatic() {
    static const QPixmap p = FromJpeg("help-static.jpg", {19, 19});
    return p;
}
const QPixmap& HelpLive() {
    static const QPixmap p = FromJpeg("help-live.jpg", {19, 19});
    return p;
}
QPixmap Splash() { return FromJpeg("splash.jpg", {198, 127}); }
// Tray and title-bar sizes only, each drawn for its size: the larger ones serve the desktop's menus
// from the installed theme, and every size added here is decoded and kept.
const QIcon& AppIcon() {
    static const QIcon i = [] {
        QIcon icon;
        for (int n : {16, 22, 24, 32, 48, 64})
            icon.addPixmap(FromPng(QStringLiteral(":/icons/hicolor/%1x%1/apps/vesperon.png").arg(n)));
        return icon;
    }();
    return i;
}
// Only ever shown in the tray.
const QIcon& LiveIcon() {
    static const QIcon i = [] {
        QIcon icon;
        for (int n : {16, 22, 24, 32, 48})
            icon.addPixmap(FromPng(QStringLiteral(":/icons/live/vesperon-live-%1.png").arg(n)));
        return icon;
    }();
    return i;
}

}  // namespace vesperon::ui::pictures
