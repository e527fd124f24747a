// Read-aloud: the engine (espeak-ng into the WAV sink, files removed after each report), its
// voice choice, and the controller over a book the stand-in serves: scroll mode left and
// restored, sentences without letters skipped, long runs cut, failures counted, respeaks after
// a page turn or relayouts, the rate and voices kept in the defaults.
#include "tests/app/reader/EbookReaderFixture.h"

#include "CoreZarnKit/playback/WavFileAudioOutput.h"
#include "Quorvel/features/reader/EbookSpeechController.h"
#include "Quorvel/features/reader/LegacySpeechSynthesizer.h"

#include <QDir>
#include <QSignalSpy>
#include <QtTest/QTest>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>
#include <mutex>

namespace {

using quorvel::EbookSpeechController;
using quorvel::LegacySpeechSynthesizer;
using Voice = LegacySpeechSynthesizer::Voice;

// A mono 16-bit WAV file of a tone lasting `seconds`.
bool writeTone(const QString &path, double seconds, int rate = 22050)
{
    const qint64 frames = qint64(seconds * rate);
    QByteArray bytes;
    const auto le32 = [&](quint32 v) { char raw[4]; qToLittleEndian(v, raw); bytes.append(raw, 4); };
    const auto le16 = [&](quint16 v) { char raw[2]; qToLittleEndian(v, raw); bytes.append(raw, 2); };
    bytes.append("RIFF");
    le32(quint32(36 + frames * 2));
    bytes.append("WAVEfmt ");
    le32(16); le16(1); le16(1); le32(quint32(rate)); le32(quint32(rate * 2)); le16(2); le16(16);
    bytes.append("data");
    le32(quint32(frames * 2));
    for (qint64 i = 0; i < frames; ++i)
        le16(quint16(qint16(8000 * std::sin(i * 0.05))));
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The engine's handle on a sink the rig keeps: the engine drops its output as a sentence ends,
// and the test still reads what the sink wrote (a dropped handle leaves its sink paused).
class KeptOutput final : public czk::AudioOutput {
public:
    explicit KeptOutput(czk::WavFileAudioOutput &sink) : m_sink(sink) {}
    ~KeptOutput() override { m_sink.pause(); }
    bool start(QString *error) override { return m_sink.start(error); }
    void pause() override { m_sink.pause(); }
    bool isRunning() const override { return m_sink.isRunning(); }

private:
    czk::WavFileAudioOutput &m_sink;
};

// What the engine under test renders and plays into.
struct Rig {
    std::mutex lock;
    QStringList texts;
    double seconds = 0.2;
    bool fails = false;
    // Every sink made, in order, alive as long as the rig.
    QList<czk::WavFileAudioOutput *> outputs;
    std::vector<std::unique_ptr<czk::WavFileAudioOutput>> kept;
    QTemporaryDir sinks;

    LegacySpeechSynthesizer::Renderer renderer()
    {
        return [this](const QString &text, const QString &, double, const QString &path) {
            std::lock_guard guard(lock);
            texts.append(text);
            return !fails && writeTone(path, seconds);
        };
    }
    czk::AudioOutputFactory output()
    {
        return [this](qint64 rate, int channels, czk::AudioOutput::Render render) {
            kept.push_back(std::make_unique<czk::WavFileAudioOutput>(sinks.filePath(QStringLiteral("sink%1.wav").arg(outputs.size())),
                                                                    rate, channels, std::move(render),
                                                                    czk::WavFileAudioOutput::Pace::manual));
            outputs.append(kept.back().get());
            return std::make_unique<KeptOutput>(*kept.back());
        };
    }
    qsizetype rendered()
    {
        std::lock_guard guard(lock);
        return texts.size();
    }
    QString last()
    {
        std::lock_guard guard(lock);
        return texts.isEmpty() ? QString() : texts.last();
    }
};

const QList<Voice> kVoices{{QStringLiteral("gmw/en"), QStringLiteral("English"), {QStringLiteral("en-gb"), QStringLiteral("en")}},
                           {QStringLiteral("sit/yue"), QStringLiteral("Cantonese"), {QStringLiteral("yue"), QStringLiteral("zh-yue"), QStringLiteral("zh_HK")}},
                           {QStringLiteral("sit/cmn"), QStringLiteral("Mandarin"), {QStringLiteral("cmn"), QStringLiteral("zh-CN"), QStringLiteral("zh")}},
                           {QStringLiteral("gmw/en-US"), QStringLiteral("American"), {QStringLiteral("en-us"), QStringLiteral("en")}}};

TEST(EbookSpeechVoices, ChosenByIdentifierThenLocaleThenLanguageThenDefault)
{
    const auto choose = [](std::optional<QString> id, std::optional<QString> language) {
        return LegacySpeechSynthesizer::chooseVoice(kVoices, id, language, QStringLiteral("gmw/en")).value_or(QString());
    };
    EXPECT_EQ(choose(QStringLiteral("sit/yue"), QStringLiteral("zh-CN")), QStringLiteral("sit/yue"));
    // An exact locale (any case, "-" as "_") wins over an earlier voice of the language.
    EXPECT_EQ(choose(QStringLiteral("gone/voice"), QStringLiteral("zh-CN")), QStringLiteral("sit/cmn"));
    EXPECT_EQ(choose(std::nullopt, QStringLiteral("ZH_cn")), QStringLiteral("sit/cmn"));
    EXPECT_EQ(choose(std::nullopt, QStringLiteral("en-US")), QStringLiteral("gmw/en-US"));
    // Else the first voice of the language's prefix.
    EXPECT_EQ(choose(std::nullopt, QStringLiteral("zh-TW")), QStringLiteral("sit/yue"));
    // Else the default.
    EXPECT_EQ(choose(std::nullopt, QStringLiteral("fr-FR")), QStringLiteral("gmw/en"));
    EXPECT_EQ(LegacySpeechSynthesizer::chooseVoice({}, std::nullopt, QStringLiteral("zh-CN"), QString()), std::nullopt);
}

class EbookSpeechEngineTest : public ::testing::Test {
protected:
    static QStringList speechFiles() { return QDir(LegacySpeechSynthesizer::speechFolder()).entryList(QDir::Files); }
    static bool waitFor(const std::function<bool()> &done) { return quorvel::test::waitUntil(done); }
};

TEST_F(EbookSpeechEngineTest, ASecondStartReportsOnlyItselfAndShortOrFailedFilesFail)
{
    Rig rig;
    LegacySpeechSynthesizer speaker(rig.renderer(), kVoices, QStringLiteral("gmw/en"), rig.output());
    QSignalSpy finished(&speaker, &LegacySpeechSynthesizer::finished);
    EXPECT_FALSE(speaker.startSpeaking(QString(), std::nullopt, std::nullopt));

    ASSERT_TRUE(speaker.startSpeaking(QStringLiteral("第一句。"), std::nullopt, QStringLiteral("zh-CN")));
    ASSERT_TRUE(speaker.startSpeaking(QStringLiteral("第二句。"), std::nullopt, QStringLiteral("zh-CN")));
    ASSERT_TRUE(waitFor([&] { return rig.outputs.size() == 1; }));
    ASSERT_TRUE(rig.outputs.first()->isRunning());
    rig.outputs.first()->pull(22050);
    ASSERT_TRUE(waitFor([&] { return finished.size() == 1; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(finished.size(), 1);
    EXPECT_TRUE(finished.first().first().toBool());
    EXPECT_EQ(rig.outputs.size(), 1) << "the first text was stopped before it played";
    EXPECT_TRUE(waitFor([&] { return speechFiles().isEmpty(); }));

    // A file of 0.05 s or less, and a rendering that fails, end the text as failed.
    rig.seconds = 0.04;
    ASSERT_TRUE(speaker.startSpeaking(QStringLiteral("短"), std::nullopt, std::nullopt));
    ASSERT_TRUE(waitFor([&] { return finished.size() == 2; }));
    EXPECT_FALSE(finished.last().first().toBool());
    rig.fails = true;
    ASSERT_TRUE(speaker.startSpeaking(QStringLiteral("坏"), std::nullopt, std::nullopt));
    ASSERT_TRUE(waitFor([&] { return finished.size() == 3; }));
    EXPECT_FALSE(finished.last().first().toBool());
    EXPECT_TRUE(speechFiles().isEmpty());

    // A stop while rendering reports nothing and leaves no file.
    rig.fails = false;
    rig.seconds = 0.2;
    ASSERT_TRUE(speaker.startSpeaking(QStringLiteral("停"), std::nullopt, std::nullopt));
    speaker.stopSpeaking();
    ASSERT_TRUE(waitFor([&] { return rig.rendered() == 5; }));
    QTest::qWait(50);
    EXPECT_EQ(finished.size(), 3);
    EXPECT_TRUE(waitFor([&] { return speechFiles().isEmpty(); }));
}

// Real espeak-ng speech, heard in the WAV sink.
TEST_F(EbookSpeechEngineTest, AChineseAndAnEnglishSentenceAreHeardInTheSink)
{
    Rig rig;
    LegacySpeechSynthesizer speaker(&LegacySpeechSynthesizer::renderWithEspeak, LegacySpeechSynthesizer::systemVoices(),
                                    LegacySpeechSynthesizer::systemDefaultVoice(), rig.output());
    ASSERT_FALSE(speaker.voices().isEmpty());
    QSignalSpy finished(&speaker, &LegacySpeechSynthesizer::finished);
    const QStringList sentences{QStringLiteral("你好，这是一本书。"), QStringLiteral("Hello, this is a book.")};
    const QStringList languages{QStringLiteral("zh-CN"), QStringLiteral("en-US")};
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(speaker.startSpeaking(sentences[i], std::nullopt, languages[i]));
        ASSERT_TRUE(waitFor([&] { return rig.outputs.size() == i + 1; }));
        czk::WavFileAudioOutput *sink = rig.outputs[i];
        for (int pulls = 0; pulls < 400 && finished.size() == i; ++pulls) {
            sink->pull(2205);
            QCoreApplication::processEvents();
        }
        ASSERT_EQ(finished.size(), i + 1) << sentences[i].toStdString();
        EXPECT_TRUE(finished.last().first().toBool());
        // Over half a second of sound, and not silence.
        EXPECT_GT(sink->framesWritten(), sink->sampleRate() / 2) << sentences[i].toStdString();
        sink->finish();
        QFile file(rig.sinks.filePath(QStringLiteral("sink%1.wav").arg(i)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        const auto *samples = reinterpret_cast<const float *>(bytes.constData() + 44);
        double energy = 0;
        for (qsizetype s = 0; s < (bytes.size() - 44) / 4; ++s)
            energy += double(samples[s]) * samples[s];
        EXPECT_GT(energy, 1.0) << sentences[i].toStdString();
    }
    EXPECT_TRUE(speechFiles().isEmpty());
}

class EbookSpeechControllerTest : public readertest::EbookReaderTest {
protected:
    // A reader of a TXT book in a page mode, pages of ten lines, the rig standing in for
    // espeak-ng and the speakers.
    std::unique_ptr<quorvel::EbookReaderModel> reader(const QList<QStringList> &chapters, quorvel::EbookPageMode mode)
    {
        quorvel::EbookSettings settings;
        settings.pageMode = mode;
        settings.columns = quorvel::EbookColumns::single;
        settings.save(m_defaults);
        quorvel::EbookReaderModel::Services services;
        services.client = m_client.get();
        services.books = m_books;
        services.clock = m_readerClock;
        services.defaults = &m_defaults;
        services.speechSynthesizer = [this] {
            return std::make_unique<LegacySpeechSynthesizer>(rig.renderer(), kVoices, QStringLiteral("gmw/en"), rig.output());
        };
        auto model = std::make_unique<quorvel::EbookReaderModel>(services, serveBook(QStringLiteral("txt"), readertest::txtBook(chapters)),
                                                                 std::nullopt);
        model->updatePageSize(300, readertest::pageHeightForLines(10));
        model->openBook();
        EXPECT_TRUE(quorvel::test::waitUntil([&] { return !model->isLoading(); }));
        EXPECT_TRUE(model->document());
        return model;
    }

    Rig rig;
};

TEST_F(EbookSpeechControllerTest, ReadsFromThePageSkipsWhatHasNoLettersAndCutsLongRuns)
{
    auto model = reader({{QStringLiteral("……"), QStringLiteral("——"), QStringLiteral("第一句话。"), QString(300, QChar(0x5B57))},
                         readertest::shortLines(5)},
                        quorvel::EbookPageMode::scroll);
    ASSERT_EQ(model->settings().pageMode, quorvel::EbookPageMode::scroll);

    EbookSpeechController &speech = model->ensureSpeech();
    speech.start();
    ASSERT_EQ(speech.state(), EbookSpeechController::State::speaking);
    EXPECT_EQ(model->settings().pageMode, quorvel::EbookPageMode::slide) << "reading leaves scroll mode";
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return rig.rendered() == 1; }));
    // The title line is read first.
    EXPECT_EQ(rig.last(), QStringLiteral("第1章"));
    for (const EbookSpeechController::Spoken &spoken : speech.queue())
        EXPECT_LE(spoken.sentence.range.length, 120);

    // Each sentence played to its end leads to the next; "……" and "——" are never spoken.
    const auto playOut = [&] {
        const qsizetype before = rig.rendered();
        ASSERT_TRUE(quorvel::test::waitUntil([&] { return !rig.outputs.isEmpty() && rig.outputs.last()->isRunning(); }));
        rig.outputs.last()->pull(22050);
        ASSERT_TRUE(quorvel::test::waitUntil([&] { return rig.rendered() > before; }));
    };
    playOut();
    EXPECT_EQ(rig.last(), QStringLiteral("第一句话。"));
    playOut();
    EXPECT_EQ(rig.last(), QString(120, QChar(0x5B57)));
    ASSERT_TRUE(speech.highlightedRange());

    speech.stop();
    EXPECT_EQ(speech.state(), EbookSpeechController::State::idle);
    EXPECT_FALSE(speech.highlightedRange());
    EXPECT_EQ(model->settings().pageMode, quorvel::EbookPageMode::scroll) << "stopping restores scroll mode";
}

TEST_F(EbookSpeechControllerTest, FailuresSkipUntilTheThirdInARowAndMovesRespeakOnce)
{
    QStringList lines;
    for (int i = 0; i < 40; ++i)
        lines.append(QStringLiteral("第%1句。").arg(i + 1));
    auto model = reader({lines}, quorvel::EbookPageMode::slide);
    EbookSpeechController &speech = model->ensureSpeech();

    // Two failures skip two sentences; the third in a row stops reading.
    rig.fails = true;
    speech.start();
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return speech.state() == EbookSpeechController::State::idle; }));
    EXPECT_EQ(rig.rendered(), 3);

    // A page turned by hand while speaking reads from the new page's first sentence.
    rig.fails = false;
    speech.start();
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return rig.rendered() == 4; }));
    model->nextPage();
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return rig.rendered() == 5; }));
    const auto firstOnPage = [&](qint64 page) {
        for (const auto &spoken : speech.queue()) {
            if (spoken.page >= page)
                return spoken.sentence.text;
        }
        return QString();
    };
    EXPECT_EQ(rig.last(), firstOnPage(1));

    // Two relayouts in a row start the sentence once.
    speech.resyncAfterRelayout();
    speech.resyncAfterRelayout();
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return rig.rendered() == 6; }));
    QTest::qWait(100);
    EXPECT_EQ(rig.rendered(), 6);

    // The rate is kept as its raw value, and a change respeaks the sentence at the new rate.
    speech.chooseRate(QStringLiteral("1.5"));
    EXPECT_EQ(m_defaults.string(QStringLiteral("ebook.speech.rate")), QStringLiteral("1.5"));
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return rig.rendered() == 7; }));
    EXPECT_DOUBLE_EQ(speech.synthesizer().rate(), 270);
    speech.chooseZhVoice(QStringLiteral("sit/yue"));
    EXPECT_EQ(m_defaults.string(QStringLiteral("ebook.speech.voice.zh")), QStringLiteral("sit/yue"));

    // Closing shuts it down: the toggle then does nothing.
    model->teardown();
    speech.togglePlayback();
    EXPECT_EQ(speech.state(), EbookSpeechController::State::idle);
}

TEST(EbookSpeechRates, StoredValuesAndTexts)
{
    using quorvel::EbookSpeechRate;
    EXPECT_EQ(quorvel::ebookSpeechRateFromStored(std::nullopt), EbookSpeechRate::normal);
    EXPECT_EQ(quorvel::ebookSpeechRateFromStored(QStringLiteral("slow")), EbookSpeechRate::threeQuarter);
    EXPECT_EQ(quorvel::ebookSpeechRateFromStored(QStringLiteral("fast")), EbookSpeechRate::oneAndQuarter);
    EXPECT_EQ(quorvel::ebookSpeechRateFromStored(QStringLiteral("2.5")), EbookSpeechRate::twoAndHalf);
    EXPECT_EQ(quorvel::ebookSpeechRateFromStored(QStringLiteral("4.0")), EbookSpeechRate::normal);
    EXPECT_EQ(quorvel::displayText(EbookSpeechRate::normal), QStringLiteral("1.0倍"));
    EXPECT_DOUBLE_EQ(quorvel::multiplier(EbookSpeechRate::triple) * EbookSpeechController::kWordsPerMinute, 540);
    EXPECT_TRUE(EbookSpeechController::isChineseText(QStringLiteral("abc中")));
    EXPECT_FALSE(EbookSpeechController::isChineseText(QStringLiteral("abc，。")));
}

} // namespace
