#include "ui/ReadMeWindow.h"

#include <QFile>
#include <QKeyEvent>
#include <QPlainTextEdit>

#include "ui/AboutWindow.h"
#include "ui/MainWindow.h"
#include "ui/widgets/FlatButton.h"
#include "ui/widgets/FramelessDialog.h"
#include "ui/widgets/Placement.h"
#include "ui/widgets/Shape.h"
#include "ui/widgets/Style.h"

namespace vesperon::ui {
namespace {

constexpr int kWidth = 413;
constexpr int kHeight = 254;
constexpr int kTitleHeight = 21;
constexpr int kExitLeft = 393;
constexpr int kDesignLeft = 307;
constexpr int kBelowAbout = 30;
// Far more than the release notes will ever be; a larger file is not ours.
constexpr qint64 kMaxReadMeBytes = 1 << 20;

QString CannotLoad(const QString& why) {
    return QStringLiteral("The release notes could not be loaded: %1.").arg(why);
}

}  // namespace

QString LoadReadMe(const std::string& fileName) {
    if (fileName.empty()) return CannotLoad(QStringLiteral("they were not written to the temporary folder"));
    QFile file(QString::fromStdString(fileName));
    if (!file.open(QIODevice::ReadOnly)) {
        return CannotLoad(QStringLiteral("%1 (%2)").arg(file.fileName(), file.errorString()));
    }
    const QByteArray bytes = file.read(kMaxReadMeBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        return CannotLoad(QStringLiteral("%1 (%2)").arg(file.fileName(), file.errorString()));
    }
    if (bytes.size() > kMaxReadMeBytes) return CannotLoad(QStringLiteral("%1 is too large").arg(file.fileName()));
    QString text = QString::fromUtf8(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (text.endsWith(QLatin1Char('\n'))) text.chop(1);  // the last line's end starts no new line
    return text;
}

ReadMeWindow::ReadMeWindow(AppContext& ctx, MainWindow& main)
    : FramelessDialog(&main, kWidth, kHeight), ctx_(ctx), main_(main) {
    setObjectName(QStringLiteral("frmReadMe"));
    ctx.windows.readMe = this;
    setWindowTitle(QStringLiteral("License Agreement"));
    CreateControls();
    Memo1->setPlainText(LoadReadMe(ctx_.files.readMe));
    move(kDesignLeft, 224);
}

void ReadMeWindow::CreateControls() {
    shapeBorder = new Shape(this);
    shapeBorder->setObjectName(QStringLiteral("shapeBorder"));
    shapeBorder->setGeometry(rect());
    shapeBorder->SetNoBrush();
    shapeBorder->SetPen(ColorFromBGR(colour::kFrame));

    shapeTitleBar = MakeTitleBar(this, {0, 0, 457, kTitleHeight});
    bevelTitleBar = MakeControl<Bevel>(this, "bevelTitleBar", {0, 0, kWidth, kTitleHeight});
    Label2 = new QLabel(QStringLiteral("License Agreement"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setFont(LookFont(Face::SansSerif, 8, true));
    Label2->setAttribute(Qt::WA_TranslucentBackground);
    SetTextColour(Label2, ColorFromBGR(colour::kWhite));
    Label2->move(8, 4);
    Label2->adjustSize();
    sbtnExit = MakeExitButton(this, {kExitLeft, 3, 17, 15});

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(8, 32, 398, 209);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setFont(LookFont(Face::SansSerif, 8));
    // Read-only text can still be selected and copied from the keyboard.
    Memo1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QPalette memoPalette = Memo1->palette();
    memoPalette.setColor(QPalette::Base, ColorFromBGR(colour::kSilver));
    memoPalette.setColor(QPalette::Text, QPalette().color(QPalette::Active, QPalette::WindowText));
    Memo1->setPalette(memoPalette);
    Memo1->setFocus();

    connect(sbtnExit, &FlatButton::mouseDown, this, [this] { ctx_.cues.Play(Cue::Click); });
    connect(sbtnExit, &FlatButton::clicked, this, &ReadMeWindow::sbtnExitClick);
    auto* drag = new DragStrip(this, kTitleHeight, kExitLeft);
    drag->Watch({shapeTitleBar, Label2});
    new KeyPreview(this, [this](QKeyEvent* event) { return FormKeyDown(event); });
}

void ReadMeWindow::FormShow() {
    // 30 pixels below the About window's top, at the fixed left; always fully on the screen.
    int top = y();
    if (ctx_.windows.about) top = ctx_.windows.about->frameGeometry().top() + kBelowAbout;
    MoveOnScreen(this, {kDesignLeft, top});
}

bool ReadMeWindow::FormKeyDown(QKeyEvent* event) {
    if (event->key() != Qt::Key_Escape) return false;
    sbtnExitClick();
    return true;
}

void ReadMeWindow::sbtnExitClick() { done(kModalCancel); }

}  // namespace vesperon::ui
