#pragma once

#include <QIcon>
#include <QPixmap>

namespace vesperon::ui::pictures {

// The program's own pictures, decoded once on first use and kept.
const QPixmap& ButtonPlate();  // 97 x 36, the dark rounded bar under every link button
const QPixmap& LiveSpot();     // 23 x 16, the marker beside the menu entry under the pointer
const QPixmap& RowPlate();     // 145 x 30, the plates behind the task and clock rows
const QPixmap& HelpStatic();   // 19 x 19, question mark in a grey ring
const QPixmap& HelpLive();     // 19 x 19, the same in a green ring
// 198 x 127; decoded on each call, not kept: only the splash shows it, once a session.
QPixmap Splash();
const QIcon& AppIcon();        // the application's icon, also the resting tray icon
const QIcon& LiveIcon();       // the tray icon's second picture while a countdown runs

}  // namespace vesperon::ui::pictures
