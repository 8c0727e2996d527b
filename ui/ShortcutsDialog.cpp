#include "ui/ShortcutsDialog.h"

#include <QBuffer>
#include <QCheckBox>
#include <QFile>

#include "ui/Pictures.h"
#include "ui/MessageBox.h"
#include "ui/MainWindow.h"
#include "ui/OptionsDialog.h"
#include "ui/widgets/ClickLabel.h"
#include "ui/widgets/FlatButton.h"
#include "ui/widgets/FramelessDialog.h"
#include "ui/widgets/Links.h"
#include "ui/widgets/Placement.h"
#include "ui/widgets/Shape.h"
#include "ui/widgets/Style.h"

namespace vesperon::ui {
namespace {

constexpr int kWidth = 239;
constexpr int kHeight = 181;

// The program's icon as PNG bytes, for a copy that outlives the program's temporary files.
QByteArray IconPng() {
    QFile file(QStringLiteral(":/icons/vesperon.png"));
    if (file.open(QIODevice::ReadOnly)) return file.readAll();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    pictures::AppIcon().pixmap(64, 64).save(&buffer, "PNG");
    return bytes;
}

}  // namespace

ShortcutsDialog::ShortcutsDialog(AppContext& ctx, MainWindow& main)
    // Shown from the options dialog, so it belongs to that one and stays above it.
    : FramelessDialog(ctx.windows.options ? static_cast<QWidget*>(ctx.windows.options) : &main, kWidth,
                      kHeight),
      ctx_(ctx), main_(main) {
    setObjectName(QStringLiteral("frmShortcuts"));
    ctx.windows.shortcuts = this;
    setWindowTitle(QStringLiteral("Vesperon 2.1"));
    move(448, 202);

    shapeTitleBar = MakeTitleBar(this, {-51, 0, 290, 24});
    bevelTitleBar = MakeControl<Bevel>(this, "bevelTitleBar", {0, 0, kWidth, 21});
    Label2 = MakeLabel(this, "Label2", {7, 5}, QStringLiteral("Create shortcuts"), LookFont(Face::SansSerif, 8, true));
    sbtnExit = MakeExitButton(this, {218, 3, 17, 15});

    Panel1 = MakeDialogPanel(this, kWidth, kHeight);
    shpBorder = MakeControl<Shape>(Panel1, "shpBorder", {6, 128, 51, 25});
    shpBorder->SetPen(ColorFromBGR(colour::kFrame));
    shpBorder->hide();
    Shape1 = MakeControl<Shape>(Panel1, "Shape1", {8, 16, 225, 105});
    Shape1->SetPen(ColorFromBGR(colour::kFrame));
    Shape2 = MakeControl<Shape>(Panel1, "Shape2", {16, 8, 105, 17});
    Shape2->SetBrush(ColorFromBGR(colour::kTab));
    Shape2->SetPen(ColorFromBGR(colour::kFrame));
    Label3 = MakeLabel(Panel1, "Label3", {24, 9}, QStringLiteral("Choose Locations"), LookFont(Face::SansSerif, 8));
    chkShortcut_1 = MakeDialogCheckBox(Panel1, "chkShortcut_1", QStringLiteral("Desktop"), {24, 48, 81, 17});
    chkShortcut_2 = MakeDialogCheckBox(Panel1, "chkShortcut_2", QStringLiteral("Start Menu"), {24, 80, 81, 17});
    chkShortcut_3 = MakeDialogCheckBox(Panel1, "chkShortcut_3", QStringLiteral("Favorites"), {120, 48, 105, 17});
    chkShortcut_4 = MakeDialogCheckBox(Panel1, "chkShortcut_4", QStringLiteral("My Documents"), {120, 80, 105, 17});
    setTabOrder(chkShortcut_1, chkShortcut_2);
    setTabOrder(chkShortcut_2, chkShortcut_3);
    setTabOrder(chkShortcut_3, chkShortcut_4);
    locations_ = {{
        {chkShortcut_1, "Desktop", "Vesperon.desktop", "No Desktop folder on this system"},
        {chkShortcut_2, "Start Menu", "Vesperon  2.1.desktop", "No applications menu folder on this system"},
        {chkShortcut_3, "Favorites", "Vesperon 2.1.desktop", "No Favorites folder on this system"},
        {chkShortcut_4, "Personal", "Vesperon 2.1.desktop", "No documents folder on this system"},
    }};

    const QFont link = LookFont(Face::Arial, 8, true);
    imgOk = MakeControl<ClickLabel>(Panel1, "imgOk", {111, 128, 60, 25});
    lblOk = MakeLabel(Panel1, "lblOk", {124, 132}, QStringLiteral("create"), link);
    imgCancel = MakeControl<ClickLabel>(Panel1, "imgCancel", {176, 128, 57, 25});
    lblCancel = MakeLabel(Panel1, "lblCancel", {186, 132}, QStringLiteral("cancel"), link);
    Label3->raise();
    lblOk->raise();
    lblCancel->raise();

    // The pictures take no click here, and only the panel itself rests the links.
    auto* links = new LinkGroup(this);
    links->Add(imgOk, lblOk, nullptr);
    links->Add(imgCancel, lblCancel, nullptr);
    links->RestOn({Panel1});
    connect(lblOk, &ClickLabel::pressed, this, [this] { ctx_.cues.Play(Cue::Click); });
    connect(lblOk, &ClickLabel::clicked, this, &ShortcutsDialog::lblOkClick);
    connect(lblCancel, &ClickLabel::pressed, this, [this] { ctx_.cues.Play(Cue::Click); });
    connect(lblCancel, &ClickLabel::clicked, this, &ShortcutsDialog::lblCancelClick);
    connect(sbtnExit, &FlatButton::mouseDown, this, [this] { ctx_.cues.Play(Cue::Click); });
    connect(sbtnExit, &FlatButton::clicked, this, &ShortcutsDialog::sbtnExitClick);

    auto* drag = new DragStrip(this, 21, 218);
    drag->Watch({shapeTitleBar, Label2});
    FormCreate();
}

void ShortcutsDialog::FormCreate() {
    for (ClickLabel* image : {imgOk, imgCancel}) image->SetPicture(pictures::ButtonPlate(), true);
    shpBorder->setGeometry(Panel1->rect());
    shpBorder->show();
    shpBorder->lower();
}

void ShortcutsDialog::FormShow() {
    if (const QWidget* options = ctx_.windows.options) MoveOnScreen(this, {options->x() + 45, options->y() + 50});
    // A location with no folder here can take no launcher; its box says why.
    for (const Location& location : locations_) {
        const bool available = !ctx_.launchers.ShellFolderPath(location.folderName).empty();
        location.box->setEnabled(available);
        location.box->setToolTip(available ? QString() : QString::fromLatin1(location.missingText));
        if (!available) location.box->setChecked(false);
    }
}

void ShortcutsDialog::lblOkClick() {
    QStringList failures;
    for (const Location& location : locations_) {
        if (!location.box->isChecked()) continue;
        const std::string folder = ctx_.launchers.ShellFolderPath(location.folderName);
        if (folder.empty()) continue;  // never written relative to the root or the working folder
        const bool isMenu = std::string_view(location.folderName) == "Start Menu";
        const QByteArray png = IconPng();
        const LauncherResult result = ctx_.launchers.CreateLauncher(
            ctx_.executablePath, folder, location.fileName,
            std::string_view(png.constData(), static_cast<std::size_t>(png.size())), isMenu);
        if (!result.ok) {
            failures << QStringLiteral("%1: %2").arg(QString::fromStdString(result.path),
                                                     QString::fromStdString(result.error));
        }
    }
    if (!failures.isEmpty()) {
        // The dialog stays open, so the user can see what was not made and try again.
        ShowMessage(this, QMessageBox::Warning,
                    QStringLiteral("These shortcuts could not be created:\n\n") + failures.join(QLatin1Char('\n')));
        return;
    }
    done(kModalCancel);
}

void ShortcutsDialog::lblCancelClick() { sbtnExitClick(); }

void ShortcutsDialog::sbtnExitClick() { done(kModalCancel); }

}  // namespace vesperon::ui
