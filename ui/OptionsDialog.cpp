#include "ui/OptionsDialog.h"

#include <QCheckBox>
#include <QKeyEvent>

#include "ui/MainWindow.h"
#include "ui/Pictures.h"
#include "ui/ShortcutsDialog.h"
#include "ui/widgets/ClickLabel.h"
#include "ui/widgets/FlatButton.h"
#include "ui/widgets/FramelessDialog.h"
#include "ui/widgets/Links.h"
#include "ui/widgets/Placement.h"
#include "ui/widgets/Shape.h"
#include "ui/widgets/Style.h"

namespace vesperon::ui {
namespace {

constexpr int kWidth = 279;
constexpr int kHeight = 205;
constexpr int kDesignLeft = 365;
constexpr int kDesignTop = 156;

}  // namespace

QWidget* MakeDialogPanel(QWidget* dialog, int width, int height) {
    auto* panel = MakeControl<QWidget>(dialog, "Panel1", {0, 21, width, height - 21});
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, Qt::black);
    panel->setPalette(palette);
    return panel;
}

QCheckBox* MakeDialogCheckBox(QWidget* parent, const char* name, const QString& text, QRect geometry) {
    auto* box = MakeControl<QCheckBox>(parent, name, geometry);
    box->setText(text);
    box->setFont(LookFont(Face::SansSerif, 8));
    box->setCursor(Qt::PointingHandCursor);
    QPalette palette = box->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, Qt::gray);
    box->setPalette(palette);
    return box;
}

OptionsDialog::OptionsDialog(AppContext& ctx, MainWindow& main)
    : FramelessDialog(&main, kWidth, kHeight), ctx_(ctx), main_(main) {
    setObjectName(QStringLiteral("frmOptions"));
    ctx.windows.options = this;
    setWindowTitle(QStringLiteral("Vesperon 2.1"));
    move(kDesignLeft, kDesignTop);

    shapeTitleBar = MakeTitleBar(this, {0, 0, 343, 23});
    bevelTitleBar = MakeControl<Bevel>(this, "bevelTitleBar", {0, 0, kWidth, 21});
    Label2 = MakeLabel(this, "Label2", {8, 4}, QStringLiteral("Options"), LookFont(Face::SansSerif, 8, true));
    sbtnExit = MakeExitButton(this, {257, 3, 17, 15});

    Panel1 = MakeDialogPanel(this, kWidth, kHeight);
    shpBorder = MakeControl<Shape>(Panel1, "shpBorder", {206, 104, 51, 25});
    shpBorder->SetPen(ColorFromBGR(colour::kFrame));
    Shape1 = MakeControl<Shape>(Panel1, "Shape1", {8, 16, 265, 121});
    Shape1->SetPen(ColorFromBGR(colour::kFrame));
    Shape2 = MakeControl<Shape>(Panel1, "Shape2", {16, 8, 116, 17});
    Shape2->SetBrush(ColorFromBGR(colour::kTab));
    Shape2->SetPen(ColorFromBGR(colour::kFrame));
    Label3 = MakeLabel(Panel1, "Label3", {24, 9}, QStringLiteral("Environment Settings"), LookFont(Face::SansSerif, 8));
    chkSounds = MakeDialogCheckBox(Panel1, "chkSounds", QStringLiteral(" Enable sounds"), {24, 48, 217, 17});
    chkWarning = MakeDialogCheckBox(Panel1, "chkWarning", QStringLiteral(" Enable 30-second warning on shutdown"),
                                    {24, 72, 217, 17});
    chkAutorun = MakeDialogCheckBox(Panel1, "chkAutorun", QStringLiteral(" Load program at startup"),
                                    {24, 96, 217, 17});
    for (QCheckBox* box : {chkSounds, chkWarning, chkAutorun}) box->setChecked(true);
    setTabOrder(chkSounds, chkWarning);
    setTabOrder(chkWarning, chkAutorun);

    const QFont link = LookFont(Face::Arial, 8, true);
    imgShortcuts = MakeControl<ClickLabel>(Panel1, "imgShortcuts", {8, 150, 74, 25});
    lblShortcuts = MakeLabel(Panel1, "lblShortcuts", {18, 156}, QStringLiteral("shortcuts"), link);
    imgOk = MakeControl<ClickLabel>(Panel1, "imgOk", {152, 150, 57, 25});
    lblOk = MakeLabel(Panel1, "lblOk", {176, 156}, QStringLiteral("ok"), link);
    imgCancel = MakeControl<ClickLabel>(Panel1, "imgCancel", {216, 150, 57, 25});
    lblCancel = MakeLabel(Panel1, "lblCancel", {226, 156}, QStringLiteral("cancel"), link);
    Label3->raise();
    for (QLabel* label : {lblShortcuts, lblOk, lblCancel}) label->raise();

    auto* links = new LinkGroup(this);
    links->Add(imgOk, lblOk, [this] { imgOkClick(); });
    links->Add(imgCancel, lblCancel, [this] { imgCancelClick(); });
    links->Add(imgShortcuts, lblShortcuts, [this] { lblShortcutsClick(); });
    links->RestOn({Panel1, Shape1, shpBorder});
    connect(sbtnExit, &FlatButton::mouseDown, this, [this] { ctx_.cues.Play(Cue::Click); });
    connect(sbtnExit, &FlatButton::clicked, this, &OptionsDialog::sbtnExitClick);

    auto* drag = new DragStrip(this, 21, 257);
    drag->Watch({shapeTitleBar, Label2});
    new KeyPreview(this, [this](QKeyEvent* event) { return FormKeyDown(event); });
    FormCreate();
}

void OptionsDialog::FormCreate() {
    for (ClickLabel* image : {imgOk, imgCancel, imgShortcuts}) image->SetPicture(pictures::ButtonPlate(), true);
    shapeTitleBar->resize(bevelTitleBar->width(), shapeTitleBar->height());
}

void OptionsDialog::FormShow() {
    // The left stays where it was designed; only the top follows the main window.
    MoveOnScreen(this, {x(), main_.y() + 30});
    shpBorder->setGeometry(Panel1->rect());
    shpBorder->lower();
    chkSounds->setChecked(ctx_.options.sounds);
    chkWarning->setChecked(ctx_.options.warning);
    // Always ticked: confirming the dialog writes the entry anew unless the user unticks it.
    chkAutorun->setChecked(true);
}

bool OptionsDialog::FormKeyDown(QKeyEvent* event) {
    return OkCancelKey(event, [this] { imgOkClick(); }, [this] { imgCancelClick(); });
}

AppOptions OptionsDialog::values() const {
    return {chkSounds->isChecked(), chkWarning->isChecked(), chkAutorun->isChecked()};
}

void OptionsDialog::imgOkClick() {
    ctx_.cues.Play(Cue::Click);
    done(kModalOk);
}

void OptionsDialog::imgCancelClick() {
    ctx_.cues.Play(Cue::Click);
    done(kModalCancel);
}

void OptionsDialog::sbtnExitClick() { done(kModalCancel); }

void OptionsDialog::lblShortcutsClick() {
    ctx_.cues.Play(Cue::Open);
    if (ctx_.windows.shortcuts) ctx_.windows.shortcuts->exec();
}

}  // namespace vesperon::ui
