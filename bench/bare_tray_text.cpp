// The floor plus text: the bare tray program that also shows one line of text for two seconds at
// start, as a splash does. Against bare_tray.cpp it gives what drawing any text at all costs
// (fontconfig, FreeType, HarfBuzz, the font files): bench/memory_map.sh with
// BARE_TRAY_SOURCE=bench/bare_tray_text.cpp.
#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QTimer>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QPixmap pixmap(22, 22);
    pixmap.fill(Qt::darkRed);
    QSystemTrayIcon tray{QIcon(pixmap)};
    tray.setToolTip(QStringLiteral("bare"));
    tray.show();
    auto* splash = new QLabel(QStringLiteral("\u00A9 2026 bare"));
    splash->setWindowFlags(Qt::SplashScreen);
    splash->show();
    QTimer::singleShot(2000, splash, [splash] { splash->deleteLater(); });
    return QApplication::exec();
}
