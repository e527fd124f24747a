#pragma once

#include "CoreZarnKit/ebook/SentenceSplitter.h"
#include "Quorvel/features/reader/EbookChapterLayout.h"
#include "Quorvel/features/reader/EbookSettings.h"
#include "Quorvel/features/reader/LegacySpeechSynthesizer.h"
#include "platform/defaults/Preference.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqml.h>

#include <array>
#include <memory>
#include <optional>

namespace quorvel {

class EbookReaderModel;

// The speaking rates, as multiples of 180 words per minute.
enum class EbookSpeechRate { half, threeQuarter, normal, oneAndQuarter, oneAndHalf, oneAndThreeQuarter, double_, twoAndHalf, triple };
inline constexpr std::array kAllEbookSpeechRates{EbookSpeechRate::half,       EbookSpeechRate::threeQuarter,
                                                 EbookSpeechRate::normal,     EbookSpeechRate::oneAndQuarter,
                                                 EbookSpeechRate::oneAndHalf, EbookSpeechRate::oneAndThreeQuarter,
                                                 EbookSpeechRate::double_,    EbookSpeechRate::twoAndHalf,
                                                 EbookSpeechRate::triple};
QString toRaw(EbookSpeechRate rate);
std::optional<EbookSpeechRate> ebookSpeechRateFromRaw(const QString &raw);
// A stored value: a raw value, or the words of older versions ("slow", "normal", "fast");
// anything else, or nothing, is normal.
EbookSpeechRate ebookSpeechRateFromStored(const std::optional<QString> &stored);
double multiplier(EbookSpeechRate rate);
// The raw value followed by "倍" ("%@倍" of the tables).
QString displayText(EbookSpeechRate rate);

// Reads a text book aloud, sentence by sentence, from the current page on: each sentence is
// spoken by the speech engine while the reader shows its page and marks it; chapters follow
// one another to the end of the book. Reading leaves scroll mode for slide mode while it runs.
// A sentence that fails is skipped; the third failure in a row stops reading. A page turned by
// the user while speaking restarts from the new page; a rate or voice change or a relayout
// restarts the sentence (respeaks run on a later turn of the loop, the newest only). Starting
// it stops automatic reading. PDF and image books are not read. Main thread.
class EbookSpeechController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the reader model")
    // "idle", "speaking" or "paused".
    Q_PROPERTY(QString stateName READ stateName NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString rateRaw READ rateRaw NOTIFY rateChanged FINAL)
    // "语速 " and the rate's text ("语速 %@" of the tables).
    Q_PROPERTY(QString rateLabel READ rateLabel NOTIFY rateChanged FINAL)
    // {raw, text, checked} per rate, in order.
    Q_PROPERTY(QVariantList rates READ rateList NOTIFY rateChanged FINAL)
    // {identifier, name, checked} per voice.
    Q_PROPERTY(QVariantList zhVoices READ zhVoiceList NOTIFY voicesChanged FINAL)
    Q_PROPERTY(QVariantList enVoices READ enVoiceList NOTIFY voicesChanged FINAL)

public:
    enum class State { idle, speaking, paused };
    struct Spoken {
        czk::EbookSentence sentence;
        // The page of the chapter holding the sentence's first character.
        qint64 page = 0;
        bool operator==(const Spoken &) const = default;
    };

    static constexpr qint64 kMaxSentenceLength = 120;
    static constexpr double kWordsPerMinute = 180;
    static constexpr int kFailuresToStop = 3;

    // The engine from the model (espeak-ng unless its services say otherwise).
    explicit EbookSpeechController(EbookReaderModel *model, QObject *parent = nullptr);
    ~EbookSpeechController() override;

    // Whether a text holds a CJK ideograph (it is then read with a Chinese voice).
    static bool isChineseText(const QString &text);
    // The page of a sentence starting at a character, by the pages' ranges (the last page for a
    // character past them, page 0 without pages).
    static qint64 pageOf(qint64 character, const QList<EbookTextRange> &pages);

    State state() const { return m_state; }
    QString stateName() const;
    bool isShutDown() const { return m_isShutDown; }
    EbookSpeechRate rate() const { return m_rate; }
    void setRate(EbookSpeechRate rate);
    const std::optional<QString> &zhVoiceId() const { return m_zhVoiceId; }
    const std::optional<QString> &enVoiceId() const { return m_enVoiceId; }
    void setZhVoiceId(std::optional<QString> identifier);
    void setEnVoiceId(std::optional<QString> identifier);
    const QList<LegacySpeechSynthesizer::Voice> &zhVoices() const { return m_zhVoices; }
    const QList<LegacySpeechSynthesizer::Voice> &enVoices() const { return m_enVoices; }
    LegacySpeechSynthesizer &synthesizer() { return *m_legacySynth; }
    const QList<Spoken> &queue() const { return m_queue; }
    qint64 chapterIndex() const { return m_chapterIndex; }
    qint64 currentIndex() const { return m_currentIndex; }
    const std::optional<EbookTextRange> &highlightedRange() const { return m_highlightedRange; }
    const std::optional<EbookPageMode> &savedPageMode() const { return m_savedPageMode; }
    // The voice a sentence is read with; none leaves the choice to the engine.
    std::optional<LegacySpeechSynthesizer::Voice> voiceFor(const QString &text) const;

    // From the first sentence of the current page, or from the sentence reaching past a
    // character of the chapter's laid-out text.
    void start(std::optional<qint64> fromOffset = std::nullopt);
    void pause();
    void resume();
    void stop();
    void shutdown();
    void resyncAfterRelayout();

    QString rateRaw() const { return toRaw(m_rate); }
    QString rateLabel() const;
    QVariantList rateList() const;
    QVariantList zhVoiceList() const;
    QVariantList enVoiceList() const;
    // The bar's play button: start when idle, pause while speaking, resume when paused.
    Q_INVOKABLE void togglePlayback();
    Q_INVOKABLE void stopReading() { stop(); }
    Q_INVOKABLE void chooseRate(const QString &raw);
    Q_INVOKABLE void chooseZhVoice(const QString &identifier);
    Q_INVOKABLE void chooseEnVoice(const QString &identifier);

signals:
    void stateChanged();
    void rateChanged();
    void voicesChanged();
    // The marked sentence changed: the pages draw it anew.
    void highlightChanged();

private:
    void rebuildQueue(qint64 chapter);
    void speak(qint64 from);
    void showSentence(qint64 index);
    void showPageOf(const Spoken &spoken);
    void markSentence(const Spoken &spoken);
    void clearHighlight();
    void legacyDidFinish(bool finished);
    void advanceChapter();
    void scheduleRespeak(std::function<void()> action);
    void stopEngines();
    void navigationDidChange();
    void respeakFromCurrentPage();
    void setState(State state);
    void storeVoice(const platform::Preference<QString> &preference, const std::optional<QString> &identifier);

    QPointer<EbookReaderModel> m_model;
    State m_state = State::idle;
    EbookSpeechRate m_rate = EbookSpeechRate::normal;
    std::optional<QString> m_zhVoiceId;
    std::optional<QString> m_enVoiceId;
    QList<LegacySpeechSynthesizer::Voice> m_zhVoices;
    QList<LegacySpeechSynthesizer::Voice> m_enVoices;
    std::unique_ptr<LegacySpeechSynthesizer> m_legacySynth;
    bool m_isShutDown = false;
    QList<Spoken> m_queue;
    qint64 m_chapterIndex = 0;
    qint64 m_currentIndex = 0;
    std::weak_ptr<EbookChapterLayout> m_highlightLayout;
    std::optional<EbookTextRange> m_highlightedRange;
    bool m_ignoreNavObservation = false;
    bool m_isRestarting = false;
    quint64 m_respeakGeneration = 0;
    std::optional<EbookPageMode> m_savedPageMode;
    int m_consecutiveSilentUtterances = 0;
    // The place last seen, so that only moves count as navigation.
    std::pair<qint64, qint64> m_lastPlace{0, 0};
};

} // namespace quorvel
