#include "Quorvel/features/transfers/TransferDetailModel.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/foundation/components/DisplayFormatters.h"
#include "Quorvel/foundation/components/filelist/FileTypeIcon.h"
#include "Quorvel/features/transfers/TransferViewModel.h"
#include "Quorvel/foundation/ui/UiLanguage.h"

#include <QFileInfo>

namespace quorvel {

using czk::AppLanguageBundle;

TransferDetailModel::TransferDetailModel(TransferViewModel &transfers, TransferDetailTarget target, QObject *parent)
    : QObject(parent), m_transfers(&transfers), m_target(std::move(target))
{
    connect(&transfers, &TransferViewModel::refreshed, this, &TransferDetailModel::reload);
    // The row's texts are made in the language shown: made anew when it changes.
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, &TransferDetailModel::reload);
    reload();
}

void TransferDetailModel::reload()
{
    m_item = m_transfers ? m_transfers->item(m_target.id, m_target.kind) : std::nullopt;
    m_blocks.clear();
    m_activeRequests = 0;
    if (m_item) {
        m_blocks = m_item->isFolder ? m_transfers->detailBlocks(m_target.id, m_target.kind, m_blockLimit)
                                    : m_item->blocks;
        if (!m_item->isFolder && isDownload())
            m_activeRequests = m_transfers->activeRequestCount(m_target.id);
    }
    emit changed();
}

void TransferDetailModel::loadMore()
{
    m_blockLimit += kTransferDetailPage;
    reload();
}

void TransferDetailModel::openDirectory()
{
    if (m_transfers && m_item)
        m_transfers->openDirectory(m_item->directory);
}

QString TransferDetailModel::title() const
{
    if (!m_item)
        return {};
    if (m_item->isFolder)
        return AppLanguageBundle::localizedFormat(QStringLiteral("%@ (%lld个文件)"), m_item->fileName, m_item->fileCount);
    return m_item->fileName;
}

QString TransferDetailModel::iconAsset() const
{
    if (!m_item)
        return {};
    return FileTypeIcon::assetName(m_item->isFolder, QFileInfo(m_item->fileName).suffix());
}

double TransferDetailModel::progress() const
{
    return m_item ? m_item->progress() : 0.0;
}

QString TransferDetailModel::statusText() const
{
    return m_item ? detailStatusText(*m_item) : QString();
}

QString TransferDetailModel::sizesText() const
{
    if (!m_item)
        return {};
    return AppLanguageBundle::localizedFormat(QStringLiteral("%@ / %@"), formatFileSize(m_item->doneBytes),
                                              formatFileSize(m_item->totalBytes));
}

QString TransferDetailModel::progressValue() const
{
    if (!m_item)
        return {};
    if (m_item->isPreparing)
        return QStringLiteral("--");
    return QString::asprintf("%.2f%%", progress() * 100.0);
}

QString TransferDetailModel::speedValue() const
{
    if (!m_item)
        return QStringLiteral("-");
    // A finished task moves nothing: its figure is the average over its transfer.
    const qint64 speed = m_item->group == TransferGroup::completed ? m_item->averageSpeed.value_or(0) : m_item->speed;
    if (speed < 1)
        return QStringLiteral("-");
    return formatFileSize(speed) + QStringLiteral("/s");
}

QString TransferDetailModel::failureText() const
{
    return m_item ? detailFailureText(*m_item) : QString();
}

bool TransferDetailModel::showsBlocks() const
{
    if (!m_item)
        return false;
    return m_item->isFolder ? m_item->fileCount > 0 : !m_item->blocks.isEmpty();
}

QString TransferDetailModel::blockTitle() const
{
    return m_item ? detailBlockSectionTitle(*m_item, m_blockLimit, m_activeRequests) : QString();
}

QVariantList TransferDetailModel::buckets() const
{
    QVariantList list;
    if (!m_item || m_item->isFolder)
        return list;
    for (const TransferBarBucket &b : detailBuckets(m_blocks))
        list.append(QVariantMap{{QStringLiteral("fraction"), b.fraction}, {QStringLiteral("state"), int(b.state)}});
    return list;
}

QVariantList TransferDetailModel::blockRows() const
{
    QVariantList list;
    list.reserve(m_blocks.size());
    const QString failedText = AppLanguageBundle::localized(QStringLiteral("失败"));
    for (const TransferBlock &b : m_blocks) {
        const bool failed = b.state == TransferBlock::State::failed;
        const QString speed = failed           ? failedText
                              : b.speed >= 1 ? formatFileSize(b.speed) + QStringLiteral("/s")
                                             : QStringLiteral("\u2014");
        list.append(QVariantMap{{QStringLiteral("label"), b.label},
                                {QStringLiteral("speed"), speed},
                                {QStringLiteral("failed"), failed},
                                {QStringLiteral("received"), formatFileSize(b.received)}});
    }
    return list;
}

bool TransferDetailModel::hasMore() const
{
    return m_item && m_item->isFolder && m_blocks.size() < m_item->fileCount;
}

QString TransferDetailModel::addedText() const
{
    return m_item ? formatDateTime(m_item->addedAt.toDateTime()) : QString();
}

} // namespace quorvel
