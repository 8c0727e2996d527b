/*
 * Builds a small frameless dialog with four location check boxes and "create" and "cancel" links,
 * and writes a launcher for the program into each ticked shell folder. The constructor lays out
 * the widgets and fills locations_, a table that pairs each box with a shell folder name, a
 * launcher file name and a message for a missing folder. PrepareToAppear runs before each showing:
 * it enables only the boxes whose folder resolves and places the focus. CreateLaunchers walks the
 * table in order, asking ctx_.launchers for each folder and writing the launcher with the icon
 * bytes. Failures are gathered into one warning, while success closes the dialog.
 */
#include "ui/ShortcutsDialog.h"

#include <QBuffer>
#include <QCheckBox>
#include <QFile>

#include "ui/MessageBox.h"
#include "ui/OptionsDialog.h"
#include "ui/Pictures.h"
#include "ui/widgets/Accessible.h"
#include "ui/widgets/ClickLabel.h"
#include "ui/widgets/FlatButton.h"
#include "ui/widgets/FramelessDialog.h"
#include "ui/widgets/Links.h"
#include "ui/widgets/Placement.h"
#include "ui/widgets/Shape.h"
#include "ui/widgets/Style.h"
#include "ui/widgets/Translate.h"

namespace vesperon::ui {
namespace {

// The fixed client size, passed both to FramelessDialog and to the panel that fills it.
constexpr int kWidth = 239;
constexpr int kHeight = 181;

// The program's icon as PNG bytes, for a copy that outlives the program's temporary files.
QByteArray IconPng() {
    // The bundled resource is tried first and returned byte for byte; only if it cannot be opened
    // is the icon rendered at 64x64 and encoded as PNG in memory, and if that save fails the
    // returned array is empty.
    QFile file(QStringLiteral(":/icons/vesperon.png"));
    if (file.open(QIODevice::ReadOnly)) return file.readAll();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    pictures::AppIcon().pixmap(64, 64).save(&buffer, "PNG");
    return bytes;
}

}  // namespace

ShortcutsDialog::ShortcutsDialog(AppContext& ctx, QWidget* parent)
    : FramelessDialog(parent, kWidth, kHeight), ctx_(ctx) {
    setObjectName(QStringLiteral("frmShortcuts"));
    setWindowTitle(QStringLiteral("Vesperon 2.1"));
    // TRANSLATORS: the shortcuts dialog's name for screen readers.
    setAccessibleName(QTr("Shortcuts"));
    // A starting position only; PrepareToAppear moves the dialog next to the options window
    // whenever that window has been made.
    move(448, 202);

    // Assigns only the TitleStrip part of ui_, and the callback given here plays the click cue.
    static_cast<TitleStrip&>(ui_) =
        MakeTitleStrip({QTr("Create shortcuts"), {7, 5}, 3, 21}, [this] { ctx_.cues.Play(Cue::Click); });

    ui_.body = MakeDialogPanel(this, kWidth, kHeight);
    ui_.bodyBorder = MakeFrame(ui_.body, "shpBorder", {6, 128, 51, 25});
    // Kept hidden until SetDefaults has sized it to the whole panel.
    ui_.bodyBorder->hide();
    ui_.locationsFrame = MakeFrame(ui_.body, "Shape1", {8, 16, 225, 105});
    ui_.locationsTab = MakeTab(ui_.body, "Shape2", {16, 8, 105, 17});
    ui_.locationsCaption =
        MakeLabel(ui_.body, "Label3", {24, 9}, QTr("Choose Locations"), LookFont(Face::SansSerif, 8));
    ui_.desktopBox = MakeDialogCheckBox(ui_.body, "chkShortcut_1", QTr("Desktop"), {24, 48, 81, 17});
    ui_.menuBox = MakeDialogCheckBox(ui_.body, "chkShortcut_2", QTr("Start Menu"), {24, 80, 81, 17});
    ui_.favoritesBox = MakeDialogCheckBox(ui_.body, "chkShortcut_3", QTr("Favorites"), {120, 48, 105, 17});
    ui_.documentsBox = MakeDialogCheckBox(ui_.body, "chkShortcut_4", QTr("My Documents"), {120, 80, 105, 17});
    setTabOrder(ui_.desktopBox, ui_.menuBox);
    setTabOrder(ui_.menuBox, ui_.favoritesBox);
    setTabOrder(ui_.favoritesBox, ui_.documentsBox);
    // Order matters: CreateLaunchers visits the entries in this order, and PrepareToAppear focuses
    // the earliest enabled one. folderName is the key passed to ShellFolderPath, and missingText
    // is only marked here and translated when it is shown.
    locations_ = {{
        {ui_.desktopBox, "Desktop", "Vesperon.desktop", N_("No Desktop folder on this system")},
        {ui_.menuBox, "Start Menu", "Vesperon  2.1.desktop", N_("No applications menu folder on this system")},
        {ui_.favoritesBox, "Favorites", "Vesperon 2.1.desktop", N_("No Favorites folder on this system")},
        {ui_.documentsBox, "Personal", "Vesperon 2.1.desktop", N_("No documents folder on this system")},
    }};

    const QFont link = LookFont(Face::Arial, 8, true);
    ui_.createPlate = MakeControl<ClickLabel>(ui_.body, "imgOk", {111, 128, 60, 25});
    // TRANSLATORS: a button drawn on a small plate (about 40 pixels): creates the shortcuts.
    ui_.createLink = MakeLabel(ui_.body, "lblOk", {124, 132}, QTr("create"), link);
    ui_.cancelPlate = MakeControl<ClickLabel>(ui_.body, "imgCancel", {176, 128, 57, 25});
    ui_.cancelLink = MakeLabel(ui_.body, "lblCancel", {186, 132}, QTr("cancel"), link);
    // A widget created later stacks above earlier siblings; raising keeps the caption over the tab
    // and the link texts over their plates.
    ui_.locationsCaption->raise();
    ui_.createLink->raise();
    ui_.cancelLink->raise();
    // The links report themselves to assistive tools as push buttons, while the plates under them
    // are marked decorative.
    ui_.createLink->SetControl(QAccessible::PushButton);
    ui_.cancelLink->SetControl(QAccessible::PushButton);
    for (QWidget* piece : std::initializer_list<QWidget*>{ui_.createPlate, ui_.cancelPlate}) SetDecorative(piece);
    setTabOrder(ui_.documentsBox, ui_.createLink);
    setTabOrder(ui_.createLink, ui_.cancelLink);
    setTabOrder(ui_.cancelLink, ui_.closeButton);

    // The pictures take no click here, and only the panel itself rests the links.
    auto* links = new LinkGroup(this);
    links->Add(ui_.createPlate, ui_.createLink, nullptr);
    links->Add(ui_.cancelPlate, ui_.cancelLink, nullptr);
    links->RestOn({ui_.body});
    // Pressing a link plays the click cue; only a full click runs its action.
    connect(ui_.createLink, &ClickLabel::pressed, this, [this] { ctx_.cues.Play(Cue::Click); });
    connect(ui_.createLink, &ClickLabel::clicked, this, &ShortcutsDialog::CreateLaunchers);
    connect(ui_.cancelLink, &ClickLabel::pressed, this, [this] { ctx_.cues.Play(Cue::Click); });
    connect(ui_.cancelLink, &ClickLabel::clicked, this, &ShortcutsDialog::Dismiss);
    SetDefaults();
}

void ShortcutsDialog::SetDefaults() {
    for (ClickLabel* image : {ui_.createPlate, ui_.cancelPlate}) image->SetPicture(pictures::ButtonPlate(), true);
    // The border is stretched over the panel's full rect, then lowered below every sibling so it
    // frames the controls without covering them.
    ui_.bodyBorder->setGeometry(ui_.body->rect());
    ui_.bodyBorder->show();
    ui_.bodyBorder->lower();
}

void ShortcutsDialog::PrepareToAppear() {
    // Placed 45 pixels right of and 50 below the options window's top-left corner, and only when
    // that window already exists.
    if (const QWidget* options = ctx_.windows.options.Made())
        MoveOnScreen(this, {options->x() + 45, options->y() + 50});
    // A location with no folder here can take no launcher; its box says why.
    for (const Location& location : locations_) {
        // An empty path means no such folder here; this is checked again on every showing, not
        // cached.
        const bool available = !ctx_.launchers.ShellFolderPath(location.folderName).empty();
        location.box->setEnabled(available);
        location.box->setToolTip(available ? QString() : QTr(location.missingText));
        // A box that cannot be used is also unticked, so a tick from an earlier showing does not
        // linger.
        if (!available) location.box->setChecked(false);
    }
    // The first box that can be ticked, else "create".
    QWidget* first = ui_.createLink;
    // Walking backwards means the last assignment is the earliest enabled box; for example, with
    // Desktop disabled and Start Menu enabled, the loop ends on menuBox.
    for (auto it = locations_.rbegin(); it != locations_.rend(); ++it) {
        if (it->box->isEnabled()) first = it->box;
    }
    first->setFocus(Qt::OtherFocusReason);
}

void ShortcutsDialog::CreateLaunchers() {
    QStringList failures;
    for (const Location& location : locations_) {
        if (!location.box->isChecked()) continue;
        const std::string folder = ctx_.launchers.ShellFolderPath(location.folderName);
        if (folder.empty()) continue;  // never written relative to the root or the working folder
        // Only the "Start Menu" entry is flagged as the menu location.
        const bool isMenu = std::string_view(location.folderName) == "Start Menu";
        // The icon bytes are fetched again for each ticked location.
        const QByteArray png = IconPng();
        const LauncherResult result = ctx_.launchers.CreateLauncher(
            ctx_.executablePath, folder, location.fileName,
            std::string_view(png.constData(), static_cast<std::size_t>(png.size())), isMenu);
        // Each failure becomes one line of the form "path: error".
        if (!result.ok) {
            failures << QStringLiteral("%1: %2").arg(QString::fromStdString(result.path),
                                                     QString::fromStdString(result.error));
        }
    }
    if (!failures.isEmpty()) {
        // The dialog stays open, so the user can see what was not made and try again.
        ShowMessage(this, QMessageBox::Warning,
                    QTr("These shortcuts could not be created:\n\n%1").arg(failures.join(QLatin1Char('\n'))));
        return;
    }
    // Reached on success, and also when no box is ticked, since nothing is then attempted and
    // failures stays empty.
    done(kModalCancel);
}

void ShortcutsDialog::Dismiss() { CloseWindow(); }

}  // namespace vesperon::ui
