/*
 * Turns the playlist of the current player model into plain row maps for a view and passes the
 * view's choice back. The model's playlistChanged signal leads to a full rebuild of the rows, so a
 * row never outlives the entry list it was made from. The current index is not stored with the
 * rows but read from the model when asked.
 */
#include "Quorvel/player/PlaylistPanelState.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/components/DisplayFormatters.h"
#include "Quorvel/player/PlayerControlRules.h"
#include "Quorvel/player/VideoPlayerModel.h"

namespace quorvel {

PlaylistPanelState::PlaylistPanelState(QObject *parent) : QObject(parent) {}

void PlaylistPanelState::setModel(VideoPlayerModel *model)
{
    if (model == m_model)
        return;
    // Drops the old model's signal first, so that a playlist change there can no longer rebuild
    // rows from the new one.
    disconnect(m_connection);
    m_model = model;
    if (model)
        m_connection = connect(model, &VideoPlayerModel::playlistChanged, this, &PlaylistPanelState::rebuild);
    // Listeners to this signal still see the old model's rows; the new ones come with rowsChanged
    // from rebuild().
    emit modelChanged();
    rebuild();
}

void PlaylistPanelState::rebuild()
{
    m_rows.clear();
    if (m_model) {
        const QList<czk::MediaListItem> &entries = m_model->playlist();
        m_rows.reserve(entries.size());
        for (qsizetype i = 0; i < entries.size(); ++i) {
            const czk::MediaListItem &e = entries[i];
            const std::optional<double> share =
                PlayerControlRules::watchedShare(e.currentPlayTime, e.playDuration, e.isPlayedEnd);
            // Missing values become markers a view can test: -1 for no watched share, an empty
            // text for a size or duration below 1, an empty URL for no cover.
            m_rows << QVariantMap{
                {QStringLiteral("index"), int(i)},
                {QStringLiteral("name"), e.name},
                {QStringLiteral("sizeText"), e.size >= 1 ? formatFileSize(e.size) : QString()},
                {QStringLiteral("watchedText"),
                 PlayerControlRules::watchedText(e.currentPlayTime, e.playDuration, e.isPlayedEnd).value_or(QString())},
                {QStringLiteral("watchedShare"), share.value_or(-1)},
                {QStringLiteral("durationText"), e.playDuration >= 1 ? formatDuration(e.playDuration) : QString()},
                {QStringLiteral("coverURL"), e.coverURL.value_or(QUrl())},
            };
        }
    }
    emit rowsChanged();
}

int PlaylistPanelState::currentIndex() const
{
    if (!m_model)
        return -1;
    // An index outside the list counts as none: 5 in a list of 5 gives -1.
    const int index = m_model->playlistIndex();
    return index >= 0 && index < m_model->playlist().size() ? index : -1;
}

QString PlaylistPanelState::countText() const
{
    return czk::AppLanguageBundle::localizedFormat(QStringLiteral("共 %lld 个"), qint64(m_rows.size()));
}

void PlaylistPanelState::play(int index)
{
    if (!m_model)
        return;
    m_model->playPlaylistItem(index);
    m_model->setActivePanel(std::nullopt);
}

} // namespace quorvel
