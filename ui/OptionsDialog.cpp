/*
 * Builds the frameless options dialog: a black panel under the title strip with a framed group of
 * three white check boxes, and three plate-and-label buttons for shortcuts, ok and cancel. The
 * constructor lays out the controls and wires clicks through a LinkGroup and keys through a
 * KeyPreview to Accept, Dismiss and OpenShortcuts. PrepareToAppear loads the boxes from
 * ctx_.options. Accept and Dismiss play a click cue and end the modal loop with kModalOk or
 * kModalCancel, and the caller then reads values().
 */
#include "ui/OptionsDialog.h"

#include <QCheckBox>
#include <QKeyEvent>

#include "ui/Pictures.h"
#include "ui/ShortcutsDialog.h"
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

// The dialog's fixed size in pixels; the panel fills all of it below the title strip.
constexpr int kWidth = 279;
constexpr int kHeight = 205;
// Starting screen position; PrepareToAppear keeps this left edge but moves the top.
constexpr int kDesignLeft = 365;
constexpr int kDesignTop = 156;

}  // namespace

QWidget* MakeDialogPanel(QWidget* dialog, int width, int height) {
    // The panel spans the full width and the height left under the title strip, so height must
    // exceed kTitleStripHeight.
    auto* panel = MakeControl<Panel>(dialog, "Panel1", {0, kTitleStripHeight, width, height - kTitleStripHeight});
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    // The black Window colour is painted only because autoFillBackground is on; without it the
    // panel would show its parent through.
    palette.setColor(QPalette::Window, Qt::black);
    panel->setPalette(palette);
    return panel;
}

QCheckBox* MakeDialogCheckBox(QWidget* parent, const char* name, const QString& text, QRect geometry) {
    auto* box = MakeControl<QCheckBox>(parent, name, geometry);
    box->setText(text);
    box->setAccessibleName(text.trimmed());  // the caption's leading blank is only spacing
    box->setFont(LookFont(Face::SansSerif, 8));
    box->setCursor(Qt::PointingHandCursor);
    QPalette palette = box->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    // A disabled box's caption turns grey so it stays readable but distinct on the black panel.
    palette.setColor(QPalette::Disabled, QPalette::WindowText, Qt::gray);
    box->setPalette(palette);
    return box;
}

OptionsDialog::OptionsDialog(AppContext& ctx, QWidget* parent) : FramelessDialog(parent, kWidth, kHeight), ctx_(ctx) {
    setObjectName(QStringLiteral("frmOptions"));
    setWindowTitle(QStringLiteral("Vesperon 2.1"));
    setAccessibleName(QTr("Options"));
    move(kDesignLeft, kDesignTop);

    // Only the TitleStrip base of ui_ is assigned, leaving the dialog's own fields alone; the
    // lambda handed over plays a click cue.
    static_cast<TitleStrip&>(ui_) =
        MakeTitleStrip({QTr("Options"), {8, 4}, 3, 22}, [this] { ctx_.cues.Play(Cue::Click); });

    ui_.body = MakeDialogPanel(this, kWidth, kHeight);
    ui_.bodyBorder = MakeFrame(ui_.body, "shpBorder", {206, 104, 51, 25});
    ui_.settingsFrame = MakeFrame(ui_.body, "Shape1", {8, 16, 265, 121});
    ui_.settingsTab = MakeTab(ui_.body, "Shape2", {16, 8, 116, 17});
    ui_.settingsCaption =
        MakeLabel(ui_.body, "Label3", {24, 9}, QTr("Environment Settings"), LookFont(Face::SansSerif, 8));
    // TRANSLATORS: the options' check boxes; keep the leading space.
    ui_.soundsBox = MakeDialogCheckBox(ui_.body, "chkSounds", QTr(" Enable sounds"), {24, 48, 217, 17});
    ui_.warningBox =
        MakeDialogCheckBox(ui_.body, "chkWarning", QTr(" Enable 30-second warning on shutdown"), {24, 72, 217, 17});
    ui_.autoLoadBox = MakeDialogCheckBox(ui_.body, "chkAutorun", QTr(" Load program at startup"), {24, 96, 217, 17});
    for (QCheckBox* box : {ui_.soundsBox, ui_.warningBox, ui_.autoLoadBox}) box->setChecked(true);
    setTabOrder(ui_.soundsBox, ui_.warningBox);
    setTabOrder(ui_.warningBox, ui_.autoLoadBox);

    const QFont link = LookFont(Face::Arial, 8, true);
    ui_.shortcutsPlate = MakeControl<ClickLabel>(ui_.body, "imgShortcuts", {8, 150, 74, 25});
    // TRANSLATORS: a button drawn on a small plate (about 55 pixels): opens the shortcuts dialog.
    ui_.shortcutsLink = MakeLabel(ui_.body, "lblShortcuts", {18, 156}, QTr("shortcuts"), link);
    ui_.okPlate = MakeControl<ClickLabel>(ui_.body, "imgOk", {152, 150, 57, 25});
    ui_.okLink = MakeLabel(ui_.body, "lblOk", {176, 156}, QTr("ok"), link);
    ui_.cancelPlate = MakeControl<ClickLabel>(ui_.body, "imgCancel", {216, 150, 57, 25});
    ui_.cancelLink = MakeLabel(ui_.body, "lblCancel", {226, 156}, QTr("cancel"), link);
    // Raising puts the caption above the frame and tab shapes made before it, and each link label
    // above its plate, so no plate covers its text.
    ui_.settingsCaption->raise();
    for (QLabel* label : {ui_.shortcutsLink, ui_.okLink, ui_.cancelLink}) label->raise();
    // The labels carry the push-button role while the plates are marked decorative, so assistive
    // tools treat the labels as the buttons.
    for (ClickLabel* button : {ui_.shortcutsLink, ui_.okLink, ui_.cancelLink})
        button->SetControl(QAccessible::PushButton);
    for (QWidget* piece : std::initializer_list<QWidget*>{ui_.shortcutsPlate, ui_.okPlate, ui_.cancelPlate}) {
        SetDecorative(piece);
    }
    // The settings, then the buttons in the order they stand; the title strip's close button last.
    setTabOrder(ui_.autoLoadBox, ui_.shortcutsLink);
    setTabOrder(ui_.shortcutsLink, ui_.okLink);
    setTabOrder(ui_.okLink, ui_.cancelLink);
    setTabOrder(ui_.cancelLink, ui_.closeButton);

    // Each plate and its label act as one button running the given action; the group is parented
    // to the dialog, which deletes it.
    auto* links = new LinkGroup(this);
    links->Add(ui_.okPlate, ui_.okLink, [this] { Accept(); });
    links->Add(ui_.cancelPlate, ui_.cancelLink, [this] { Dismiss(); });
    links->Add(ui_.shortcutsPlate, ui_.shortcutsLink, [this] { OpenShortcuts(); });
    links->RestOn({ui_.body, ui_.settingsFrame, ui_.bodyBorder});

    // TakeKey hands each key to OkCancelKey, which routes it to Accept or Dismiss.
    new KeyPreview(this, [this](QKeyEvent* event) { return TakeKey(event); });
    SetDefaults();
}

void OptionsDialog::SetDefaults() {
    for (ClickLabel* image : {ui_.okPlate, ui_.cancelPlate, ui_.shortcutsPlate})
        image->SetPicture(pictures::ButtonPlate(), true);
}

void OptionsDialog::PrepareToAppear() {
    // The left stays where it was designed; only the top follows the main window.
    MoveOnScreen(this, {x(), (parentWidget() ? parentWidget()->y() : y()) + 30});
    // The border shape is stretched over the whole panel and lowered beneath every other control
    // on it.
    ui_.bodyBorder->setGeometry(ui_.body->rect());
    ui_.bodyBorder->lower();
    ui_.soundsBox->setChecked(ctx_.options.sounds);
    ui_.warningBox->setChecked(ctx_.options.warning);
    // Always ticked: confirming the dialog writes the entry anew unless the user unticks it.
    ui_.autoLoadBox->setChecked(true);
    ui_.soundsBox->setFocus(Qt::OtherFocusReason);
}

bool OptionsDialog::TakeKey(QKeyEvent* event) {
    return OkCancelKey(
        event, [this] { Accept(); }, [this] { Dismiss(); });
}

// Reads the boxes live, so it also reflects edits made before a cancel; only the result after
// kModalOk means anything.
AppOptions OptionsDialog::values() const {
    return {ui_.soundsBox->isChecked(), ui_.warningBox->isChecked(), ui_.autoLoadBox->isChecked()};
}

void OptionsDialog::Accept() {
    ctx_.cues.Play(Cue::Click);
    done(kModalOk);
}

void OptionsDialog::Dismiss() {
    ctx_.cues.Play(Cue::Click);
    done(kModalCancel);
}

void OptionsDialog::OpenShortcuts() {
    ctx_.cues.Play(Cue::Open);
    // When Get returns null nothing opens; otherwise exec runs the shortcuts dialog modally over
    // this one until it closes.
    if (ShortcutsDialog* shortcuts = ctx_.windows.shortcuts.Get()) shortcuts->exec();
}

}  // namespace vesperon::ui
