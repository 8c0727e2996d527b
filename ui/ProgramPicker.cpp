/*
 * Lays out a filter box, a refresh button, a three-column list of running programs and a note on a
 * parent widget, all placed from a given origin; the picker is a QObject owned by that parent, not
 * a widget. Refresh fetches programs_ through the supplied reader, and ShowRows narrows them by
 * the filter text into shown_, rebuilds the rows and reselects the program picked before. Picked
 * maps the selected row back into shown_, so the rows and shown_ must stay in the same order. The
 * event filter lets arrow and page keys in the filter box move through the list.
 */
#include "ui/ProgramPicker.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QTreeWidget>

#include "engine/ProgramList.h"
#include "ui/Pictures.h"
#include "ui/widgets/ClickLabel.h"
#include "ui/widgets/Style.h"
#include "ui/widgets/Translate.h"

namespace vesperon::ui {
namespace {

// From the picker's origin: the filter box and the refresh link on the radio's row, the list under
// them, the note under the list.
constexpr QRect kFilterBox{0, 4, 197, 21};
constexpr QRect kRefreshPlate{205, 2, 57, 25};
// Top of the refresh label; its left is computed so it is centred on the plate.
constexpr int kLinkTop = 6;
constexpr QPoint kList{0, 36};
constexpr int kListWidth = 262;
constexpr int kNoteGap = 7;
constexpr int kNameColumnWidth = 92;
constexpr int kPidColumnWidth = 46;

enum Column { kName, kPid, kCommand };

QString Text(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

ProgramPicker::ProgramPicker(QWidget* parent, QPoint origin, int listHeight,
                             std::function<std::vector<ProcessInfo>()> readPrograms)
    : QObject(parent), readPrograms_(std::move(readPrograms)) {
    setObjectName(QStringLiteral("programPicker"));
    const QFont sans = LookFont(Face::SansSerif, 8);

    ui_.filterEdit = MakeControl<QLineEdit>(parent, "editFilter", kFilterBox.translated(origin));
    ui_.filterEdit->setPlaceholderText(QTr("type to find a program"));
    ui_.filterEdit->setClearButtonEnabled(true);
    // The clear button is a QToolButton child that the line edit creates; findChild takes the
    // first one found, and when none exists the name is simply left unset.
    if (auto* clear = ui_.filterEdit->findChild<QToolButton*>()) clear->setAccessibleName(QTrC("filter", "Clear"));
    ui_.filterEdit->setAccessibleName(QTr("Find a program"));
    // With the filter installed, the line edit's key presses reach eventFilter before the line
    // edit handles them.
    ui_.filterEdit->installEventFilter(this);

    ui_.refreshPlate = MakeControl<ClickLabel>(parent, "imgRefresh", kRefreshPlate.translated(origin));
    ui_.refreshPlate->SetPicture(pictures::ButtonPlate(), true);
    ui_.refreshLink =
        MakeLabel(parent, "lblRefresh", {}, QTr("refresh"), LookFont(Face::Arial, 8, true), colour::kLink);
    // Example: a label 40 pixels wide lands at 205 + (57 - 40) / 2 = 213 from the origin's left,
    // since the integer division drops the half.
    ui_.refreshLink->move(origin +
                          QPoint(kRefreshPlate.x() + (kRefreshPlate.width() - ui_.refreshLink->width()) / 2, kLinkTop));
    ui_.refreshLink->raise();

    ui_.list = MakeControl<QTreeWidget>(parent, "listPrograms", QRect(origin + kList, QSize(kListWidth, listHeight)));
    ui_.list->setAccessibleName(QTr("Running programs"));
    ui_.list->setRootIsDecorated(false);
    ui_.list->setUniformRowHeights(true);
    ui_.list->setAllColumnsShowFocus(true);
    ui_.list->setSelectionMode(QAbstractItemView::SingleSelection);
    ui_.list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ui_.list->setTextElideMode(Qt::ElideRight);
    // TRANSLATORS: the program list's column headers.
    ui_.list->setHeaderLabels({QTr("Program"), QTr("PID"), QTr("Command line")});
    ui_.list->header()->setSectionsMovable(false);
    ui_.list->header()->setStretchLastSection(true);
    ui_.list->setColumnWidth(kName, kNameColumnWidth);
    ui_.list->setColumnWidth(kPid, kPidColumnWidth);

    ui_.notStoredLabel = MakeLabel<QLabel>(parent, "labelNotStored", origin + kList + QPoint(0, listHeight + kNoteGap),
                                           QTr("A task that waits for a program is not saved."), sans, colour::kSilver);

    connect(ui_.filterEdit, &QLineEdit::textChanged, this, &ProgramPicker::ShowRows);
    QWidget::setTabOrder(ui_.filterEdit, ui_.list);
    QWidget::setTabOrder(ui_.list, ui_.refreshLink);
}

void ProgramPicker::Refresh() {
    // Without a reader the list is emptied.
    programs_ = readPrograms_ ? readPrograms_() : std::vector<ProcessInfo>();
    ShowRows();
}

std::optional<ProcessInfo> ProgramPicker::Picked() const {
    const QList<QTreeWidgetItem*> selected = ui_.list->selectedItems();
    if (selected.isEmpty()) return std::nullopt;
    // A selection that is not a top-level row or lies past the end of shown_ yields no pick rather
    // than an out-of-range read.
    const int row = ui_.list->indexOfTopLevelItem(selected.constFirst());
    if (row < 0 || static_cast<std::size_t>(row) >= shown_.size()) return std::nullopt;
    return shown_[static_cast<std::size_t>(row)];
}

void ProgramPicker::SetInputsEnabled(bool enabled) {
    ui_.filterEdit->setEnabled(enabled);
    ui_.list->setEnabled(enabled);
}

void ProgramPicker::ShowRows() {
    // The pick is read before the rows are rebuilt, because clear deletes the items it depends on.
    const std::optional<ProcessInfo> picked = Picked();
    shown_ = NarrowPrograms(programs_, ui_.filterEdit->text().toStdString());
    ui_.list->clear();
    QTreeWidgetItem* again = nullptr;
    for (const ProcessInfo& program : shown_) {
        const QString pid = QString::number(program.pid);
        auto* item = new QTreeWidgetItem(ui_.list, {Text(program.name), pid, Text(program.commandLine)});
        item->setTextAlignment(kPid, Qt::AlignRight | Qt::AlignVCenter);
        item->setToolTip(kCommand, Text(program.commandLine));
        // A screen reader on the row's first cell hears the whole row.
        item->setData(kName, Qt::AccessibleTextRole,
                      // TRANSLATORS: a row of the program list as a screen reader says it: name, PID,
                      // command line.
                      QTr("%1, PID %2, %3").arg(Text(program.name), pid, Text(program.commandLine)));
        // Matching both the pid and the start time keeps a later program that reuses the pid from
        // being reselected.
        if (picked && picked->pid == program.pid && picked->startTime == program.startTime) again = item;
    }
    // If the picked program is filtered out or gone, no row stays selected.
    if (again) {
        ui_.list->setCurrentItem(again);
        ui_.list->scrollToItem(again);
    }
}

bool ProgramPicker::eventFilter(QObject* watched, QEvent* event) {
    // Other objects and other event types pass through unhandled.
    if (watched != ui_.filterEdit || event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: MoveInList(key); return true;
    default: return false;
    }
}

// From the filter box: Down picks the first program shown when none is, then the next; the others
// move as they do in the list.
void ProgramPicker::MoveInList(int key) {
    if (shown_.empty()) return;
    QTreeWidgetItem* current = ui_.list->selectedItems().value(0);
    int row = current ? ui_.list->indexOfTopLevelItem(current) : -1;
    const int last = static_cast<int>(shown_.size()) - 1;
    // Rows per page is the viewport height divided by the first row's height, less one, never
    // below 1; e.g. 160 / 20 - 1 = 7. The inner max keeps a zero row height from dividing by zero.
    const int page = std::max(1, ui_.list->viewport()->height() / std::max(1, ui_.list->sizeHintForRow(0)) - 1);
    switch (key) {
    // With nothing selected, Up and PageUp go to the first row, Down to row 0, and PageDown to row
    // page.
    case Qt::Key_Up: row = row < 0 ? 0 : row - 1; break;
    case Qt::Key_Down: row = row + 1; break;
    case Qt::Key_PageUp: row = row < 0 ? 0 : row - page; break;
    default: row = row < 0 ? page : row + page; break;
    }
    // Clamping leaves a move past either end on the first or the last row.
    QTreeWidgetItem* next = ui_.list->topLevelItem(std::clamp(row, 0, last));
    ui_.list->setCurrentItem(next);
    ui_.list->scrollToItem(next);
}

}  // namespace vesperon::ui
