/*
 * Checks the program's JPEG decoder. Each bundled picture must decode to its known size in 24-bit
 * RGB and, where Qt has its own reader, agree with it within 2 per channel. Empty, cut, foreign or
 * oversized files must fail with an error that gives both the reason and the path. Thousands of
 * randomly damaged inputs must neither crash nor yield an oversized picture. The libjpeg slot is
 * declared first because QtTest runs slots in declaration order, and Qt's reader keeps libjpeg
 * loaded once it has been used. The helpers read resources, write temporary files and find the
 * frame header's size field so that a giant can be forged.
 */
#include <random>

#include <QImageReader>
#include <QtTest>

#include "imaging/JpegImage.h"

using vesperon::DecodeJpeg;
using vesperon::LoadJpegFile;

namespace {

// Returns an empty array when the resource cannot be opened.
QByteArray Resource(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

// Returns an empty path if the file cannot be opened or is written only in part. Callers check for
// that before they load.
QString WriteFile(const QTemporaryDir& dir, const char* name, const QByteArray& bytes) {
    const QString path = dir.filePath(QLatin1String(name));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return {};
    return path;
}

// Index of the first baseline or progressive frame header's height field, or -1.
qsizetype FrameSizeOffset(const QByteArray& jpeg) {
    // The search starts at 2 to skip the start-of-image marker. After the marker come two length
    // bytes and one precision byte, so the height sits at i+5 and the width at i+7. The bound
    // keeps both fields inside the array.
    for (qsizetype i = 2; i + 9 < jpeg.size(); ++i) {
        const auto marker = static_cast<unsigned char>(jpeg[i + 1]);
        if (static_cast<unsigned char>(jpeg[i]) == 0xFF && (marker == 0xC0 || marker == 0xC2)) return i + 5;
    }
    return -1;
}

// Looks for the shared library's name in the process's memory map. It answers false when the map
// cannot be opened.
bool LibjpegMapped() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/libjpeg.so");
}

}  // namespace

class JpegImageTest : public QObject {
    Q_OBJECT
private slots:
    // First, before Qt's own JPEG reader (used below as a reference) brings libjpeg in for good:
    // the pictures are decoded once at start, and the decoder must not stay in memory afterwards.
    void libjpegIsInMemoryOnlyWhileDecoding() {
        // The two checks bracket one decode. The library must be absent before it, or the second
        // check would prove nothing.
        QVERIFY(!LibjpegMapped());
        QCOMPARE(DecodeJpeg(Resource(QStringLiteral(":/pictures/splash.jpg"))).size(), QSize(198, 127));
        QVERIFY(!LibjpegMapped());
    }

    void decodesEveryPictureOfTheProgram_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");
        QTest::newRow("button plate") << "button-plate.jpg" << QSize(97, 36);
        QTest::newRow("live spot") << "live-spot.jpg" << QSize(23, 16);
        QTest::newRow("row plate") << "row-plate.jpg" << QSize(145, 30);
        QTest::newRow("help") << "help-static.jpg" << QSize(19, 19);
        QTest::newRow("help lit") << "help-live.jpg" << QSize(19, 19);
        QTest::newRow("splash") << "splash.jpg" << QSize(198, 127);
    }
    void decodesEveryPictureOfTheProgram() {
        QFETCH(QString, name);
        QFETCH(QSize, size);
        // Preset to a non-empty marker, so that a failure which leaves the error unset still shows
        // a message.
        QString error = QStringLiteral("untouched");
        const QImage image = LoadJpegFile(QStringLiteral(":/pictures/") + name, &error);
        QVERIFY2(!image.isNull(), qPrintable(error));
        QCOMPARE(image.size(), size);
        QCOMPARE(image.format(), QImage::Format_RGB888);
        // Where Qt has its own JPEG reader, both must see the same pixels (give or take rounding).
        if (QImageReader::supportedImageFormats().contains("jpeg")) {
            const QImage reference =
                QImage(QStringLiteral(":/pictures/") + name).convertToFormat(QImage::Format_RGB888);
            QCOMPARE(reference.size(), size);
            for (int y = 0; y < size.height(); ++y) {
                for (int x = 0; x < size.width(); ++x) {
                    const QColor a = image.pixelColor(x, y), b = reference.pixelColor(x, y);
                    // Two units per channel absorb the rounding differences between the two
                    // decoders.
                    QVERIFY(qAbs(a.red() - b.red()) <= 2 && qAbs(a.green() - b.green()) <= 2 &&
                            qAbs(a.blue() - b.blue()) <= 2);
                }
            }
        }
    }

    void splashShowsTheBrownBadge() {
        const QImage image = LoadJpegFile(QStringLiteral(":/pictures/splash.jpg"));
        const QColor badge = image.pixelColor(12, 40);  // inside the badge, left of the name
        // A brown test: red above 70 and more than 25 above green, with green above blue.
        QVERIFY2(badge.red() > 70 && badge.red() > badge.green() + 25 && badge.green() > badge.blue(),
                 qPrintable(badge.name()));
        const QColor ground = image.pixelColor(40, 110);
        // The ground at this point must be near black on every channel.
        QVERIFY(ground.red() < 16 && ground.green() < 16 && ground.blue() < 16);
    }

    void filesThatAreNotWholeJpegsFailCleanly_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        const QByteArray splash = Resource(QStringLiteral(":/pictures/splash.jpg"));
        // The size guard makes sure that a 100-byte cut falls inside the header and that the
        // half-file cut differs from the other cuts.
        QVERIFY(splash.size() > 1000);
        QTest::newRow("empty") << QByteArray() << "empty";
        QTest::newRow("cut in the header") << splash.left(100) << "could not be read";
        QTest::newRow("cut in the data") << splash.left(splash.size() / 2) << "could not be read";
        // Dropping the last two bytes removes the end-of-image marker.
        QTest::newRow("end marker missing") << splash.left(splash.size() - 2) << "could not be read";
        QTest::newRow("png") << Resource(QStringLiteral(":/icons/live/vesperon-live-22.png")) << "Not a JPEG";
        QTest::newRow("text") << QByteArray("hello, this is not a picture\n") << "Not a JPEG";
        QTest::newRow("start marker only") << QByteArray("\xFF\xD8", 2) << "could not be read";
        QByteArray huge = splash;
        const qsizetype at = FrameSizeOffset(huge);
        QVERIFY(at > 0);
        // The big-endian bytes 0x7F 0xF0 give 32752. With both sides forged to that value, the
        // decoder must refuse the file from its header alone.
        huge[at] = '\x7F';  // height 32752
        huge[at + 1] = '\xF0';
        huge[at + 2] = '\x7F';  // width likewise
        huge[at + 3] = '\xF0';
        QTest::newRow("header claims a giant") << huge << "too large";
    }
    void filesThatAreNotWholeJpegsFailCleanly() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = WriteFile(dir, "picture.jpg", bytes);
        QVERIFY(!path.isEmpty());
        QString error;
        const QImage image = LoadJpegFile(path, &error);
        QVERIFY(image.isNull());
        // The reason is matched case-insensitively, and the message must also carry the file's
        // path.
        QVERIFY2(error.contains(reason, Qt::CaseInsensitive), qPrintable(error));
        QVERIFY2(error.contains(path), qPrintable(error));
    }

    void aValidFileOnDiskLoads() {
        QTemporaryDir dir;
        const QString path = WriteFile(dir, "plate.jpg", Resource(QStringLiteral(":/pictures/button-plate.jpg")));
        const QImage image = LoadJpegFile(path);
        QCOMPARE(image.size(), QSize(97, 36));
    }

    void aMissingFileSaysSo() {
        QString error;
        // The folder does not exist, so opening the file fails before any decoding starts.
        QVERIFY(LoadJpegFile(QStringLiteral("/nonexistent/picture.jpg"), &error).isNull());
        QVERIFY2(error.contains(QStringLiteral("could not be opened")), qPrintable(error));
    }

    // Thousands of damaged inputs: cut, with bytes changed, or random after a JPEG start. None may
    // crash or leak (the sanitizer build watches); each either decodes to a sane size or fails with a reason.
    void corruptPicturesNeverCrash() {
        QList<QByteArray> seeds;
        for (const char* name : {"splash.jpg", "button-plate.jpg", "help-live.jpg", "row-plate.jpg"}) {
            seeds << Resource(QStringLiteral(":/pictures/") + QLatin1String(name));
        }
        // A fixed seed makes the sequence of damage repeatable. Only the time budget can make two
        // runs differ in length.
        std::mt19937 random(20261216);
        QElapsedTimer timer;
        timer.start();
        int tried = 0, failed = 0;
        // A refusal must carry a message, and a success must keep both sides within kJpegMaxSide.
        // Any other outcome returns false and stops the test.
        const auto check = [&](const QByteArray& bytes) {
            QString error;
            const QImage image = DecodeJpeg(bytes, &error);
            ++tried;
            if (image.isNull()) {
                ++failed;
                return !error.isEmpty();
            }
            return image.width() <= vesperon::kJpegMaxSide && image.height() <= vesperon::kJpegMaxSide;
        };
        // Every cut of the smaller pictures, and a spread of cuts of the splash.
        for (const QByteArray& seed : seeds) {
            // Files over 2000 bytes are cut every 7 bytes; other files are cut at every length. n
            // = 0 also covers the empty input.
            const qsizetype step = seed.size() > 2000 ? 7 : 1;
            for (qsizetype n = 0; n < seed.size(); n += step) QVERIFY(check(seed.left(n)));
        }
        // Changed bytes, from one to a dozen per input, until the count or the time budget is spent.
        while (tried < 15000 && timer.elapsed() < 40'000) {
            QByteArray bytes = seeds[random() % seeds.size()];
            const int changes = 1 + static_cast<int>(random() % 12);
            for (int i = 0; i < changes; ++i) {
                const qsizetype at = static_cast<qsizetype>(random() % static_cast<unsigned>(bytes.size()));
                // Three kinds of damage: a random byte, one flipped bit, or 0xFF, the byte that
                // starts a marker.
                switch (random() % 3) {
                case 0: bytes[at] = static_cast<char>(random()); break;
                case 1: bytes[at] = static_cast<char>(bytes[at] ^ (1 << (random() % 8))); break;
                default: bytes[at] = '\xFF'; break;
                }
            }
            QVERIFY(check(bytes));
            // Every tenth input is also followed by 16 to 2015 random bytes placed after FF D8 FF.
            if (tried % 10 == 0) {  // pure noise behind a start marker
                QByteArray noise("\xFF\xD8\xFF", 3);
                for (unsigned i = 0, n = 16 + random() % 2000; i < n; ++i) noise.append(static_cast<char>(random()));
                QVERIFY(check(noise));
            }
        }
        qInfo("%d damaged inputs in %lld ms, %d refused", tried, static_cast<long long>(timer.elapsed()), failed);
        // At least 3000 inputs must be tried, even on a slow machine. More than half of all
        // inputs, cuts included, must be refused.
        QVERIFY(tried >= 3000);
        QVERIFY(failed > tried / 2);
    }
};

QTEST_MAIN(JpegImageTest)
#include "JpegImage_test.moc"
