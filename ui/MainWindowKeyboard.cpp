#include "ui/MainWindow.h"

#include <QKeyEvent>

#include "engine/Countdown.h"
#include "ui/widgets/Accessible.h"
#include "ui/widgets/ClickLabel.h"
#include "ui/widgets/FlatButton.h"
#include "ui/widgets/Shape.h"
#include "ui/widgets/Style.h"
#include "ui/widgets/ReadOut.h"
#include "ui/widgets/Translate.h"

// The main window's keys, its Tab order and what screen readers are told.
namespace vesperon::ui {
namespace {

// The Alt keys as screen readers say them. "Close" has one too, not drawn (the look stays as it was):
// L, since C cancels the warning in the same window.
const std::array<QString, 4> kMenuKeys{QStringLiteral("Alt+S"), QStringLiteral("Alt+N"), QStringLiteral("Alt+A"),
                                       QStringLiteral("Alt+L")};

}  // namespace

bool MainWindow::OnKey(QKeyEvent* event) {
    const bool alt = event->modifiers() & Qt::AltModifier;
    switch (event->key()) {
    case Qt::Key_S:
        if (!alt) return false;
        OpenSchedule();
        return true;
    case Qt::Key_N:
        if (!alt) return false;
        OpenOptions();
        return true;
    case Qt::Key_A:
        if (!alt) return false;
        OpenAbout();
        return true;
    case Qt::Key_L:
        if (!alt) return false;
        CloseFromMenu();
        return true;
    case Qt::Key_C:
        if (!alt || !countdown_.warningShown) return false;
        CancelTask();
        return true;
    case Qt::Key_Escape:
        if (!countdown_.warningShown) return false;
        CancelTask();
        return true;
    case Qt::Key_F1: OpenHelp(); return true;
    case Qt::Key_F10:
        if (!(event->modifiers() & Qt::ShiftModifier)) return false;
        ui_.taskLine->ShowMenu();
        return true;
    case Qt::Key_Menu: ui_.taskLine->ShowMenu(); return true;
    default: return false;
    }
}

void MainWindow::SetUpKeyboard() {
    const Controls& c = ui_;
    for (int i = 0; i < 4; ++i) {
        c.menuLabels[i]->SetControl(QAccessible::PushButton, {}, kMenuKeys[i]);
        SetDecorative(c.menuPlates[i]);
    }
    c.helpButton->SetControl(QAccessible::PushButton, QTr("Help"), QStringLiteral("F1"));
    c.cancelLink->SetControl(QAccessible::PushButton, {}, QStringLiteral("Alt+C"));
    c.taskLine->SetFocusable(c.cancelTaskMenu);
    c.clockLine->SetFocusable(nullptr);
    c.remainingLine->SetFocusable(nullptr);
    for (QWidget* piece : std::initializer_list<QWidget*>{
             c.titleIcon, c.titleLabel, c.liveSpot, c.dueRowPlate, c.clockRowPlate, c.taskCaption, c.clockCaption,
             c.dueTimeLabel, c.dueDateLabel, c.clockTimeLabel, c.clockDateLabel, c.logoPanel, c.warningLabel,
             c.remainingCaption, c.remainingLabel, c.statusFiller}) {
        SetDecorative(piece);
    }
    SetAccessibleRole(c.warningPanel, QAccessible::AlertMessage);
    SetAccessibleRole(c.statusPanel, QAccessible::StatusBar);

    // The menu first, then the task and what belongs to it, then the help and the title strip.
    QWidget* previous = c.menuLabels[0];
    for (QWidget* next :
         std::initializer_list<QWidget*>{c.menuLabels[1], c.menuLabels[2], c.menuLabels[3], c.taskLine, c.clockLine,
                                         c.cancelLink, c.remainingLine, c.helpButton, c.minimiseButton, c.exitButton}) {
        setTabOrder(previous, next);
        previous = next;
    }
    // The window itself holds the focus when it first opens: a key pressed at once does nothing
    // unexpected, and Tab goes to "Schedule".
    setFocus(Qt::OtherFocusReason);
    // Said unless the focus is on the task line, which is then read anyway.
    connect(this, &MainWindow::taskChanged, this, [this] {
        if (!ui_.taskLine->hasFocus()) ui_.announcer->Say(TaskLineText());
    });
}

namespace {

// "< not set >" is drawn as a status; said, the brackets are noise.
QString Spoken(const QString& text) {
    QString spoken = text;
    spoken.remove(QLatin1Char('<')).remove(QLatin1Char('>'));
    return spoken.trimmed();
}

QString TimeAndDate(const QLabel* time, const QLabel* date) {
    const QString text = Spoken(time->text());
    return date->text().isEmpty() ? text : text + QStringLiteral(", ") + date->text();
}

}  // namespace

QString MainWindow::TaskLineText() const {
    return ui_.taskCaption->text() + QLatin1Char(' ') + TimeAndDate(ui_.dueTimeLabel, ui_.dueDateLabel);
}

QString MainWindow::ClockLineText() const {
    return ui_.clockCaption->text() + QLatin1Char(' ') + TimeAndDate(ui_.clockTimeLabel, ui_.clockDateLabel);
}

QString MainWindow::RemainingLineText() const {
    if (idleTrigger_ && !countdownTimer_.isActive()) return ui_.remainingLabel->text();  // the idle time
    // TRANSLATORS: the status bar as a screen reader says it, before a countdown and during it
    // (%1: "1 hour 2 minutes 3 seconds").
    if (!countdown_.previous) return QTr("Remaining:");
    return QTr("Remaining: %1").arg(QString::fromStdString(SpokenRemaining(countdown_.previous->remaining)));
}

}  // namespace vesperon::ui
