#include <QtTest>

#include <QIcon>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

#include "ui/Pictures.h"

namespace pictures = vesperon::ui::pictures;

namespace {

// Relative luminance and contrast ratio as the web's accessibility guidelines define them.
double Luminance(QColor c) {
    const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}
double Contrast(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

// The icon as a panel of that colour shows it.
QImage OnPanel(const QPixmap& icon, QColor panel) {
    QImage out(icon.size(), QImage::Format_RGB32);
    out.fill(panel);
    QPainter(&out).drawPixmap(0, 0, icon);
    return out;
}

// Mean luminance of the ring of pixels at that distance from the picture's edge, as shown; only
// where the icon itself is opaque (its round corners let the panel through).
double RingLuminance(const QImage& shown, const QImage& icon, int inset) {
    double sum = 0;
    int count = 0;
    for (int y = inset; y < shown.height() - inset; ++y) {
        for (int x = inset; x < shown.width() - inset; ++x) {
            if (x != inset && y != inset && x != shown.width() - 1 - inset && y != shown.height() - 1 - inset) continue;
            if (icon.pixelColor(x, y).alphaF() < 0.9) continue;
            sum += Luminance(shown.pixelColor(x, y));
            ++count;
        }
    }
    return sum / count;
}

// The luminance below which the given share of the square's inside lies (the rim left out).
double InsidePercentile(const QImage& image, int rim, double share) {
    std::vector<double> values;
    for (int y = rim + 1; y < image.height() - rim - 1; ++y)
        for (int x = rim + 1; x < image.width() - rim - 1; ++x) values.push_back(Luminance(image.pixelColor(x, y)));
    std::sort(values.begin(), values.end());
    return values[static_cast<size_t>(share * (values.size() - 1))];
}

}  // namespace

class IconsTest : public QObject {
    Q_OBJECT
private slots:
    // Every tray size has a picture of its own, in both icons: a host that asks for 22 pixels gets
    // 22 drawn pixels, not a larger picture scaled down and gone soft.
    void eachTraySizeIsDrawn() {
        for (const QIcon* icon : {&pictures::AppIcon(), &pictures::LiveIcon()}) {
            const QList<QSize> sizes = icon->availableSizes();
            for (int n : {16, 22, 24, 32, 48}) {
                QVERIFY2(sizes.contains(QSize(n, n)), qPrintable(QStringLiteral("no %1 px picture").arg(n)));
                QCOMPARE(icon->pixmap(n).size(), QSize(n, n));
            }
        }
    }

    // On a black panel (GNOME's top bar) and a white one, the square stands out by its rim or its
    // body, and the sign stands out from the square, at every size.
    void readableOnDarkAndLightPanels_data() {
        QTest::addColumn<bool>("lit");
        QTest::addColumn<int>("size");
        for (bool lit : {false, true}) {
            for (int n : {16, 22, 24, 32, 48}) QTest::addRow("%s %d", lit ? "lit" : "still", n) << lit << n;
        }
    }
    void readableOnDarkAndLightPanels() {
        QFETCH(bool, lit);
        QFETCH(int, size);
        const QPixmap icon = (lit ? pictures::LiveIcon() : pictures::AppIcon()).pixmap(size);
        const int rim = size >= 48 ? 2 : 1;
        for (QColor panel :
             {QColor(Qt::black), QColor(0x30, 0x30, 0x30), QColor(0xd8, 0xd8, 0xd8), QColor(Qt::white)}) {
            const QImage shown = OnPanel(icon, panel);
            const double ground = Luminance(panel);
            // The outline: the rim's ring or the body's first ring inside it.
            const QImage own = icon.toImage();
            const double outline = std::max(Contrast(RingLuminance(shown, own, 0), ground),
                                            Contrast(RingLuminance(shown, own, rim), ground));
            QVERIFY2(outline >= 3,
                     qPrintable(QStringLiteral("outline contrast %1 on %2").arg(outline, 0, 'f', 2).arg(panel.name())));
            const double sign = Contrast(InsidePercentile(shown, rim, 0.1), InsidePercentile(shown, rim, 0.95));
            QVERIFY2(sign >= 3, qPrintable(QStringLiteral("sign contrast %1").arg(sign, 0, 'f', 2)));
        }
    }

    // The countdown's icon is told from the resting one at a glance: its square is much brighter.
    void theLitIconDiffersFromTheStillOne() {
        for (int n : {16, 22, 24, 32, 48}) {
            const QImage still = OnPanel(pictures::AppIcon().pixmap(n), Qt::black);
            const QImage lit = OnPanel(pictures::LiveIcon().pixmap(n), Qt::black);
            const double median = 0.5;
            QVERIFY2(Contrast(InsidePercentile(lit, 1, median), InsidePercentile(still, 1, median)) >= 3,
                     qPrintable(QStringLiteral("%1 px").arg(n)));
        }
    }
};

QTEST_MAIN(IconsTest)
#include "Icons_test.moc"
