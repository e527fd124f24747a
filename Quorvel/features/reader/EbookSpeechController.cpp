/*
 * Reads the book aloud sentence by sentence and keeps the page and a highlight in step.
 * rebuildQueue() splits the laid-out chapter, speak() starts one sentence, and the synthesizer's
 * finished signal leads through legacyDidFinish() to the next sentence or chapter. Page turns by
 * the reader, new rates or voices, and relayouts while speaking restart it through
 * scheduleRespeak(), whose flag and generation counter hold off stale reports and timers.
 * m_ignoreNavObservation and m_lastPlace tell the controller's own page turns from the reader's.
 * stop() leads back to idle and restores a page mode that start() replaced.
 */
#include "Quorvel/features/reader/EbookSpeechController.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/features/reader/EbookAutoTurnController.h"
#include "Quorvel/features/reader/EbookReaderModel.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"
#include "Quorvel/foundation/ui/UiLanguage.h"
#include "platform/defaults/UserDefaults.h"

#include <QTimer>

namespace quorvel {

namespace {

const platform::Preference<QString> kRate{QStringLiteral("ebook.speech.rate")};
const platform::Preference<QString> kZhVoice{QStringLiteral("ebook.speech.voice.zh")};
const platform::Preference<QString> kEnVoice{QStringLiteral("ebook.speech.voice.en")};
const QString kChineseLanguage = QStringLiteral("zh-CN");
const QString kEnglishLanguage = QStringLiteral("en-US");

// Compares prefixes, so "zh" accepts "zh-CN" and "zh-TW" alike. One matching language is enough
// for a voice that lists several.
bool speaks(const LegacySpeechSynthesizer::Voice &voice, const QString &prefix)
{
    for (const QString &language : voice.languages) {
        if (language.startsWith(prefix))
            return true;
    }
    return false;
}

QVariantList voiceList(const QList<LegacySpeechSynthesizer::Voice> &voices, const std::optional<QString> &chosen)
{
    QVariantList list;
    for (const LegacySpeechSynthesizer::Voice &voice : voices)
        list.append(QVariantMap{{QStringLiteral("identifier"), voice.identifier},
                                {QStringLiteral("name"), voice.name},
                                {QStringLiteral("checked"), chosen && *chosen == voice.identifier}});
    return list;
}

} // namespace

// The strings are stored in the preferences, compared by ebookSpeechRateFromRaw() and read as
// numbers by multiplier(). Each must therefore stay a distinct plain decimal, and changing one
// makes a stored value unknown.
QString toRaw(EbookSpeechRate rate)
{
    switch (rate) {
    case EbookSpeechRate::half: return QStringLiteral("0.5");
    case EbookSpeechRate::threeQuarter: return QStringLiteral("0.75");
    case EbookSpeechRate::normal: return QStringLiteral("1.0");
    case EbookSpeechRate::oneAndQuarter: return QStringLiteral("1.25");
    case EbookSpeechRate::oneAndHalf: return QStringLiteral("1.5");
    case EbookSpeechRate::oneAndThreeQuarter: return QStringLiteral("1.75");
    case EbookSpeechRate::double_: return QStringLiteral("2.0");
    case EbookSpeechRate::twoAndHalf: return QStringLiteral("2.5");
    case EbookSpeechRate::triple: return QStringLiteral("3.0");
    }
    return QStringLiteral("1.0");
}

std::optional<EbookSpeechRate> ebookSpeechRateFromRaw(const QString &raw)
{
    for (EbookSpeechRate rate : kAllEbookSpeechRates) {
        // Compares the text, not the number: "1.0" is found, "1" is not.
        if (toRaw(rate) == raw)
            return rate;
    }
    return std::nullopt;
}

// Accepts two words besides the raw values: "slow" gives 0.75 and "fast" 1.25. With nothing
// stored, or a string that fits neither, the rate is normal, so the caller gets a usable one in
// each case.
EbookSpeechRate ebookSpeechRateFromStored(const std::optional<QString> &stored)
{
    if (!stored)
        return EbookSpeechRate::normal;
    if (*stored == QLatin1String("slow"))
        return EbookSpeechRate::threeQuarter;
    if (*stored == QLatin1String("fast"))
        return EbookSpeechRate::oneAndQuarter;
    return ebookSpeechRateFromRaw(*stored).value_or(EbookSpeechRate::normal);
}

double multiplier(EbookSpeechRate rate)
{
    return toRaw(rate).toDouble();
}

QString displayText(EbookSpeechRate rate)
{
    return czk::AppLanguageBundle::localizedFormat(QStringLiteral("%@倍"), toRaw(rate));
}

EbookSpeechController::EbookSpeechController(EbookReaderModel *model, QObject *parent)
    : QObject(parent), m_model(model), m_legacySynth(model ? model->makeSpeechSynthesizer() : std::make_unique<LegacySpeechSynthesizer>())
{
    // A voice that speaks both languages lands in both lists.
    for (const LegacySpeechSynthesizer::Voice &voice : m_legacySynth->voices()) {
        if (speaks(voice, QStringLiteral("zh")))
            m_zhVoices.append(voice);
        if (speaks(voice, QStringLiteral("en")))
            m_enVoices.append(voice);
    }
    platform::UserDefaults &defaults = model ? model->defaults() : platform::UserDefaults::standard();
    m_rate = ebookSpeechRateFromStored(kRate.value(defaults));
    m_zhVoiceId = kZhVoice.value(defaults);
    // The first voice is a fallback held in memory and not written to the preferences; storing is
    // left to the setters.
    if (!m_zhVoiceId && !m_zhVoices.isEmpty())
        m_zhVoiceId = m_zhVoices.first().identifier;
    m_enVoiceId = kEnVoice.value(defaults);
    if (!m_enVoiceId && !m_enVoices.isEmpty())
        m_enVoiceId = m_enVoices.first().identifier;
    connect(m_legacySynth.get(), &LegacySpeechSynthesizer::finished, this, &EbookSpeechController::legacyDidFinish);
    // The rate's texts come from the tables: a new language reads them again.
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, &EbookSpeechController::rateChanged);
    if (m_model) {
        // Recorded before connecting, so that a positionChanged that leaves the reader on the same
        // page is not taken for a page turn.
        m_lastPlace = {m_model->currentChapterIndex(), m_model->currentPageInChapter()};
        connect(m_model, &EbookReaderModel::positionChanged, this, [this] {
            if (!m_model)
                return;
            const std::pair<qint64, qint64> place{m_model->currentChapterIndex(), m_model->currentPageInChapter()};
            // positionChanged may come without a new chapter or page; just a different pair counts
            // as navigation.
            if (!setIfChanged(m_lastPlace, place))
                return;
            navigationDidChange();
        });
    }
}

EbookSpeechController::~EbookSpeechController()
{
    // Done while the members still exist, so the highlight is removed and a replaced page mode
    // restored even if nobody called shutdown().
    if (!m_isShutDown)
        shutdown();
}

bool EbookSpeechController::isChineseText(const QString &text)
{
    // One code point inside either range is enough, so a mixed sentence counts as Chinese. Text
    // without one, such as bare digits, does not, and is given the English voice.
    for (const char32_t scalar : text.toUcs4()) {
        if ((scalar >= 0x4E00 && scalar <= 0x9FFF) || (scalar >= 0x3400 && scalar <= 0x4DBF))
            return true;
    }
    return false;
}

// A binary search, so the pages must be in ascending order without overlap. With pages starting at
// 0, 100 and 250, character 120 meets the middle page at once: it is not below 100 and lies before
// that page's end, so the result is 1. No pages give 0, and a character behind the last page gives
// the last one.
qint64 EbookSpeechController::pageOf(qint64 character, const QList<EbookTextRange> &pages)
{
    if (pages.isEmpty())
        return 0;
    qint64 low = 0;
    qint64 high = pages.size() - 1;
    while (low <= high) {
        const qint64 middle = (low + high) / 2;
        if (character < pages[middle].location)
            high = middle - 1;
        else if (character < pages[middle].end())
            return middle;
        else
            low = middle + 1;
    }
    return pages.size() - 1;
}

QString EbookSpeechController::stateName() const
{
    switch (m_state) {
    case State::idle: return QStringLiteral("idle");
    case State::speaking: return QStringLiteral("speaking");
    case State::paused: return QStringLiteral("paused");
    }
    return QStringLiteral("idle");
}

void EbookSpeechController::setState(State state)
{
    // Signals real changes alone, so calling stop() while idle tells the view nothing.
    if (setIfChanged(m_state, state))
        emit stateChanged();
}

// --- the queue

void EbookSpeechController::rebuildQueue(qint64 chapter)
{
    m_chapterIndex = chapter;
    m_queue.clear();
    const std::shared_ptr<EbookChapterLayout> laidOut = m_model ? m_model->sharedLayout(chapter) : nullptr;
    // Kept weakly: once the layout is gone, lock() yields null, and marking or clearing the
    // highlight skips it.
    m_highlightLayout = laidOut;
    if (!laidOut)
        return;
    // Sentence ranges and page ranges both count in the layout's own text, which is why the
    // offsets can go to pageOf() and later to the highlight without conversion.
    for (const czk::EbookSentence &sentence : czk::SentenceSplitter::split(laidOut->text(), kMaxSentenceLength))
        m_queue.append({sentence, pageOf(sentence.range.location, laidOut->pageRanges())});
}

void EbookSpeechController::start(std::optional<qint64> fromOffset)
{
    if (m_isShutDown)
        return;
    // Ends a running reading first, which also puts back a replaced page mode, so the test of the
    // page mode below sees the reader's own setting.
    if (m_state != State::idle)
        stop();
    if (!m_model || !m_model->document() || m_model->isFixedLayout())
        return;
    // Pages turned automatically would count as navigation and restart the speech each time.
    m_model->autoTurn().stop();
    m_consecutiveSilentUtterances = 0;
    // Scroll mode is exchanged for slide while reading, and stop() puts it back. This has to
    // happen before rebuildQueue(): the change lays the book out again, and the queue's page
    // numbers must come from the new layout.
    if (m_model->settings().pageMode == EbookPageMode::scroll) {
        m_savedPageMode = EbookPageMode::scroll;
        EbookSettings settings = m_model->settings();
        settings.pageMode = EbookPageMode::slide;
        m_model->setSettings(settings);
        m_model->settingsDidChange();
    }
    rebuildQueue(m_model->currentChapterIndex());
    qint64 index = 0;
    for (qint64 i = 0; i < m_queue.size(); ++i) {
        // With an offset, the first sentence that ends behind it is taken: for sentences 0 to 10
        // and 10 to 25, offset 10 picks the second. Without one, it is the first sentence that
        // begins on the current page or later. If none fits, reading begins with the chapter's
        // first sentence.
        const bool fits = fromOffset ? m_queue[i].sentence.range.end() > *fromOffset : m_queue[i].page >= m_model->currentPageInChapter();
        if (fits) {
            index = i;
            break;
        }
    }
    speak(index);
}

void EbookSpeechController::speak(qint64 from)
{
    if (m_isShutDown)
        return;
    clearHighlight();
    if (m_queue.isEmpty()) {
        stop();
        return;
    }
    qint64 index = std::max<qint64>(from, 0);
    // Passes over sentences with nothing to pronounce.
    while (index < m_queue.size() && !m_queue[index].sentence.isSpeakable())
        ++index;
    if (index >= m_queue.size()) {
        // This calls speak(0) for the next chapter, so a chapter whose sentences are all
        // unspeakable is passed over within the same call.
        advanceChapter();
        return;
    }
    if (!m_model)
        return;
    // The index and the state are set before the engine starts, so a finished report that arrives
    // at once finds the right sentence and is not dropped by legacyDidFinish().
    m_currentIndex = index;
    const Spoken &spoken = m_queue[index];
    showPageOf(spoken);
    markSentence(spoken);
    setState(State::speaking);
    const QString &text = spoken.sentence.text;
    const std::optional<LegacySpeechSynthesizer::Voice> voice = voiceFor(text);
    m_legacySynth->setRate(multiplier(m_rate) * kWordsPerMinute);
    // The voice's first language if it has one, else a language guessed from the text's script.
    const QString language = voice && !voice->languages.isEmpty() ? voice->languages.first()
                             : isChineseText(text)                  ? kChineseLanguage
                                                                    : kEnglishLanguage;
    // If the engine refuses, no utterance is running whose end could carry the reading on, so the
    // state goes back to idle.
    if (!m_legacySynth->startSpeaking(text, voice ? std::optional(voice->identifier) : std::nullopt, language))
        stop();
}

std::optional<LegacySpeechSynthesizer::Voice> EbookSpeechController::voiceFor(const QString &text) const
{
    const bool chinese = isChineseText(text);
    const std::optional<QString> &chosen = chinese ? m_zhVoiceId : m_enVoiceId;
    const QList<LegacySpeechSynthesizer::Voice> &voices = m_legacySynth->voices();
    const auto find = [&](const QString &identifier) -> std::optional<LegacySpeechSynthesizer::Voice> {
        for (const LegacySpeechSynthesizer::Voice &voice : voices) {
            if (voice.identifier == identifier)
                return voice;
        }
        return std::nullopt;
    };
    // A stored identifier may belong to a voice that is not installed; the search then goes on to
    // the language's own voice. With no voice at all, speak() passes just the language.
    if (chosen) {
        if (auto voice = find(*chosen))
            return voice;
    }
    // The system's voice of the language, when it has one.
    const std::optional<QString> fallback =
        LegacySpeechSynthesizer::chooseVoice(voices, std::nullopt, chinese ? kChineseLanguage : kEnglishLanguage, QString());
    return fallback ? find(*fallback) : std::nullopt;
}

void EbookSpeechController::showPageOf(const Spoken &spoken)
{
    qint64 page = spoken.page;
    // In a two-page view the place is the even page of the pair: 5 becomes 4, and 4 stays.
    if (m_model->isTwoUp())
        page -= page % 2;
    if (page == m_model->currentPageInChapter() && m_chapterIndex == m_model->currentChapterIndex())
        return;
    // The flag covers a positionChanged sent from inside setPlace(). m_lastPlace covers one that
    // comes later, as the place is then already known. Without them the controller's own page turn
    // would interrupt the sentence.
    m_ignoreNavObservation = true;
    m_model->setPlace(m_chapterIndex, page);
    m_lastPlace = {m_chapterIndex, page};
    m_ignoreNavObservation = false;
}

void EbookSpeechController::markSentence(const Spoken &spoken)
{
    const std::shared_ptr<EbookChapterLayout> laidOut = m_highlightLayout.lock();
    if (!laidOut)
        return;
    const EbookTextRange range{spoken.sentence.range.location, spoken.sentence.range.length};
    if (range.location < 0 || range.end() > laidOut->text().size())
        return;
    laidOut->setParagraphHighlight(EbookPaintSelection{range, m_model->readAloudHighlightColor()});
    // Remembered so that clearHighlight() can recognise its own mark.
    m_highlightedRange = range;
    emit highlightChanged();
}

void EbookSpeechController::clearHighlight()
{
    if (m_highlightedRange) {
        if (const std::shared_ptr<EbookChapterLayout> laidOut = m_highlightLayout.lock()) {
            // Removes the mark if it still has the range set here; another highlight put there in
            // the meantime stays.
            if (laidOut->paragraphHighlight() && laidOut->paragraphHighlight()->range == *m_highlightedRange)
                laidOut->setParagraphHighlight(std::nullopt);
        }
        emit highlightChanged();
    }
    m_highlightedRange.reset();
}

// Moves the page and the mark without speaking, for a relayout while paused.
void EbookSpeechController::showSentence(qint64 index)
{
    clearHighlight();
    if (index >= m_queue.size() || !m_model)
        return;
    m_currentIndex = index;
    showPageOf(m_queue[index]);
    markSentence(m_queue[index]);
}

// --- the engine's reports

void EbookSpeechController::legacyDidFinish(bool finished)
{
    // Stopping the engine can itself bring a report. One that comes while idle, paused or
    // restarting must not move on to the next sentence.
    if (m_state != State::speaking || m_isRestarting)
        return;
    if (finished) {
        m_consecutiveSilentUtterances = 0;
        speak(m_currentIndex + 1);
        return;
    }
    // A failed sentence is skipped, but kFailuresToStop of them in a row end the reading;
    // otherwise an engine that fails each time would race through the book. One success sets the
    // count back to 0.
    if (++m_consecutiveSilentUtterances >= kFailuresToStop) {
        stop();
        return;
    }
    speak(m_currentIndex + 1);
}

void EbookSpeechController::advanceChapter()
{
    if (m_model && m_model->document() && m_chapterIndex < m_model->document()->chapters.size() - 1) {
        const qint64 next = m_chapterIndex + 1;
        m_ignoreNavObservation = true;
        m_model->setPlace(next, 0);
        m_lastPlace = {next, 0};
        m_ignoreNavObservation = false;
        // The new chapter is opened at page 0 first; speak(0) then turns further if its first
        // speakable sentence begins on a later page.
        rebuildQueue(next);
        speak(0);
        return;
    }
    stop();
}

void EbookSpeechController::scheduleRespeak(std::function<void()> action)
{
    // Each request takes a new number, and a timer acts just if its number is still the latest.
    // Two quick requests numbered 7 and 8 give one restart: timer 7 finds 8 and returns.
    const quint64 generation = ++m_respeakGeneration;
    // Set before the engine is stopped, because a report sent from inside stopSpeaking() would
    // otherwise start the next sentence.
    m_isRestarting = true;
    stopEngines();
    QPointer<EbookSpeechController> self(this);
    // Waits for the event loop, so the caller has returned before speech starts again. With `this`
    // as context, Qt drops the call if the controller is destroyed first.
    QTimer::singleShot(0, this, [self, generation, action = std::move(action)] {
        if (!self || self->m_respeakGeneration != generation)
            return;
        // Cleared before the action, whose own utterance must have its reports heard.
        self->m_isRestarting = false;
        action();
    });
}

void EbookSpeechController::stopEngines()
{
    m_legacySynth->stopSpeaking();
}

void EbookSpeechController::navigationDidChange()
{
    if (m_state != State::speaking || m_ignoreNavObservation)
        return;
    scheduleRespeak([this] { respeakFromCurrentPage(); });
}

void EbookSpeechController::respeakFromCurrentPage()
{
    // Tested again, as the state may have changed between the request and the timer.
    if (m_state != State::speaking || !m_model)
        return;
    // Within the same chapter the queue still fits and is used again.
    if (m_model->currentChapterIndex() != m_chapterIndex)
        rebuildQueue(m_model->currentChapterIndex());
    qint64 index = 0;
    for (qint64 i = 0; i < m_queue.size(); ++i) {
        if (m_queue[i].page >= m_model->currentPageInChapter()) {
            index = i;
            break;
        }
    }
    speak(index);
}

// --- rate and voices

void EbookSpeechController::setRate(EbookSpeechRate rate)
{
    m_rate = rate;
    if (m_model)
        kRate.write(m_model->defaults(), toRaw(rate));
    emit rateChanged();
    if (m_state == State::speaking) {
        // Copied now, since m_currentIndex may change before the timer fires. The sentence starts
        // over from its beginning, because the rate reaches the engine in speak().
        const qint64 index = m_currentIndex;
        scheduleRespeak([this, index] { speak(index); });
    }
}

// The setters change their member before calling this, as both the lists read on voicesChanged and
// voiceFor() depend on it. An empty identifier removes the stored choice, so the next controller
// begins with the first voice again.
void EbookSpeechController::storeVoice(const platform::Preference<QString> &preference, const std::optional<QString> &identifier)
{
    if (m_model) {
        if (identifier)
            preference.write(m_model->defaults(), *identifier);
        else
            preference.remove(m_model->defaults());
    }
    emit voicesChanged();
    if (m_state == State::speaking) {
        const qint64 index = m_currentIndex;
        scheduleRespeak([this, index] { speak(index); });
    }
}

void EbookSpeechController::setZhVoiceId(std::optional<QString> identifier)
{
    m_zhVoiceId = std::move(identifier);
    storeVoice(kZhVoice, m_zhVoiceId);
}

void EbookSpeechController::setEnVoiceId(std::optional<QString> identifier)
{
    m_enVoiceId = std::move(identifier);
    storeVoice(kEnVoice, m_enVoiceId);
}

// --- relayout, pause, stop

void EbookSpeechController::resyncAfterRelayout()
{
    if (m_state == State::idle)
        return;
    // Page numbers and the highlight belong to one layout, so the chapter is split again for the
    // new one.
    rebuildQueue(m_chapterIndex);
    // Held within the new queue: index 12 with 10 sentences left becomes 9, and an empty queue
    // gives 0.
    const qint64 index = std::min<qint64>(m_currentIndex, m_queue.isEmpty() ? 0 : m_queue.size() - 1);
    if (m_state == State::paused) {
        showSentence(index);
        return;
    }
    scheduleRespeak([this, index] { speak(index); });
}

void EbookSpeechController::pause()
{
    if (m_state != State::speaking)
        return;
    m_legacySynth->pauseSpeaking();
    setState(State::paused);
}

void EbookSpeechController::resume()
{
    if (m_state != State::paused)
        return;
    m_legacySynth->continueSpeaking();
    setState(State::speaking);
}

void EbookSpeechController::stop()
{
    // Makes a pending timer of scheduleRespeak() out of date; otherwise it would start speaking
    // after the stop.
    ++m_respeakGeneration;
    m_isRestarting = false;
    // Idle before the engine is stopped, so legacyDidFinish() ignores a report that the stop
    // brings about.
    setState(State::idle);
    stopEngines();
    clearHighlight();
    m_queue.clear();
    if (m_savedPageMode && m_model) {
        // The saved mode is emptied before the settings change, so a stop() called in response
        // finds nothing left to restore.
        const EbookPageMode saved = *std::exchange(m_savedPageMode, std::nullopt);
        EbookSettings settings = m_model->settings();
        settings.pageMode = saved;
        m_model->setSettings(settings);
        m_model->settingsDidChange();
    }
}

void EbookSpeechController::shutdown()
{
    if (m_isShutDown)
        return;
    // Set before stop(), whose signals could lead to a new start: start(), speak() and
    // togglePlayback() all return once this is true.
    m_isShutDown = true;
    stop();
    disconnect(m_legacySynth.get(), nullptr, this, nullptr);
    m_legacySynth->stopSpeaking();
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
}

// --- the bar

QString EbookSpeechController::rateLabel() const
{
    return czk::AppLanguageBundle::localizedFormat(QStringLiteral("语速 %@"), displayText(m_rate));
}

QVariantList EbookSpeechController::rateList() const
{
    QVariantList list;
    for (EbookSpeechRate rate : kAllEbookSpeechRates)
        list.append(QVariantMap{{QStringLiteral("raw"), toRaw(rate)},
                                {QStringLiteral("text"), displayText(rate)},
                                {QStringLiteral("checked"), rate == m_rate}});
    return list;
}

QVariantList EbookSpeechController::zhVoiceList() const
{
    return voiceList(m_zhVoices, m_zhVoiceId);
}

QVariantList EbookSpeechController::enVoiceList() const
{
    return voiceList(m_enVoices, m_enVoiceId);
}

void EbookSpeechController::togglePlayback()
{
    if (m_isShutDown)
        return;
    switch (m_state) {
    case State::idle: start(); break;
    case State::speaking: pause(); break;
    case State::paused: resume(); break;
    }
}

void EbookSpeechController::chooseRate(const QString &raw)
{
    // A raw value that names no rate leaves the present one and the stored preference untouched.
    if (const std::optional<EbookSpeechRate> rate = ebookSpeechRateFromRaw(raw))
        setRate(*rate);
}

void EbookSpeechController::chooseZhVoice(const QString &identifier)
{
    setZhVoiceId(identifier);
}

void EbookSpeechController::chooseEnVoice(const QString &identifier)
{
    setEnVoiceId(identifier);
}

} // namespace quorvel
