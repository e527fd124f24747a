/*
 * Serves a flat list of transfer rows to QML and brings it up to date with the smallest set of
 * model signals. Reads go through row() for the bounds check and then pick a value by role; the
 * texts among them are made at the time of reading, so they hold no stale language. sync() first
 * tries a place-by-place update, and if ids have shifted, removes, moves and inserts rows until
 * the stored list matches the new one.
 */
#include "Quorvel/features/transfers/TransferListModel.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/foundation/components/DisplayFormatters.h"
#include "Quorvel/foundation/components/filelist/FileTypeIcon.h"
#include "Quorvel/foundation/ui/UiLanguage.h"

#include <QFileInfo>

#include <QSet>
#include <QTimeZone>

#include <algorithm>
#include <cmath>

namespace quorvel {

TransferListModel::TransferListModel(QObject *parent) : QAbstractListModel(parent)
{
    // No stored row changes with the language, so views must be told to read the worded roles
    // again. An empty list is skipped because it has no first or last index to report.
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, [this] {
        if (!m_rows.isEmpty())
            emit dataChanged(index(0), index(int(m_rows.size()) - 1), {SubtitleRole, ErrorTextRole, ErrorMessageRole});
    });
}

int TransferListModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a row of this list, and rows have no children.
    return parent.isValid() ? 0 : count();
}

const TransferItem *TransferListModel::row(int index) const
{
    if (index < 0 || index >= m_rows.size())
        return nullptr;
    return &m_rows[index];
}

QVariant TransferListModel::data(const QModelIndex &index, int role) const
{
    const TransferItem *r = row(index.row());
    if (!r || index.parent().isValid())
        return {};
    switch (role) {
    case IdRole:
        return r->id;
    case FileNameRole:
        return r->fileName;
    case AddedAtRole:
        return r->addedAt.toDateTime();
    case TotalBytesRole:
        return r->totalBytes;
    case DoneBytesRole:
        return r->doneBytes;
    case SpeedRole:
        return r->speed;
    case StatusLabelRole:
        return r->statusLabel;
    case IsPausedRole:
        return r->isPaused;
    case IsRunningRole:
        return r->isRunning;
    case ErrorMessageRole:
        return czk::UserText::worded(r->errorMessage);
    case IsFolderRole:
        return r->isFolder;
    case FileCountRole:
        return r->fileCount;
    case IsPreparingRole:
        return r->isPreparing;
    case ProgressRole:
        return r->progress();
    case IsHoveredRole:
        return r->isHovered;
    case IsCompletedRole:
        return r->group == TransferGroup::completed;
    case IsFailedRole:
        return r->group == TransferGroup::failed;
    case HasRevealPathRole:
        return r->revealPath.has_value();
    case HasCloudDirectoryRole:
        return r->cloudDirectoryId.has_value();
    case SubtitleRole: {
        const QString date = formatDateTime(r->addedAt.toDateTime());
        if (!r->isFolder)
            return date;
        return czk::AppLanguageBundle::localizedFormat(QStringLiteral("%lld 个文件 · %@"), r->fileCount, date);
    }
    case SpeedTextRole:
        // Speeds below 1 count as idle: such a row shows "0B/s" while it awaits the server and "-"
        // otherwise.
        if (r->speed >= 1)
            return formatFileSize(r->speed) + QStringLiteral("/s");
        return r->isAwaitingServer ? QStringLiteral("0B/s") : QStringLiteral("-");
    case PercentRole:
        // The small addition makes up for binary rounding: 0.29 * 100 comes out just below 29 and
        // would floor to 28. It is too small to lift a real fraction, so 0.999 still gives 99, and
        // 100 appears only at the very end.
        return int(std::floor(std::clamp(r->progress(), 0.0, 1.0) * 100.0 + 1e-9));
    case ErrorTextRole:
        return r->errorMessage ? r->errorMessage->worded() : czk::AppLanguageBundle::localized(QStringLiteral("失败"));
    case IconAssetRole:
        return FileTypeIcon::assetName(r->isFolder, QFileInfo(r->fileName).suffix());
    default:
        return {};
    }
}

QHash<int, QByteArray> TransferListModel::roleNames() const
{
    return {{IdRole, "rowId"},
            {FileNameRole, "fileName"},
            {AddedAtRole, "addedAt"},
            {TotalBytesRole, "totalBytes"},
            {DoneBytesRole, "doneBytes"},
            {SpeedRole, "speed"},
            {StatusLabelRole, "statusLabel"},
            {IsPausedRole, "isPaused"},
            {IsRunningRole, "isRunning"},
            {ErrorMessageRole, "errorMessage"},
            {IsFolderRole, "isFolder"},
            {FileCountRole, "fileCount"},
            {IsPreparingRole, "isPreparing"},
            {ProgressRole, "progress"},
            {IsHoveredRole, "isHovered"},
            {IsCompletedRole, "isCompleted"},
            {IsFailedRole, "isFailed"},
            {HasRevealPathRole, "hasRevealPath"},
            {HasCloudDirectoryRole, "hasCloudDirectory"},
            {SubtitleRole, "subtitle"},
            {SpeedTextRole, "speedText"},
            {PercentRole, "percent"},
            {ErrorTextRole, "errorText"},
            {IconAssetRole, "iconAsset"}};
}

void TransferListModel::sync(const QList<TransferItem> &rows)
{
    // Most refreshes keep every row in its place and change a few values: then the rows are
    // compared place by place, with no lookup of ids.
    const bool samePlaces = rows.size() == m_rows.size() &&
                            std::equal(rows.begin(), rows.end(), m_rows.begin(),
                                       [](const TransferItem &a, const TransferItem &b) { return a.id == b.id; });
    // With the same ids in the same places nothing is removed, moved or inserted, so the count
    // stands and each differing row is simply overwritten and reported.
    if (samePlaces) {
        for (qsizetype i = 0; i < rows.size(); ++i) {
            if (!(m_rows[i] == rows[i])) {
                m_rows[i] = rows[i];
                emit dataChanged(index(int(i)), index(int(i)));
            }
        }
        return;
    }
    const int before = count();
    QSet<QString> wanted;
    wanted.reserve(rows.size());
    for (const TransferItem &r : rows)
        wanted.insert(r.id);
    // Vanished rows go first, from the back so that the indices ahead stay put.
    for (qsizetype i = m_rows.size() - 1; i >= 0; --i) {
        if (wanted.contains(m_rows[i].id))
            continue;
        // Neighbouring vanished rows go in one removal. With A B C D stored and A D wanted, i
        // stops at C (2), first walks back to B (1), and rows 1 to 2 leave together; the loop then
        // goes on at A.
        qsizetype first = i;
        while (first > 0 && !wanted.contains(m_rows[first - 1].id))
            --first;
        beginRemoveRows({}, int(first), int(i));
        m_rows.remove(first, i - first + 1);
        endRemoveRows();
        i = first;
    }
    // Then, place by place, the row that belongs there is kept, moved up or inserted.
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // Places before i already match the new list, so a row that belongs here can only be
        // further back. From A C to C A D: C moves from 1 to 0, A is then in place, and D is
        // inserted at 2.
        const TransferItem &target = rows[i];
        if (i < m_rows.size() && m_rows[i].id == target.id) {
            if (!(m_rows[i] == target)) {
                m_rows[i] = target;
                emit dataChanged(index(int(i)), index(int(i)));
            }
            continue;
        }
        qsizetype from = -1;
        for (qsizetype j = i + 1; j < m_rows.size(); ++j) {
            if (m_rows[j].id == target.id) {
                from = j;
                break;
            }
        }
        if (from >= 0) {
            // Rows only ever move up, so the destination i is also the final index; Qt counts
            // destinations before the move, and a move down would need one more.
            beginMoveRows({}, int(from), int(from), {}, int(i));
            m_rows.move(from, i);
            endMoveRows();
            // The move carries the old values along, so changes are reported separately, after
            // endMoveRows, when index i means the new place.
            if (!(m_rows[i] == target)) {
                m_rows[i] = target;
                emit dataChanged(index(int(i)), index(int(i)));
            }
        } else {
            beginInsertRows({}, int(i), int(i));
            m_rows.insert(i, target);
            endInsertRows();
        }
    }
    // One row gone and one added leave the count as it was, and then no signal is sent.
    if (count() != before)
        emit countChanged();
}

} // namespace quorvel
