// The main window's layout, colours, fonts, pictures and the menu's hover rule.

#include <QtTest>

#include "ui/Pictures.h"
#include "ui/TestContext.h"
#include "ui/WindowDriver.h"
#include "ui/widgets/ClickLabel.h"
#include "ui/widgets/Shape.h"
#include "ui/widgets/Style.h"

using vesperon::testing::PointerTo;
using vesperon::testing::TestApp;
using vesperon::ui::ColorFromBGR;
using vesperon::ui::TextColour;
namespace colour = vesperon::ui::colour;

namespace {

// Selects which colour a data row of controlsHaveTheirPlacesAndColours checks: a Shape's fill
// (Brush), a Shape's outline (Pen), a label's text colour (Text), or no colour at all (None).
enum class Paint { None, Brush, Pen, Text };

// Counts how often a widget's palette was set or it was moved: "nothing changes" means none.
class ChangeCounter final : public QObject {
public:
    // Counts PaletteChange events, so a zero count proves no colour was assigned, not merely that
    // the colour ended up unchanged.
    int palette = 0;
    // Counts Move events, so a zero count proves the widget was never repositioned, even to the
    // place it already had.
    int moves = 0;
    // Installs itself as an event filter on the widget it watches, so it sees that widget's events
    // before the widget does.
    explicit ChangeCounter(QWidget* widget) : QObject(widget) { widget->installEventFilter(this); }

protected:
    // Returns false for every event, so the watched widget still handles everything; the filter
    // only counts.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::PaletteChange) ++palette;
        if (event->type() == QEvent::Move) ++moves;
        return false;
    }
};

QColor Rgb(int r, int g, int b) { return QColor(r, g, b); }

QColor Pixel(const QImage& image, int x, int y) { return image.pixelColor(x, y); }

// Plates start at y 40 and are 32 apart, so entry N's plate top is 40 + 32 * (N - 1), and the
// point lies 3 pixels below it and 4 pixels right of the plate's x of 16. For example, entry 1
// gives (20, 43) and entry 3 gives (20, 107).
QPoint ImagePoint(int entry) {  // on entry N's picture, clear of its label and the live spot
    return {20, 40 + 32 * (entry - 1) + 3};
}

}  // namespace

// Every test gets a fresh TestApp and a shown main window from init, which cleanup destroys, so
// hover state and colours never carry over between tests.
class MainWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestApp> app_;
    // Borrowed from app_, which owns the window; it is set to null in cleanup once app_ is gone.
    vesperon::ui::MainWindow* main_ = nullptr;

    // Entries are numbered from 1 as on screen, so entry 1 reads menuLabels[0].
    QColor MenuColour(int entry) const { return TextColour(main_->ForTest().menuLabels[entry - 1]); }
    // Returns the centre of the label's geometry, which is in its parent's coordinates; it is used
    // as a pointer target for the main window.
    QPoint LabelPoint(int entry) const { return main_->ForTest().menuLabels[entry - 1]->geometry().center(); }

private slots:
    // Waits for the window to be exposed because pointer moves sent before then would not reach a
    // mapped window.
    void init() {
        app_ = std::make_unique<TestApp>();
        app_->Create();
        main_ = app_->main.get();
        main_->show();
        QVERIFY(QTest::qWaitForWindowExposed(main_));
        // A move to the point where the last test left the pointer would be no move at all: start
        // every test from a corner of the background that no test moves to.
        PointerTo(main_, {357, 100});
    }
    // Resetting app_ destroys the main window, so main_ is cleared to keep it from pointing at a
    // deleted object.
    void cleanup() {
        app_.reset();
        main_ = nullptr;
    }

    // Each row names a child by object name and gives its expected geometry, paint kind and colour
    // in BGR order; an x of -1 leaves x unchecked.
    void controlsHaveTheirPlacesAndColours_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("place");  // a width of -1: only the position is fixed
        QTest::addColumn<int>("paint");
        QTest::addColumn<uint>("bgr");
        // The paint kind is stored as an int because the column is declared as int, and rows
        // without a colour default to Paint::None with a BGR value of 0 that is never read.
        const auto row = [](const char* name, QRect place, Paint paint = Paint::None, uint bgr = 0) {
            QTest::newRow(name) << QString::fromLatin1(name) << place << static_cast<int>(paint) << bgr;
        };
        // Produces a rectangle with width and height of -1, which tells the test to check only the
        // position.
        const auto at = [](int x, int y) { return QRect(x, y, -1, -1); };
        row("shapeTitleBar", {0, 0, 361, 24}, Paint::Brush, colour::kTitle);
        row("Bevel1", {0, 23, 361, 1});
        row("imgIcon", {6, 3, 32, 17});
        row("Label2", at(45, 8), Paint::Text, colour::kWhite);
        row("sbtnMinimize", {320, 4, 17, 17});
        row("sbtnExit", {340, 4, 17, 17});
        row("Shape1", {8, 36, 113, 139}, Paint::Pen, colour::kFrame);
        row("imgMenu1", {16, 40, 97, 36});
        row("imgMenu2", {16, 72, 97, 36});
        row("imgMenu3", {16, 104, 97, 36});
        row("imgMenu4", {16, 136, 97, 36});
        row("lblMenu1", at(32, 50), Paint::Text, colour::kLink);
        row("lblMenu2", at(32, 84), Paint::Text, colour::kLink);
        row("lblMenu3", at(32, 115), Paint::Text, colour::kLink);
        row("lblMenu4", at(32, 148), Paint::Text, colour::kLink);
        row("Shape2", {128, 36, 225, 93}, Paint::Pen, colour::kFrame);
        row("Image2", {202, 48, 145, 30});
        row("Image6", {202, 88, 145, 30});
        row("labelTask", at(138, 56), Paint::Text, colour::kWhite);
        row("Label4", at(138, 96), Paint::Text, colour::kWhite);
        row("labelShutdownTime", at(214, 56), Paint::Text, colour::kWhite);
        // The x is -1 because the date's left edge depends on how wide the time text before it
        // turns out, so only its row is fixed.
        row("labelShutdownDate", at(-1, 56), Paint::Text, colour::kSilver);
        row("labelTime", at(214, 96), Paint::Text, colour::kWhite);
        row("labelDate", at(-1, 96), Paint::Text, colour::kSilver);
        row("shpBlinker", {341, 57, 8, 10}, Paint::Brush, colour::kBlinker);
        row("panelAppLogo", {128, 136, 225, 41});
        // A negative x other than -1 is still compared, so Shape3 must sit exactly 8 pixels left
        // of its parent's edge.
        row("Shape3", {-8, 5, 233, 36}, Paint::Brush, colour::kHatch);
        row("Label6", at(20, 9), Paint::Text, colour::kLogo);
        row("Shape4", {0, 183, 361, 1}, Paint::Pen, colour::kFrame);
        row("panelStatusbar", {1, 188, 336, 18});
        // Positions are relative to each widget's parent, so this is an offset inside the status
        // panel, not a spot in the window.
        row("Label5", at(8, 2), Paint::Text, colour::kSilver);
        row("labelTimeLeft", at(72, 2), Paint::Text, colour::kSilver);
        row("Label3", {176, 184, 161, 25});
        row("imgHelp", {338, 188, 19, 19});
        row("bevelBorder", {0, 0, 360, 211});
    }
    void controlsHaveTheirPlacesAndColours() {
        QFETCH(QString, name);
        QFETCH(QRect, place);
        QFETCH(int, paint);
        QFETCH(uint, bgr);
        auto* widget = main_->findChild<QWidget*>(name);
        QVERIFY2(widget, qPrintable(name));
        // Only the exact value -1 skips the x check, which lets real negative positions such as
        // Shape3's -8 be tested.
        if (place.x() >= 0 || place.x() < -1) QCOMPARE(widget->x(), place.x());
        QCOMPARE(widget->y(), place.y());
        // A negative width from at() skips the size check, so only rows given with a full
        // rectangle fix the size.
        if (place.width() >= 0) QCOMPARE(widget->size(), place.size());
        // The colour is converted for every row, but Paint::None rows break out of the switch
        // without using it.
        const QColor expected = ColorFromBGR(bgr);
        switch (static_cast<Paint>(paint)) {
        case Paint::Brush: QCOMPARE(qobject_cast<vesperon::ui::Shape*>(widget)->BrushColour(), expected); break;
        case Paint::Pen: QCOMPARE(qobject_cast<vesperon::ui::Shape*>(widget)->PenColour(), expected); break;
        case Paint::Text: QCOMPARE(TextColour(qobject_cast<QLabel*>(widget)), expected); break;
        case Paint::None: break;
        }
    }

    void windowAndTextsAreAsDesigned() {
        QCOMPARE(main_->size(), QSize(360, 211));
        QCOMPARE(main_->windowTitle(), QStringLiteral("Vesperon 2.1"));
        QVERIFY(main_->windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(main_->ForTest().titleLabel->text(), QStringLiteral("Vesperon 2.1"));
        // The minimise button shows a single U+2013 en dash rather than a hyphen.
        QCOMPARE(main_->ForTest().minimiseButton->text(), QString(QChar(0x2013)));
        QCOMPARE(main_->ForTest().exitButton->text(), QStringLiteral("X"));
        const char* captions[] = {"Schedule", "Options", "About", "Close"};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(main_->ForTest().menuLabels[i]->text(), QLatin1String(captions[i]));
            // Labels and plates both carry a Tag from 1 to 4 that matches their entry number.
            QCOMPARE(main_->ForTest().menuLabels[i]->property("Tag").toInt(), i + 1);
            QCOMPARE(main_->ForTest().menuPlates[i]->property("Tag").toInt(), i + 1);
        }
        QCOMPARE(main_->ForTest().logoLabel->text(), QStringLiteral("VESPERON"));
        QCOMPARE(main_->ForTest().remainingCaption->text(), QStringLiteral("Rem. time:"));
        QCOMPARE(main_->ForTest().dueTimeLabel->text(), QStringLiteral("< not set >"));
        QCOMPARE(main_->ForTest().helpButton->toolTip(), QStringLiteral("Help (F1)"));
        QVERIFY(main_->ForTest().liveSpot->isHidden());
        QVERIFY(main_->ForTest().statusPanel->isHidden());
        QVERIFY(main_->ForTest().warningPanel->isHidden());
        QVERIFY(main_->ForTest().blinker->isHidden());
        // The window must have no child named Button1.
        QVERIFY(!main_->findChild<QWidget*>(QStringLiteral("Button1")));
    }

    // The underlined letters are the Alt keys: S, n, A; "Close" has none. Drawn, not just recorded.
    void accessLettersAreUnderlined() {
        // These are character indexes into each caption: S is 0 in "Schedule", n is 5 in
        // "Options", A is 0 in "About", and -1 means "Close" has no underline.
        const int underlined[] = {0, 5, 0, -1};
        const QColor link = ColorFromBGR(colour::kLink);
        for (int i = 0; i < 4; ++i) {
            vesperon::ui::ClickLabel* label = main_->ForTest().menuLabels[i];
            QCOMPARE(label->UnderlinedLetter(), underlined[i]);
            // The image is filled with black before rendering, so only pixels the label draws in
            // the link colour can match.
            QImage image(label->size(), QImage::Format_RGB32);
            image.fill(Qt::black);
            label->render(&image);
            const QFontMetrics metrics(label->font());
            // The text is vertically centred, so the baseline is the top margin plus the ascent,
            // and the underline lies underlinePos below it. For example, with a height of 20, font
            // height 14, ascent 11 and underlinePos 1, this gives 3 + 11 + 1 = 15.
            const int row = (label->height() - metrics.height()) / 2 + metrics.ascent() + metrics.underlinePos();
            const QString text = label->text();
            for (int letter = 0; letter < text.size(); ++letter) {
                // A letter's span runs from the advance of the text before it across its own
                // advance, so "Options" letter 5 starts after the width of "Optio".
                const int left = metrics.horizontalAdvance(text.left(letter));
                const int width = metrics.horizontalAdvance(text.at(letter));
                bool solid = true;
                // The span counts as underlined only if every pixel in it on the underline row is
                // exactly the link colour.
                for (int x = left; x < left + width; ++x) solid = solid && image.pixelColor(x, row) == link;
                // Fails both when the chosen letter lacks a full underline and when any other
                // letter has one.
                QVERIFY2(solid == (letter == underlined[i]),
                         qPrintable(QStringLiteral("%1, letter %2").arg(text).arg(letter)));
            }
        }
    }

    // Pixel sizes follow the point sizes at 96 dpi: 8 pt is about 10.7 px, rounded to 11, and 14
    // pt is about 18.7 px, rounded to 19.
    void fontsAreTheNearestInstalledFacesOfTheDesignedSizes_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("pixels");
        QTest::addColumn<bool>("bold");
        QTest::newRow("menu label, Arial 8 bold") << "lblMenu1" << 11 << true;
        QTest::newRow("title, MS Sans Serif 8 bold") << "Label2" << 11 << true;
        QTest::newRow("clock, MS Sans Serif 8") << "labelTime" << 11 << false;
        QTest::newRow("logo, MS Sans Serif 14 bold") << "Label6" << 19 << true;
        QTest::newRow("exit button, Arial 8 bold") << "sbtnExit" << 11 << true;
    }
    void fontsAreTheNearestInstalledFacesOfTheDesignedSizes() {
        QFETCH(QString, name);
        QFETCH(int, pixels);
        QFETCH(bool, bold);
        auto* widget = main_->findChild<QWidget*>(name);
        QVERIFY(widget);
        QCOMPARE(widget->font().pixelSize(), pixels);
        QCOMPARE(widget->font().bold(), bold);
        // QFontInfo reports the face actually resolved, not the one requested; only two sans-serif
        // faces are accepted.
        const QString family = QFontInfo(widget->font()).family();
        QVERIFY2(family == QStringLiteral("Liberation Sans") || family == QStringLiteral("DejaVu Sans"),
                 qPrintable(family));
    }

    // The window is grabbed as an image, and colours are checked at fixed points in window
    // coordinates.
    void windowIsDrawnInItsColours() {
        const QImage shot = main_->grab().toImage();
        QCOMPARE(shot.size(), QSize(360, 211));
        QCOMPARE(Pixel(shot, 150, 10), Rgb(128, 64, 0));      // title strip
        QCOMPARE(Pixel(shot, 150, 23), Rgb(128, 128, 128));   // the raised line under it
        QCOMPARE(Pixel(shot, 0, 100), Rgb(255, 255, 255));    // border: light left edge
        QCOMPARE(Pixel(shot, 359, 100), Rgb(128, 128, 128));  // dark right edge
        QCOMPARE(Pixel(shot, 100, 210), Rgb(128, 128, 128));  // dark bottom edge
        QCOMPARE(Pixel(shot, 8, 100), Rgb(105, 105, 52));     // menu frame
        QCOMPARE(Pixel(shot, 352, 80), Rgb(105, 105, 52));    // task frame
        QCOMPARE(Pixel(shot, 100, 183), Rgb(105, 105, 52));   // separator line
        QCOMPARE(Pixel(shot, 200, 30), Rgb(0, 0, 0));         // background
        QCOMPARE(Pixel(shot, 124, 100), Rgb(0, 0, 0));
        // The plate is a picture, so it is checked loosely: it must not be near black and must
        // lean red rather than blue.
        const QColor plate = Pixel(shot, 30, 70);  // inside the button plate
        QVERIFY2(plate.red() + plate.green() + plate.blue() > 20 && plate.red() >= plate.blue(),
                 qPrintable(plate.name()));
        // Only ranges are checked here because the orange edge of the picture is not one exact
        // colour.
        const QColor edge = Pixel(shot, 204, 62);  // the row plate's orange edge
        QVERIFY2(edge.red() > 180 && edge.green() > 70 && edge.green() < 180 && edge.blue() < 90,
                 qPrintable(edge.name()));
        // Counts exact hatch and logo colours across the logo area. The thresholds only require
        // the hatch and the logo text to be drawn at all.
        int hatch = 0, logo = 0;
        for (int y = 141; y < 177; ++y) {
            for (int x = 129; x < 352; ++x) {
                const QColor c = Pixel(shot, x, y);
                if (c == Rgb(73, 73, 73)) ++hatch;
                if (c == Rgb(128, 64, 64)) ++logo;
            }
        }
        QVERIFY2(hatch > 200, qPrintable(QString::number(hatch)));
        QVERIFY2(logo > 20, qPrintable(QString::number(logo)));
    }

    void picturesAreTheProgramsOwn() {
        QCOMPARE(vesperon::ui::pictures::ButtonPlate().size(), QSize(97, 36));
        // menuPlates[2] is entry 3; its pixmap must equal the program's own plate picture pixel
        // for pixel.
        QCOMPARE(main_->ForTest().menuPlates[2]->pixmap().toImage(), vesperon::ui::pictures::ButtonPlate().toImage());
        QCOMPARE(main_->ForTest().helpButton->pixmap().toImage(), vesperon::ui::pictures::HelpStatic().toImage());
        QCOMPARE(vesperon::ui::pictures::HelpLive().size(), QSize(19, 19));
        QCOMPARE(vesperon::ui::pictures::LiveSpot().size(), QSize(23, 16));
        QCOMPARE(vesperon::ui::pictures::RowPlate().size(), QSize(145, 30));
        QCOMPARE(vesperon::ui::pictures::Splash().size(), QSize(198, 127));
        QVERIFY(!vesperon::ui::pictures::AppIcon().isNull());
        QVERIFY(!vesperon::ui::pictures::LiveIcon().isNull());
        QVERIFY(vesperon::ui::pictures::AppIcon().availableSizes().contains(QSize(16, 16)));
        // The title icon must fit the 17-pixel-high imgIcon slot.
        QVERIFY(main_->ForTest().titleIcon->pixmap().height() <= 17);
    }

    // For entry 1 the spot's top is 40 + 18 = 58, and its x stays at 88.
    void hoveringAnEntryMovesTheSpotAndLightsItsLabel() {
        PointerTo(main_, ImagePoint(1));
        QVERIFY(main_->ForTest().liveSpot->isVisible());
        QCOMPARE(main_->ForTest().liveSpot->y(), 58);
        QCOMPARE(main_->ForTest().liveSpot->x(), 88);
        QCOMPARE(MenuColour(1), ColorFromBGR(colour::kHover));

        // Within the entry, and from its picture to its label: nothing is moved or re-coloured.
        ChangeCounter label(main_->ForTest().menuLabels[0]);
        // Counters are attached only after the first hover has settled, so they count just the
        // moves that follow.
        ChangeCounter spot(main_->ForTest().liveSpot);
        // The point (80, 45) is still on plate 1, so the pointer stays within the same entry.
        PointerTo(main_, ImagePoint(1) + QPoint(60, 2));
        PointerTo(main_, LabelPoint(1));
        PointerTo(main_, ImagePoint(1));
        // Moving between an entry's picture and its label must not re-colour the label or move the
        // spot.
        QCOMPARE(label.palette, 0);
        QCOMPARE(spot.moves, 0);
        QCOMPARE(main_->ForTest().liveSpot->y(), 58);

        // Entry 1 to entry 3.
        PointerTo(main_, LabelPoint(3));
        // Entry 3's spot top is 40 + 64 + 18 = 122.
        QCOMPARE(main_->ForTest().liveSpot->y(), 122);
        QCOMPARE(MenuColour(3), ColorFromBGR(colour::kHover));
        QCOMPARE(MenuColour(1), ColorFromBGR(colour::kLink));
        for (int entry : {2, 4}) QCOMPARE(MenuColour(entry), ColorFromBGR(colour::kLink));
    }

    // The order 4, 2, 1, 3 makes every step a change of entry, including jumps over entries in
    // both directions.
    void spotTopsFollowTheEntries() {
        for (int entry : {4, 2, 1, 3}) {
            PointerTo(main_, ImagePoint(entry));
            // For example, entry 4 gives 40 + 96 + 18 = 154.
            QCOMPARE(main_->ForTest().liveSpot->y(), 40 + 32 * (entry - 1) + 18);
        }
    }

    // After the pointer rests on the background, returning to the same entry brings the spot back,
    // but the label stays in the link colour until another entry has been hovered first.
    void afterAResetTheSameEntryShowsTheSpotButLeavesItsLabel() {
        PointerTo(main_, ImagePoint(3));
        QCOMPARE(MenuColour(3), ColorFromBGR(colour::kHover));
        PointerTo(main_, {200, 30});  // the background
        QVERIFY(main_->ForTest().liveSpot->isHidden());
        for (int entry = 1; entry <= 4; ++entry) QCOMPARE(MenuColour(entry), ColorFromBGR(colour::kLink));
        PointerTo(main_, ImagePoint(3));
        QVERIFY(main_->ForTest().liveSpot->isVisible());
        QCOMPARE(main_->ForTest().liveSpot->y(), 122);
        // The label stays unlit because the last entry hovered was still 3 when the reset
        // happened.
        QCOMPARE(MenuColour(3), ColorFromBGR(colour::kLink));
        // Another entry, then back: lit again.
        PointerTo(main_, ImagePoint(2));
        PointerTo(main_, ImagePoint(3));
        QCOMPARE(MenuColour(3), ColorFromBGR(colour::kHover));
    }

    // Showing and then hiding the About dialog must hide the spot and return entry 2's label to
    // the link colour.
    void aClosingDialogHidesTheSpotAndResetsTheLabels() {
        PointerTo(main_, ImagePoint(2));
        app_->about->show();
        app_->about->hide();
        QVERIFY(main_->ForTest().liveSpot->isHidden());
        // Entry 2's top is 40 + 32 + 18 = 90.
        QCOMPARE(main_->ForTest().liveSpot->y(), 90);  // hiding keeps the place
        QCOMPARE(MenuColour(2), ColorFromBGR(colour::kLink));
    }

    // Which controls count as the background (reset) and which take the move themselves.
    void movesOverControls_data() {
        // An empty name means the point hits the window itself, because childAt finds no child
        // there.
        QTest::addColumn<QString>("what");
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<bool>("resets");
        QTest::newRow("window background") << "" << QPoint(200, 30) << true;
        QTest::newRow("between the frames") << "" << QPoint(124, 100) << true;
        QTest::newRow("Shape1") << "Shape1" << QPoint(12, 100) << true;
        QTest::newRow("Shape2") << "Shape2" << QPoint(140, 44) << true;
        QTest::newRow("Shape3") << "Shape3" << QPoint(320, 170) << true;
        QTest::newRow("Label6") << "Label6" << QPoint(160, 154) << true;
        QTest::newRow("Shape4") << "Shape4" << QPoint(100, 183) << true;
        // The point (250, 186) lies on Label3, which covers the strip beside the status panel.
        QTest::newRow("Label3") << "Label3" << QPoint(250, 186) << true;  // the strip covers the rest
        QTest::newRow("panelStatusbar") << "panelStatusbar" << QPoint(150, 200) << true;
        QTest::newRow("Label5") << "Label5" << QPoint(20, 196) << true;
        QTest::newRow("labelTimeLeft") << "labelTimeLeft" << QPoint(80, 196) << true;
        // Rows with resets false are controls that handle the move themselves, so entry 2 stays
        // lit and the spot stays shown.
        QTest::newRow("row plate") << "Image2" << QPoint(330, 60) << false;
        QTest::newRow("task caption") << "labelTask" << QPoint(142, 60) << false;
        QTest::newRow("title strip") << "shapeTitleBar" << QPoint(200, 10) << false;
        QTest::newRow("exit button") << "sbtnExit" << QPoint(348, 12) << false;
        QTest::newRow("logo panel edge") << "panelAppLogo" << QPoint(200, 138) << false;
        QTest::newRow("help icon") << "imgHelp" << QPoint(347, 197) << false;
    }
    void movesOverControls() {
        QFETCH(QString, what);
        QFETCH(QPoint, point);
        QFETCH(bool, resets);
        // The status panel is shown and its time label is sized to real text, so its children
        // cover the points the rows name.
        main_->ForTest().statusPanel->show();
        main_->ForTest().remainingLabel->setText(QStringLiteral("00:00:42"));
        main_->ForTest().remainingLabel->adjustSize();
        // Confirms each point lands on the intended control before its hover behaviour is judged.
        QWidget* under = main_->childAt(point);
        QCOMPARE(under ? under->objectName() : QString(), what);

        PointerTo(main_, ImagePoint(2));
        QCOMPARE(MenuColour(2), ColorFromBGR(colour::kHover));
        PointerTo(main_, point);
        // The spot is hidden exactly when the move counts as background.
        QCOMPARE(main_->ForTest().liveSpot->isHidden(), resets);
        QCOMPARE(MenuColour(2), ColorFromBGR(resets ? colour::kLink : colour::kHover));
    }

    void helpIconLightsUnderThePointerAndGoesPlainOverTheStatusStrip() {
        const QImage plain = vesperon::ui::pictures::HelpStatic().toImage();
        const QImage lit = vesperon::ui::pictures::HelpLive().toImage();
        // The two pictures must differ, or the comparisons below could not tell lit from plain.
        QVERIFY(plain != lit);
        // The pointer over the help icon shows the live picture.
        PointerTo(main_, {347, 197});
        QCOMPARE(main_->ForTest().helpButton->pixmap().toImage(), lit);
        // Moving off the icon onto Label3 must restore the plain picture.
        PointerTo(main_, {250, 196});  // Label3, to the left
        QCOMPARE(main_->ForTest().helpButton->pixmap().toImage(), plain);
        PointerTo(main_, {347, 197});
        // Moving off the icon onto the separator line must also restore the plain picture.
        PointerTo(main_, {100, 183});  // the separator line
        QCOMPARE(main_->ForTest().helpButton->pixmap().toImage(), plain);
    }

    // Every label is forced into the hover colour first, then hovered is emitted directly, without
    // moving the pointer, so only that signal's handling re-colours the other labels.
    void hoverSparesOnlyTheEntryUnderThePointer() {
        for (QLabel* label : main_->ForTest().menuLabels)
            vesperon::ui::SetTextColour(label, ColorFromBGR(colour::kHover));
        // menuLabels[1] is entry 2, so entry 2 keeps its hover colour and the others go back to
        // the link colour.
        emit main_->ForTest().menuLabels[1]->hovered();
        QCOMPARE(MenuColour(2), ColorFromBGR(colour::kHover));
        for (int entry : {1, 3, 4}) QCOMPARE(MenuColour(entry), ColorFromBGR(colour::kLink));
        PointerTo(main_, {200, 30});  // the background
        QCOMPARE(MenuColour(2), ColorFromBGR(colour::kLink));
        // Colours already at rest are not assigned again.
        ChangeCounter label(main_->ForTest().menuLabels[0]);
        // A second background point is used so that a real move happens; moving to the point
        // already under the pointer would not be a move.
        PointerTo(main_, {210, 30});
        // Labels already in the link colour must not have their colour assigned again.
        QCOMPARE(label.palette, 0);
    }

    void theLiveSpotComesBackWhereItWas() {
        // The plate's hovered signal places the spot at entry 2's top of 90.
        emit main_->ForTest().menuPlates[1]->hovered();
        QCOMPARE(main_->ForTest().liveSpot->y(), 90);
        main_->ForTest().liveSpot->hide();
        // Once the spot has been hidden, a hovered signal from the same entry's label shows it
        // again without moving it.
        emit main_->ForTest().menuLabels[1]->hovered();
        QVERIFY(main_->ForTest().liveSpot->isVisible());  // shown, and left where it was
        QCOMPARE(main_->ForTest().liveSpot->y(), 90);
    }
};

// QTEST_MAIN supplies main, which creates the application object and runs every private slot as a
// test.
QTEST_MAIN(MainWindowTest)
#include "MainWindow_test.moc"
