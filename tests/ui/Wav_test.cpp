// The three cues as the program carries them: format, length, size, and audible but not clipped.

#include <algorithm>
#include <cmath>

#include <QtTest>

#include "support/Wav.h"

using vesperon::testing::ParseWav;

class WavTest : public QObject {
    Q_OBJECT
private slots:
    // Each row holds one cue's rate, bit depth, sample count and byte size; for the click cue, 297
    // 16-bit samples make 594 data bytes within a 650-byte file.
    void cueHasItsFormatAndSize_data() {
        QTest::addColumn<QString>("resource");
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("bits");
        QTest::addColumn<int>("samples");
        QTest::addColumn<int>("fileSize");
        QTest::newRow("open cue") << QStringLiteral(":/sounds/open.wav") << 22050 << 8 << 4688 << 4732;
        QTest::newRow("task-start cue") << QStringLiteral(":/sounds/taskstart.wav") << 8000 << 8 << 6001 << 6108;
        QTest::newRow("click cue") << QStringLiteral(":/sounds/click.wav") << 22050 << 16 << 297 << 650;
    }

    void cueHasItsFormatAndSize() {
        QFETCH(QString, resource);
        QFETCH(int, rate);
        QFETCH(int, bits);
        QFETCH(int, samples);
        QFETCH(int, fileSize);

        QFile file(resource);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(resource));
        const QByteArray bytes = file.readAll();
        // The resource's bytes are parsed in place as a view, so the parse sees exactly what the
        // program carries.
        const auto wav = ParseWav(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        QVERIFY2(wav.has_value(), "not a well-formed RIFF WAVE file");

        QCOMPARE(int(wav->formatTag), 1);  // PCM
        QCOMPARE(int(wav->channels), 1);
        QCOMPARE(int(wav->rate), rate);
        QCOMPARE(int(wav->bits), bits);
        // With a single channel one block is one sample, so 16-bit audio gives 2 bytes and
        // byteRate 22050 × 2 = 44100.
        QCOMPARE(int(wav->blockAlign), bits / 8);
        QCOMPARE(int(wav->byteRate), rate * bits / 8);
        QCOMPARE(int(wav->SampleCount()), samples);
        QCOMPARE(int(wav->data.size()), samples * bits / 8);
        // The parsed file size and the resource's real length must agree, so neither a wrong
        // header nor stray trailing bytes pass.
        QCOMPARE(int(wav->fileSize), fileSize);
        QCOMPARE(int(bytes.size()), fileSize);

        // Audible, with headroom, and ending in silence so it never stops with a click.
        const std::vector<double> values = wav->Samples();
        double peak = 0;
        // Starting at 0, a cue with only silent samples keeps peak at 0 and fails the audibility
        // bound below.
        for (double v : values) peak = std::max(peak, std::abs(v));
        QVERIFY2(peak > 0.3, qPrintable(QStringLiteral("peak %1").arg(peak)));
        QVERIFY2(peak < 0.95, qPrintable(QStringLiteral("peak %1").arg(peak)));
        QVERIFY(std::abs(values.front()) < 0.02);
        QVERIFY(std::abs(values.back()) < 0.02);
    }
};

QTEST_MAIN(WavTest)
#include "Wav_test.moc"
