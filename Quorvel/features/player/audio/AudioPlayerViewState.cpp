/*
 * Keeps what the audio player's views show over the model: which drawers, cards and popovers are
 * open, and the texts and fractions made from the model's values. setModel ties the model's
 * signals and its sound's to bumpRevision, so the texts, computed on each call, can be read again
 * after a change. Changes of the state itself emit stateChanged, which leads to watchOverlay and,
 * if the answer differs from the last one, to overlayChanged. The key filter at the end sits on
 * the application, picks out the host window's key presses and hands them to handleKey, whose
 * result decides whether the press goes further.
 */
#include "Quorvel/features/player/audio/AudioPlayerViewState.h"

#include "Quorvel/foundation/components/DisplayFormatters.h"
#include "Quorvel/foundation/membership/MembershipGuideConfig.h"
#include "Quorvel/features/player/audio/AudioPlayerModel.h"
#include "Quorvel/foundation/ui/EscapeLayers.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"
#include "Quorvel/foundation/ui/UiLanguage.h"

#include "CoreZarnKit/audio/AudioLyrics.h"
#include "CoreZarnKit/audio/AudioSoundTables.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"

#include <QCoreApplication>
#include <QInputMethodQueryEvent>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QQuickWindow>

#include <cmath>

namespace quorvel {

namespace {

const QString kDash = QStringLiteral("\u2014");

// Only for values where a gap would look like an error; the title and the file size are shown as
// they are.
QString orDash(const QString &text)
{
    return text.isEmpty() ? kDash : text;
}

} // namespace

AudioPlayerViewState::AudioPlayerViewState(QObject *parent)
    : QObject(parent), m_sleep(new AudioSleepPickerState(this)), m_equalizer(new AudioEqualizerState(this))
{
    // The parts' cards cover the player as the drawers do: their changes are the state's.
    connect(m_sleep, &AudioSleepPickerState::changed, this, &AudioPlayerViewState::stateChanged);
    connect(m_equalizer, &AudioEqualizerState::changed, this, &AudioPlayerViewState::stateChanged);
    // Each stateChanged, the parts' included, ends in a recheck of the overlay, so code that opens
    // or closes something does not have to report it.
    connect(this, &AudioPlayerViewState::stateChanged, this, &AudioPlayerViewState::watchOverlay);
    // The texts made here (the file card, the rows' subtitles) read the new language at once.
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, &AudioPlayerViewState::bumpRevision);
}

AudioPlayerViewState::~AudioPlayerViewState() = default;

// Null is allowed and leaves the state without a model; the getters then fall back to defaults.
// Setting the same model again does nothing, so its signals are never connected twice.
void AudioPlayerViewState::setModel(AudioPlayerModel *model)
{
    if (model == m_model)
        return;
    // The old model may live on, so its connections are cut before the pointer changes; otherwise
    // its signals would go on refreshing texts that now come from another model.
    for (const auto &c : m_modelConnections)
        disconnect(c);
    m_modelConnections.clear();
    m_model = model;
    m_sleep->setModel(model);
    m_equalizer->setModel(model);
    if (model) {
        // The members-only prompt is the one overlay condition kept in the model, so its signal
        // has to start the recheck here; stateChanged of this object does not cover it.
        m_modelConnections.append(connect(model, &AudioPlayerModel::needsVIPChanged, this, &AudioPlayerViewState::watchOverlay));
        // Every published change of the model and its sound (not the clock's ticks) refreshes
        // the texts.
        const QMetaMethod bump = metaObject()->method(metaObject()->indexOfSlot("bumpRevision()"));
        // The slot is looked up by its text, so renaming bumpRevision or making it a plain method
        // would stop the refresh without a compile error. It takes no arguments, which lets
        // signals of any signature connect to it.
        for (QObject *source : {static_cast<QObject *>(model), static_cast<QObject *>(model->sound())}) {
            const QMetaObject *meta = source->metaObject();
            // Counting starts after QObject's own methods, which leaves out destroyed and
            // objectNameChanged.
            for (int i = QObject::staticMetaObject.methodCount(); i < meta->methodCount(); ++i) {
                if (meta->method(i).methodType() == QMetaMethod::Signal)
                    m_modelConnections.append(connect(source, meta->method(i), this, bump));
            }
        }
    }
    emit modelChanged();
    bumpRevision();
    // The new model may already have its prompt up, or the old one may have taken an open prompt
    // with it; no signal tells of either.
    watchOverlay();
}

// The number itself means nothing; it only has to differ from the one before.
void AudioPlayerViewState::bumpRevision()
{
    ++m_revision;
    emit revisionChanged();
}

void AudioPlayerViewState::setHostWindow(QWindow *window)
{
    if (window == m_hostWindow)
        return;
    disconnect(m_windowConnection);
    m_hostWindow = window;
    // hostWindowChanged therefore also tells of a changed window state, not just of another
    // window, so isFullScreen can be read anew on entering or leaving full screen.
    if (window)
        m_windowConnection = connect(window, &QWindow::windowStateChanged, this, &AudioPlayerViewState::hostWindowChanged);
    emit hostWindowChanged();
}

// `flag` is changed in place. An equal value emits nothing, so setting a closed drawer to closed
// is silent.
void AudioPlayerViewState::setFlag(bool &flag, bool on)
{
    if (setIfChanged(flag, on))
        emit stateChanged();
}

bool AudioPlayerViewState::isFullScreen() const
{
    // The states are a set of bits, so a window that is both maximised and full screen still
    // counts.
    return m_hostWindow && (m_hostWindow->windowStates() & Qt::WindowFullScreen);
}

// The speed menu and the volume popover are left out: Escape closes them, but they do not count as
// covering the player.
bool AudioPlayerViewState::isOverlayOpen() const
{
    return m_showPlaylist || m_showMore || m_showFileProps || m_equalizer->shown() || m_sleep->shown()
        || (m_model && m_model->needsVIP());
}

void AudioPlayerViewState::watchOverlay()
{
    const bool open = isOverlayOpen();
    // Only a change of the combined answer is told. Opening the file card while the playlist is
    // open goes from true to true and emits nothing.
    if (setIfChanged(m_lastOverlay, open))
        emit overlayChanged();
}

// True means the key is used up and the filter stops it; false lets it go on to the window.
bool AudioPlayerViewState::handleKey(Key key, const QString &text)
{
    switch (key) {
    case Key::space:
        if (m_model)
            m_model->togglePlayPause();
        // Taken even without a model, so the press does not reach whatever item has the focus.
        return true;
    case Key::escape:
        // One thing per press, the topmost first: a popover, then the picker, the prompt, the
        // equaliser, the file card, the more drawer and the playlist as they lie over one
        // another, then full screen, then the player itself. The lyrics are no layer: they stay.
        EscapeLayers::press(qobject_cast<QQuickWindow *>(m_hostWindow.data()),
                            {
                                {m_showSpeedMenu, [this] { setShowSpeedMenu(false); }},
                                {m_showVolume, [this] { setShowVolume(false); }},
                                {m_sleep->shown(), [this] { m_sleep->setShown(false); }},
                                {m_model && m_model->needsVIP(), [this] { closeVIPPrompt(); }},
                                {m_equalizer->shown(), [this] { m_equalizer->setShown(false); }},
                                {m_showFileProps, [this] { setShowFileProps(false); }},
                                {m_showMore, [this] { setShowMore(false); }},
                                {m_showPlaylist, [this] { setShowPlaylist(false); }},
                            },
                            [this] {
                                // A true answer implies a host window, so the pointer can be used
                                // without another check.
                                if (isFullScreen())
                                    m_hostWindow->showNormal();
                                else
                                    emit closeRequested();
                            });
        return true;
    case Key::left:
    case Key::right:
        if (m_model)
            m_model->skip(key == Key::left ? -5 : 5);
        return true;
    case Key::character: {
        // Lower case makes M work with Shift or Caps Lock as well.
        const QString lower = text.toLower();
        if (lower != QStringLiteral("[") && lower != QStringLiteral("]") && lower != QStringLiteral("m"))
            return false;
        if (!m_model)
            return true;
        if (lower == QStringLiteral("["))
            m_model->previous();
        else if (lower == QStringLiteral("]"))
            m_model->next();
        else
            m_model->toggleMute();
        return true;
    }
    // Listed one by one instead of under a default, so the compiler can warn when a new key is
    // left out of the switch.
    case Key::up:
    case Key::down:
    case Key::home:
    case Key::end:
    case Key::shiftLeft:
    case Key::shiftRight:
        return false;
    }
    return false;
}

void AudioPlayerViewState::openMoreEqualizer()
{
    setShowMore(false);
    m_equalizer->setShown(true);
}

void AudioPlayerViewState::openMoreFileProps()
{
    setShowMore(false);
    setShowFileProps(true);
}

void AudioPlayerViewState::chooseSpeed(int index)
{
    if (m_model)
        m_model->setSpeedIndex(index);
    setShowSpeedMenu(false);
}

void AudioPlayerViewState::choosePlaylistItem(int index)
{
    if (m_model)
        m_model->playItem(index);
    setShowPlaylist(false);
}

void AudioPlayerViewState::lyricClicked(int index)
{
    // The index comes from the view and the lyrics may have changed since, so it is checked
    // against the current list.
    if (!m_model || index < 0 || index >= m_model->lyricLines().size())
        return;
    const double time = m_model->lyricLines()[index].time;
    if (m_model->engineState().kind == czk::EngineState::Kind::ended) {
        // Resuming an ended track rewinds it; the line's seek has to come after that.
        m_model->resume();
        m_model->seek(time);
        return;
    }
    // Seeking comes before resuming, so a paused track starts from the clicked line. Only the
    // engine's `playing` state counts as playing; a track that is loading or buffering gets the
    // resume as well.
    m_model->seek(time);
    if (!m_model->isPlaying())
        m_model->resume();
}

void AudioPlayerViewState::seekToFraction(double fraction)
{
    // Written as a negation so that a duration of NaN is refused together with zero and negative
    // ones.
    if (!m_model || !(m_model->duration() > 0))
        return;
    // NaN is handled first because clamp would pass it through. With a duration of 240, 0.25 seeks
    // to 60 and 1.2 is cut to 1 and seeks to 240.
    const double f = std::isnan(fraction) ? 0 : std::clamp(fraction, 0.0, 1.0);
    m_model->seek(f * m_model->duration());
}

QString AudioPlayerViewState::vipTitle()
{
    return MembershipGuideConfig::largeAudio().title;
}

QString AudioPlayerViewState::vipDesc()
{
    return MembershipGuideConfig::largeAudio().desc;
}

QString AudioPlayerViewState::vipPrimary()
{
    return MembershipGuideConfig::largeAudio().primary.title;
}

void AudioPlayerViewState::buyVIP()
{
    // The prompt is dismissed before the signal goes out; the signal is sent even without a model.
    if (m_model)
        m_model->dismissVIPPrompt();
    emit buyVIPRequested();
}

void AudioPlayerViewState::closeVIPPrompt()
{
    if (m_model)
        m_model->dismissVIPPrompt();
}

QString AudioPlayerViewState::displayTitle() const
{
    const QString title = m_model ? m_model->title() : QString();
    return title.isEmpty() ? czk::AppLanguageBundle::localized(QStringLiteral("未知音频")) : title;
}

QString AudioPlayerViewState::artistLine() const
{
    const QString artist = m_model ? m_model->artist() : QString();
    // One space stands in for a missing artist, so the line is never an empty string.
    return artist.isEmpty() ? QStringLiteral(" ") : artist;
}

QString AudioPlayerViewState::formatTag() const
{
    return czk::AppLanguageBundle::localized(orDash(m_model ? m_model->fileFormat() : QString()));
}

QString AudioPlayerViewState::statusText(czk::EngineState::Kind kind)
{
    using Kind = czk::EngineState::Kind;
    switch (kind) {
    case Kind::playing:
        return czk::AppLanguageBundle::localized(QStringLiteral("正在播放"));
    case Kind::loading:
    case Kind::buffering:
        return czk::AppLanguageBundle::localized(QStringLiteral("加载中"));
    case Kind::failed:
        return czk::AppLanguageBundle::localized(QStringLiteral("播放失败"));
    // Idle and ended share the paused text; without a model statusTag passes idle and so shows it
    // too.
    case Kind::idle:
    case Kind::paused:
    case Kind::ended:
        break;
    }
    return czk::AppLanguageBundle::localized(QStringLiteral("已暂停"));
}

QString AudioPlayerViewState::statusTag() const
{
    return statusText(m_model ? m_model->engineState().kind : czk::EngineState::Kind::idle);
}

QString AudioPlayerViewState::volumePercentText() const
{
    // The cast drops the fraction, so 0.755 gives 75. Muting shows 0 while the model keeps its
    // volume.
    const qint64 percent = !m_model || m_model->muted() ? 0 : qint64(double(m_model->volume()) * 100);
    return czk::AppLanguageBundle::localizedFormat(QStringLiteral("%lld%%"), percent);
}

bool AudioPlayerViewState::volumeShowsMute() const
{
    // The small margin lets a volume that is almost zero, such as 0.0005, show as muted too.
    return !m_model || m_model->muted() || m_model->volume() <= 0.001F;
}

double AudioPlayerViewState::volumeSliderValue() const
{
    return !m_model || m_model->muted() ? 0 : std::clamp(double(m_model->volume()), 0.0, 1.0);
}

QString AudioPlayerViewState::speedButtonText() const
{
    return czk::AppLanguageBundle::localizedFormat(QStringLiteral("%@x"), m_model ? m_model->sound()->speedText()
                                                                                  : czk::audioSpeedText(1.0));
}

QString AudioPlayerViewState::speedRowText(int index)
{
    // An index outside the table of rates gives an empty text.
    if (index < 0 || size_t(index) >= czk::kAudioSpeedRates.size())
        return {};
    return czk::AppLanguageBundle::localizedFormat(QStringLiteral("%@倍"), czk::audioSpeedText(czk::kAudioSpeedRates[size_t(index)]));
}

QVariantList AudioPlayerViewState::filePropertySections() const
{
    // The label is translated here and the value is passed on untouched. Wrapping the pair in a
    // QVariant keeps it as one element of its section.
    const auto row = [](const QString &label, const QString &value) {
        return QVariant(QStringList{czk::AppLanguageBundle::localized(label), value});
    };
    const QString title = m_model ? m_model->title() : QString();
    const QString artist = m_model ? m_model->artist() : QString();
    const QString album = m_model ? m_model->album() : QString();
    const QString format = m_model ? m_model->fileFormat() : QString();
    const QString size = m_model ? m_model->fileSizeText() : QString();
    const double duration = m_model ? m_model->duration() : 0;
    // Each section is a list whose first element is the heading and whose remaining elements are
    // rows of label and value, so a reader has to treat index 0 apart.
    return {
        QVariantList{czk::AppLanguageBundle::localized(QStringLiteral("基本信息")),
                     row(QStringLiteral("标题"), title), row(QStringLiteral("艺术家"), orDash(artist)),
                     row(QStringLiteral("专辑"), orDash(album))},
        QVariantList{czk::AppLanguageBundle::localized(QStringLiteral("文件信息")),
                     row(QStringLiteral("格式"), orDash(format)), row(QStringLiteral("文件大小"), size),
                     row(QStringLiteral("时长"), czk::formatAudioTime(duration))},
    };
}

QString AudioPlayerViewState::playlistCountText() const
{
    return czk::AppLanguageBundle::localizedFormat(QStringLiteral("(%lld)"), qint64(m_model ? m_model->itemCount() : 0));
}

QString AudioPlayerViewState::nameWithoutExtension(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    // Only the last dot counts, and not at the very start: "a.b.mp3" becomes "a.b", while ".mp3"
    // and a name without a dot stay whole.
    return dot > 0 ? name.left(dot) : name;
}

QString AudioPlayerViewState::playlistItemName(int index) const
{
    if (!m_model || index < 0 || index >= m_model->itemCount())
        return {};
    return nameWithoutExtension(m_model->playlist()[index].name);
}

QString AudioPlayerViewState::playlistItemDetail(int index) const
{
    if (!m_model || index < 0 || index >= m_model->itemCount())
        return {};
    const czk::FileItem &item = m_model->playlist()[index];
    // An extension of "mp3" reads "MP3", followed by the dot separator and the formatted size.
    return item.ext.toUpper() + QStringLiteral(" · ") + formatFileSize(item.size);
}

// The pointer is measured from the top, where the volume is full: p = 30 in a height of 120 gives
// a = 0.25 and a volume of 0.75. Positions beyond either end give 1 above and 0 below.
double AudioPlayerViewState::volumeAtPointer(double p, double height)
{
    const double a = p / height;
    // A height of zero ends here for p = 0, where the quotient is NaN, and for p > 0, where it is
    // infinite; both give 0.
    if (std::isnan(a) || a >= 1)
        return 0;
    if (a < 0)
        return 1;
    return 1 - a;
}

QString AudioPlayerViewState::formatTime(double seconds)
{
    return czk::formatAudioTime(seconds);
}

double AudioPlayerViewState::seekFractionAt(double x, double width)
{
    const double f = x / width;
    // x = 150 in a width of 200 gives 0.75. A drag past either end stays at 0 or 1, and 0 / 0
    // counts as the start.
    return std::isnan(f) ? 0 : std::clamp(f, 0.0, 1.0);
}

AudioPlayerKeyFilter::AudioPlayerKeyFilter(QObject *parent)
    : QObject(parent)
{
}

AudioPlayerKeyFilter::~AudioPlayerKeyFilter()
{
    // Goes through setActive, which does nothing when the filter is already off.
    setActive(false);
}

void AudioPlayerKeyFilter::setState(AudioPlayerViewState *state)
{
    if (setIfChanged(m_state, state))
        emit stateChanged();
}

void AudioPlayerKeyFilter::setActive(bool active)
{
    if (!setIfChanged(m_active, active))
        return;
    // Without an application object the flag still changes and is announced, but nothing is
    // installed.
    if (QCoreApplication *app = QCoreApplication::instance()) {
        // Removing first keeps one filter however often it is switched on.
        app->removeEventFilter(this);
        if (active)
            app->installEventFilter(this);
    }
    emit activeChanged();
}

bool AudioPlayerKeyFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !m_state)
        return false;
    QWindow *host = m_state->hostWindow();
    // The application filter sees the events of other objects as well; comparing with the host
    // keeps out other windows and the same press when it is passed on to an item.
    if (!host || watched != host)
        return false;
    const auto *press = static_cast<QKeyEvent *>(event);
    using Key = AudioPlayerViewState::Key;
    // Esc closes what lies on top even from a text field (the sleep picker's minutes), which
    // has no use for it.
    if (press->key() == Qt::Key_Escape)
        return m_state->handleKey(Key::escape);
    // A text field being edited takes every other key.
    if (QObject *focus = host->focusObject()) {
        // The focused object is asked directly whether it takes text input. The query passes
        // through this same filter but is no key press, so the first check lets it by. An object
        // that gives no answer reads as false, and the key is handled as a shortcut.
        QInputMethodQueryEvent query(Qt::ImEnabled);
        QCoreApplication::sendEvent(focus, &query);
        if (query.value(Qt::ImEnabled).toBool())
            return false;
    }
    // These three are matched before the modifiers are looked at, so they work with Ctrl held as
    // well.
    switch (press->key()) {
    case Qt::Key_Space:
        return m_state->handleKey(Key::space);
    case Qt::Key_Left:
        return m_state->handleKey(Key::left);
    case Qt::Key_Right:
        return m_state->handleKey(Key::right);
    default:
        break;
    }
    // Keys that produce no text, such as Shift alone, and combinations with Ctrl are left to the
    // window, so Ctrl+M does not mute.
    if (press->text().isEmpty() || press->modifiers().testFlag(Qt::ControlModifier))
        return false;
    return m_state->handleKey(Key::character, press->text());
}

AudioPlayerModel *AudioPlayerViewState::model() const
{
    return m_model;
}

} // namespace quorvel
