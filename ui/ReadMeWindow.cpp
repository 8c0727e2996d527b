/*
 * Loads the release notes from the file named in the app context and shows them in a frameless
 * dialog's read-only, unwrapped text box; if the file is missing, unreadable or too large, the box
 * shows a translated message instead. The constructor builds the controls and then fills the box.
 * PrepareToAppear places the window under the About window when that has been made, and Escape,
 * caught by a key preview, closes it.
 */
#include "ui/ReadMeWindow.h"

#include <QFile>
#include <QKeyEvent>
#include <QPlainTextEdit>

#include "ui/AboutWindow.h"
#include "ui/widgets/Accessible.h"
#include "ui/widgets/FlatButton.h"
#include "ui/widgets/FramelessDialog.h"
#include "ui/widgets/Placement.h"
#include "ui/widgets/Shape.h"
#include "ui/widgets/Style.h"
#include "ui/widgets/Translate.h"

namespace vesperon::ui {
namespace {

constexpr int kWidth = 413;
constexpr int kHeight = 254;
constexpr int kDesignLeft = 307;
constexpr int kBelowAbout = 30;
// Far more than the release notes will ever be; a larger file is not ours.
constexpr qint64 kMaxReadMeBytes = 1 << 20;

// TRANSLATORS: %1 says why.
QString CannotLoad(const QString& why) { return QTr("The release notes could not be loaded: %1.").arg(why); }

}  // namespace

QString LoadReadMe(const std::string& fileName) {
    // An empty name means the notes were never written out, so no open is tried.
    if (fileName.empty()) return CannotLoad(QTr("they were not written to the temporary folder"));
    QFile file(QString::fromStdString(fileName));
    if (!file.open(QIODevice::ReadOnly)) {
        return CannotLoad(QStringLiteral("%1 (%2)").arg(file.fileName(), file.errorString()));
    }
    // Reading one byte past the limit tells a file of exactly 1 MiB (1048576 bytes, accepted) from
    // a larger one: a 1048577-byte file yields 1048577 bytes, which fails the size check below.
    const QByteArray bytes = file.read(kMaxReadMeBytes + 1);
    // An open can succeed and the read still fail; both failures give the same message, naming the
    // file and the error.
    if (file.error() != QFileDevice::NoError) {
        return CannotLoad(QStringLiteral("%1 (%2)").arg(file.fileName(), file.errorString()));
    }
    if (bytes.size() > kMaxReadMeBytes) return CannotLoad(QTr("%1 is too large").arg(file.fileName()));
    QString text = QString::fromUtf8(bytes);
    // Done before the chop, so a trailing CR LF goes whole: "a\r\nb\r\n" becomes "a\nb".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (text.endsWith(QLatin1Char('\n'))) text.chop(1);  // the last line's end starts no new line
    return text;
}

ReadMeWindow::ReadMeWindow(AppContext& ctx, QWidget* parent) : FramelessDialog(parent, kWidth, kHeight), ctx_(ctx) {
    setObjectName(QStringLiteral("frmReadMe"));
    setWindowTitle(QTr("License Agreement"));
    setAccessibleName(windowTitle());
    CreateControls();
    ui_.textBox->setPlainText(LoadReadMe(ctx_.files.readMe));
    // Only a first place; PrepareToAppear sets the top again.
    move(kDesignLeft, 224);
}

void ReadMeWindow::CreateControls() {
    ui_.border = MakeFrame(this, "shapeBorder", rect());

    // Fills the TitleStrip base of ui_ in place, so closeButton exists before the Tab order below
    // uses it.
    static_cast<TitleStrip&>(ui_) =
        MakeTitleStrip({QTr("License Agreement"), {8, 4}, 3, 20}, [this] { ctx_.cues.Play(Cue::Click); });

    ui_.textBox = new QPlainTextEdit(this);
    ui_.textBox->setObjectName(QStringLiteral("Memo1"));
    ui_.textBox->setGeometry(8, 32, 398, 209);
    ui_.textBox->setFrameShape(QFrame::NoFrame);
    ui_.textBox->setReadOnly(true);
    ui_.textBox->setLineWrapMode(QPlainTextEdit::NoWrap);
    ui_.textBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ui_.textBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ui_.textBox->setFont(LookFont(Face::SansSerif, 8));
    // Read-only text can still be selected and copied from the keyboard.
    ui_.textBox->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QPalette memoPalette = ui_.textBox->palette();
    memoPalette.setColor(QPalette::Base, ColorFromBGR(colour::kSilver));
    // The text takes the application palette's window-text colour over the silver base.
    memoPalette.setColor(QPalette::Text, QPalette().color(QPalette::Active, QPalette::WindowText));
    ui_.textBox->setPalette(memoPalette);
    ui_.textBox->setFocus();
    // Tab leaves the text for the close button: in read-only text it would type nothing.
    ui_.textBox->setTabChangesFocus(true);
    ui_.textBox->setAccessibleName(QTr("Release notes"));
    setTabOrder(ui_.textBox, ui_.closeButton);
    new KeyPreview(this, [this](QKeyEvent* event) { return TakeKey(event); });
}

void ReadMeWindow::PrepareToAppear() {
    // 30 pixels below the About window's top, at the fixed left; always fully on the screen.
    int top = y();
    // With the About window's top at 100, this gives 130; with no About window made, the current
    // top is kept.
    if (const QWidget* about = ctx_.windows.about.Made()) top = about->frameGeometry().top() + kBelowAbout;
    MoveOnScreen(this, {kDesignLeft, top});
}

bool ReadMeWindow::TakeKey(QKeyEvent* event) {
    if (event->key() != Qt::Key_Escape) return false;
    CloseWindow();
    return true;
}

}  // namespace vesperon::ui
