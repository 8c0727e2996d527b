// The floor for the benchmarks: the least a Qt 6 Widgets program does to sit in the tray. Built with
// -DBARE_TRAY_TEXT (BARE_TRAY_TEXT=1 for the scripts), it also shows one line of text for two
// seconds at start, as a splash does: against that floor a figure leaves out what drawing any text
// at all costs (fontconfig, FreeType, HarfBuzz, the font files).
#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QSystemTrayIcon>
#ifdef BARE_TRAY_TEXT
#include <QLabel>
#include <QTimer>
#endif

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QPixmap pixmap(22, 22);
    pixmap.fill(Qt::darkRed);
    QSystemTrayIcon tray{QIcon(pixmap)};
    tray.setToolTip(QStringLiteral("bare"));
    tray.show();
#ifdef BARE_TRAY_TEXT
    auto* splash = new QLabel(QStringLiteral("\u00A9 2026 bare"));
    splash->setWindowFlags(Qt::SplashScreen);
    splash->show();
    QTimer::singleShot(2000, splash, [splash] { splash->deleteLater(); });
#endif
    return QApplication::exec();
}
