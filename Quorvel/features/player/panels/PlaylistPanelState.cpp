/*
 * Presents the model's playlist as list rows without copying it: data reads each entry from the
 * playlist itself, while m_count holds the row count last announced to the views. A changed
 * playlist, a new model and a new language all end in rebuild, which either refreshes the rows in
 * place or resets them. Choosing a row goes back through play, which starts the entry and closes
 * the panel.
 */
#include "Quorvel/features/player/panels/PlaylistPanelState.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/foundation/components/DisplayFormatters.h"
#include "Quorvel/features/player/controls/PlayerControlRules.h"
#include "Quorvel/features/player/video/VideoPlayerModel.h"
#include "Quorvel/foundation/ui/UiLanguage.h"

namespace quorvel {

PlaylistPanelState::PlaylistPanelState(QObject *parent) : QAbstractListModel(parent)
{
    // The count and the rows' watched texts are formatted here: a new language reads them again.
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, &PlaylistPanelState::rebuild);
}

void PlaylistPanelState::setModel(VideoPlayerModel *model)
{
    if (model == m_model)
        return;
    // Otherwise the former model's playlist would go on triggering rebuild.
    disconnect(m_connection);
    m_model = model;
    if (model)
        m_connection = connect(model->playlist(), &VideoPlaylist::playlistChanged, this, &PlaylistPanelState::rebuild);
    emit modelChanged();
    rebuild();
}

void PlaylistPanelState::rebuild()
{
    const qsizetype count = m_model ? m_model->playlist()->playlist().size() : 0;
    // The same number of entries (the playing one moved, progress read again): the rows change
    // in place, so the list keeps where it is scrolled to.
    if (count == m_count && count > 0) {
        // With 12 entries before and after, rows 0 to 11 are refreshed; going from 12 to 13
        // resets. An empty list also takes the reset, as it has no last row to name.
        emit dataChanged(index(0), index(int(count) - 1));
    } else {
        beginResetModel();
        m_count = count;
        endResetModel();
    }
    emit rowsChanged();
}

int PlaylistPanelState::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_count);
}

QVariant PlaylistPanelState::data(const QModelIndex &index, int role) const
{
    // The bound is the playlist's present size, not m_count, because a view may ask between a
    // change of the playlist and the rebuild.
    if (!m_model || !index.isValid() || index.row() >= m_model->playlist()->playlist().size())
        return {};
    const czk::MediaListItem &e = m_model->playlist()->playlist()[index.row()];
    switch (role) {
    case nameRole:
        return e.name;
    case sizeTextRole:
        return e.size >= 1 ? formatFileSize(e.size) : QString();
    case watchedTextRole:
        return PlayerControlRules::watchedText(e.currentPlayTime, e.playDuration, e.isPlayedEnd).value_or(QString());
    case watchedShareRole:
        // A missing share becomes -1, which stays distinct from a share of 0.
        return PlayerControlRules::watchedShare(e.currentPlayTime, e.playDuration, e.isPlayedEnd).value_or(-1);
    case durationTextRole:
        return e.playDuration >= 1 ? formatDuration(e.playDuration) : QString();
    case coverURLRole:
        return e.coverURL.value_or(QUrl());
    default:
        return {};
    }
}

QHash<int, QByteArray> PlaylistPanelState::roleNames() const
{
    return {{nameRole, "name"},
            {sizeTextRole, "sizeText"},
            {watchedTextRole, "watchedText"},
            {watchedShareRole, "watchedShare"},
            {durationTextRole, "durationText"},
            {coverURLRole, "coverURL"}};
}

int PlaylistPanelState::currentIndex() const
{
    if (!m_model)
        return -1;
    const int index = m_model->playlist()->playlistIndex();
    // An index outside the list counts as no current entry: 5 in a list of five gives -1.
    return index >= 0 && index < m_model->playlist()->playlist().size() ? index : -1;
}

QString PlaylistPanelState::countText() const
{
    // The cast matches %lld, which takes a 64-bit argument, whatever the width of qsizetype.
    return czk::AppLanguageBundle::localizedFormat(QStringLiteral("共 %lld 个"), qint64(m_count));
}

void PlaylistPanelState::play(int index)
{
    if (!m_model)
        return;
    m_model->playlist()->playPlaylistItem(index);
    m_model->panels()->setActivePanel(std::nullopt);
}

VideoPlayerModel *PlaylistPanelState::model() const
{
    return m_model;
}

} // namespace quorvel
