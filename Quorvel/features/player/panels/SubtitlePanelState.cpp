/*
 * Feeds the subtitle panel from the player's model and passes the user's choices back to it.
 * Tracks are read from the model on each call, not kept here; tracksChanged tells the view to read
 * them again. Either the built-in or the external tracks are listed, and that choice follows the
 * current track until showList() overrides it. Choosing a track closes the panel, while the timing
 * marks go through m_aligner into the settings' sync offset.
 */
#include "Quorvel/features/player/panels/SubtitlePanelState.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/features/player/controls/PlayerControlRules.h"
#include "Quorvel/features/player/video/SubtitleDisplaySettings.h"
#include "Quorvel/features/player/video/VideoPlayerModel.h"
#include "Quorvel/foundation/components/QuickFileChooser.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"
#include "Quorvel/foundation/ui/UiLanguage.h"

#include <QQuickWindow>

namespace quorvel {

namespace R = PlayerControlRules;

namespace {

QString localized(const QString &key)
{
    return czk::AppLanguageBundle::localized(key);
}

} // namespace

SubtitlePanelState::SubtitlePanelState(QObject *parent) : QObject(parent)
{
    // The rows' titles and the empty list's text are read again in the new language.
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, &SubtitlePanelState::tracksChanged);
}

void SubtitlePanelState::setModel(VideoPlayerModel *model)
{
    if (model == m_model)
        return;
    for (const QMetaObject::Connection &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_model = model;
    if (model) {
        m_connections << connect(model->subtitles(), &VideoSubtitles::subtitlesChanged, this, [this] { followCurrentTrack(); });
        m_connections << connect(model, &VideoPlayerModel::fileNameChanged, this, &SubtitlePanelState::tracksChanged);
    }
    // With the old identity forgotten, followCurrentTrack() sees the new model's track as new. If
    // there is no current track the identity is empty before and after, so it sees no change; that
    // is why m_external is also set directly below, or the earlier model's list would stay chosen.
    m_currentIdentity.reset();
    emit modelChanged();
    // The list shown on opening is the current track's.
    m_external = R::prefersExternalList(model ? model->subtitles()->currentSubtitle() : std::nullopt,
                                        model ? model->subtitles()->subtitles() : QList<czk::SubtitleTrack>());
    followCurrentTrack();
    // followCurrentTrack() emits nothing without a model, so the removal of a model is announced
    // here.
    emit tracksChanged();
}

void SubtitlePanelState::setHost(QQuickItem *host)
{
    // A new host is announced through modelChanged as well.
    if (setIfChanged(m_host, host))
        emit modelChanged();
}

SubtitleDisplaySettings *SubtitlePanelState::settings() const
{
    return m_model ? m_model->subtitles()->subtitleSettings() : nullptr;
}

void SubtitlePanelState::followCurrentTrack()
{
    if (!m_model)
        return;
    const std::optional<czk::SubtitleTrack> &current = m_model->subtitles()->currentSubtitle();
    const std::optional<QString> identity = current ? std::optional(current->identity()) : std::nullopt;
    // Compared by identity so that a change of the list alone doesn't undo showList(). With a
    // built-in track current and the external list open, an added track leaves that list showing;
    // a switch to another track picks the list anew.
    if (identity != m_currentIdentity) {
        m_currentIdentity = identity;
        m_external = R::prefersExternalList(current, m_model->subtitles()->subtitles());
    }
    emit tracksChanged();
}

void SubtitlePanelState::showPage(const QString &page)
{
    if (setIfChanged(m_page, page))
        emit pageChanged();
}

void SubtitlePanelState::showList(bool external)
{
    if (setIfChanged(m_external, external))
        emit tracksChanged();
}

QString SubtitlePanelState::countText() const
{
    return czk::AppLanguageBundle::localizedFormat(QStringLiteral("共 %lld 个"),
                                                  qint64(m_model ? m_model->subtitles()->subtitles().size() : 0));
}

QString SubtitlePanelState::fileLine() const
{
    const QString name = m_model ? m_model->fileName() : QString();
    return name.isEmpty() ? localized(QStringLiteral("字幕选择")) : name;
}

QString SubtitlePanelState::builtinFilterText() const
{
    return czk::AppLanguageBundle::localizedFormat(QStringLiteral("视频自带字幕 %lld"),
                                                  qint64(m_model ? R::builtinTracks(m_model->subtitles()->subtitles()).size() : 0));
}

QString SubtitlePanelState::externalFilterText() const
{
    return czk::AppLanguageBundle::localizedFormat(QStringLiteral("外挂字幕 %lld"),
                                                  qint64(m_model ? R::externalTracks(m_model->subtitles()->subtitles()).size() : 0));
}

QVariantList SubtitlePanelState::rows() const
{
    QVariantList rows;
    if (!m_model)
        return rows;
    const QList<czk::SubtitleTrack> &tracks = m_model->subtitles()->subtitles();
    const std::optional<czk::SubtitleTrack> &current = m_model->subtitles()->currentSubtitle();
    for (qsizetype i = 0; i < tracks.size(); ++i) {
        const czk::SubtitleTrack &t = tracks[i];
        const bool builtin = t.source == czk::SubtitleTrack::Source::builtin;
        // Skips the kind not on show: built-in tracks while the external list is open, external
        // ones otherwise.
        if (builtin == m_external)
            continue;
        // The index is the position among all tracks, not among the rows, as selectTrack() and
        // downloadTrack() expect. For built-in, external, built-in, the external list has one row,
        // with index 1.
        rows << QVariantMap{
            {QStringLiteral("index"), int(i)},
            {QStringLiteral("title"), R::subtitleDisplayTitle(t)},
            {QStringLiteral("detail"), R::subtitleTrackName(t) + QStringLiteral(" · ")
                                           + R::subtitleSourceLabel(t, m_model->subtitles()->driveAddedSubtitles())},
            {QStringLiteral("current"), current && current->identity() == t.identity()},
            {QStringLiteral("builtin"), builtin},
            {QStringLiteral("downloadable"), t.isDownloadable()},
        };
    }
    return rows;
}

QString SubtitlePanelState::emptyText() const
{
    return R::emptyListText(m_external);
}

QString SubtitlePanelState::currentTrackName() const
{
    if (!m_model || !m_model->subtitles()->currentSubtitle())
        return localized(QStringLiteral("未选择字幕"));
    return R::subtitleTrackName(*m_model->subtitles()->currentSubtitle());
}

QString SubtitlePanelState::styleWarning() const
{
    const std::optional<czk::SubtitleTrack> current = m_model ? m_model->subtitles()->currentSubtitle() : std::nullopt;
    return SubtitleDisplaySettings::styleWarning(current ? std::optional(current->type) : std::nullopt);
}

void SubtitlePanelState::selectTrack(int index)
{
    // The index is checked against the model's present list, which may have changed since the rows
    // were read.
    if (!m_model || index < 0 || index >= m_model->subtitles()->subtitles().size())
        return;
    m_model->subtitles()->selectSubtitleAt(index);
    dismiss();
}

void SubtitlePanelState::selectNone()
{
    if (!m_model)
        return;
    m_model->subtitles()->selectSubtitleAt(-1);
    dismiss();
}

void SubtitlePanelState::downloadTrack(int index)
{
    if (!m_model || index < 0 || index >= m_model->subtitles()->subtitles().size())
        return;
    // Unlike a selection, a download leaves the panel open; without a chooser nothing starts.
    if (FileChooser *c = chooser())
        m_model->subtitles()->downloadSubtitle(m_model->subtitles()->subtitles()[index], *c);
}

void SubtitlePanelState::addFromDrive()
{
    if (!m_model)
        return;
    m_model->subtitles()->setShowAddSubtitlePicker(true);
    dismiss();
}

void SubtitlePanelState::addFromComputer()
{
    // Model and chooser are fetched before dismiss(), and nothing after it reads this object's
    // fields, so the call doesn't depend on the panel outliving its own closing. The QPointer
    // turns null should the model go too.
    QPointer<VideoPlayerModel> model = m_model;
    FileChooser *c = chooser();
    dismiss();
    if (model && c)
        model->subtitles()->chooseLocalSubtitle(*c);
}

void SubtitlePanelState::markHeard()
{
    SubtitleDisplaySettings *s = settings();
    if (!m_model || !s)
        return;
    // The aligner gets the playing time and the offset in force, and returns an offset only when
    // it has one to set; otherwise the setting stays. marksChanged goes out either way.
    if (const std::optional<double> offset = m_aligner.markHeard(m_model->currentTime(), s->syncOffset()))
        s->setSyncOffset(*offset);
    emit marksChanged();
}

void SubtitlePanelState::markSeen()
{
    SubtitleDisplaySettings *s = settings();
    if (!m_model || !s)
        return;
    if (const std::optional<double> offset = m_aligner.markSeen(m_model->currentTime(), s->syncOffset()))
        s->setSyncOffset(*offset);
    emit marksChanged();
}

void SubtitlePanelState::resetOffset()
{
    if (SubtitleDisplaySettings *s = settings())
        s->setSyncOffset(0);
    // Marks are cleared even without a model, so the next sync starts anew.
    m_aligner.reset();
    emit marksChanged();
}

void SubtitlePanelState::finishSync()
{
    // Only the marks are dropped; an offset already set stays in the settings.
    m_aligner.reset();
    emit marksChanged();
    showPage(QStringLiteral("selection"));
}

void SubtitlePanelState::dismiss()
{
    if (m_model)
        m_model->panels()->setActivePanel(std::nullopt);
}

// Makes the chooser on first use and hands it to the model's subtitles, where later calls find it.
// The window is read just that once: a host set later doesn't change it, and without a host the
// chooser is made with a null window.
FileChooser *SubtitlePanelState::chooser()
{
    if (!m_model)
        return nullptr;
    // The window's chooser, made once for the player; it outlives this panel.
    if (!m_model->subtitles()->fileChooser())
        m_model->subtitles()->setFileChooser(std::make_shared<QuickFileChooser>(m_host ? m_host->window() : nullptr));
    return m_model->subtitles()->fileChooser().get();
}

VideoPlayerModel *SubtitlePanelState::model() const
{
    return m_model;
}

} // namespace quorvel
