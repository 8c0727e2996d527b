#include "ui/formMain.h"

#include <QApplication>
#include <QMenu>
#include <QSystemTrayIcon>

#include "ui/formOptions.h"

// Tray presence and the visibility of the main window.
namespace vesperon::ui {

void TfrmMain::CreateTray() {
    TrayIcon1 = new QSystemTrayIcon(appIcon, this);
    TrayIcon1->setObjectName(QStringLiteral("TrayIcon1"));
    TrayIcon1->setToolTip(QStringLiteral("Vesperon 2.1"));
    popSysMenu = new QMenu(this);
    popSysMenu->setObjectName(QStringLiteral("popSysMenu"));
    sbmenuRestore = popSysMenu->addAction(QStringLiteral("Restore"), this, &TfrmMain::sbmenuRestoreClick);
    sbmenuMinimize = popSysMenu->addAction(QStringLiteral("Minimize"), this, &TfrmMain::sbmenuMinimizeClick);
    popSysMenu->addSeparator();
    sbmenuExit = popSysMenu->addAction(QStringLiteral("Exit"), this, &TfrmMain::sbmenuExitClick);
    connect(popSysMenu, &QMenu::aboutToShow, this, &TfrmMain::popSysMenuPopup);
    TrayIcon1->setContextMenu(popSysMenu);
    connect(TrayIcon1, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        switch (reason) {
        case QSystemTrayIcon::Trigger: TrayIcon1Click(); break;
        case QSystemTrayIcon::DoubleClick: TrayIcon1DblClick(); break;
        default: break;
        }
    });
    TrayIcon1->show();
}

void TfrmMain::sbtnMinimizeClick() {
    setWindowState(windowState() | Qt::WindowMinimized);
    hide();
}

void TfrmMain::TrayIcon1Click() {}

void TfrmMain::TrayIcon1DblClick() {
    if (isVisible() && !(windowState() & Qt::WindowMinimized)) return;
    if (!isVisible()) show();
    setWindowState(windowState() & ~Qt::WindowMinimized);
}

void TfrmMain::popSysMenuPopup() {
    const bool minimized = windowState() & Qt::WindowMinimized;
    sbmenuRestore->setEnabled(!isVisible() || minimized);
    sbmenuMinimize->setEnabled(isVisible() && !minimized && NoDialogOpen());
}

void TfrmMain::sbmenuRestoreClick() { TrayIcon1DblClick(); }

void TfrmMain::sbmenuMinimizeClick() { sbtnMinimizeClick(); }

void TfrmMain::sbmenuExitClick() { sbtnExitClick(); }

void TfrmMain::imgMenu2Click() {
    PlayWavFile(ctx_.files.openCue);
    if (ctx_.windows.frmOptions) ctx_.windows.frmOptions->exec();
}

}  // namespace vesperon::ui
