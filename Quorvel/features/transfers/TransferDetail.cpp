#include "Quorvel/features/transfers/TransferDetail.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/upload/OSSUploader.h"

#include <algorithm>

namespace quorvel {

using czk::AppLanguageBundle;

QString detailStatusText(const TransferItem &item)
{
    if (item.isRunning && item.speed > 0 && item.doneBytes < item.totalBytes) {
        const qint64 seconds = (item.totalBytes - item.doneBytes) / item.speed;
        if (seconds > 3599)
            return AppLanguageBundle::localizedFormat(QStringLiteral("剩余%lld小时%lld分钟"), seconds / 3600,
                                                      (seconds % 3600) / 60);
        if (seconds > 59)
            return AppLanguageBundle::localizedFormat(QStringLiteral("剩余%lld分钟"), seconds / 60);
        return AppLanguageBundle::localizedFormat(QStringLiteral("剩余%lld秒"), seconds);
    }
    // Single rows carry a key, folder rows their text already translated; a lookup of a text
    // that is no key gives it back.
    return AppLanguageBundle::localized(item.statusLabel);
}

QString detailFailureText(const TransferItem &item)
{
    const QString message = czk::UserText::worded(item.errorMessage).trimmed();
    if (message.isEmpty())
        return AppLanguageBundle::localized(QStringLiteral("未获取到具体错误信息"));
    if (message.contains(QLatin1String("<Message>")))
        return AppLanguageBundle::localized(QStringLiteral("OSS 上传失败：")) + czk::OSSUploader::errorSummary(message);
    return message;
}

QString detailBlockSectionTitle(const TransferItem &item, qint64 blockLimit, qint64 activeRequests)
{
    if (item.isFolder) {
        if (blockLimit < item.fileCount)
            return AppLanguageBundle::localizedFormat(QStringLiteral("文件列表（%lld/%lld）"), blockLimit, item.fileCount);
        return AppLanguageBundle::localizedFormat(QStringLiteral("文件列表（%lld）"), item.fileCount);
    }
    if (item.kind == TransferKind::download)
        return AppLanguageBundle::localizedFormat(QStringLiteral("分块下载情况（活跃请求：%lld）"), activeRequests);
    return AppLanguageBundle::localized(QStringLiteral("各分块上传情况"));
}

QList<TransferBarBucket> detailBuckets(const QList<TransferBlock> &blocks)
{
    QList<TransferBarBucket> buckets;
    if (blocks.size() <= kTransferStripSegments) {
        buckets.reserve(blocks.size());
        for (const TransferBlock &b : blocks) {
            double fraction = 0;
            if (b.state == TransferBlock::State::completed)
                fraction = 1;
            else if (b.total >= 1)
                fraction = std::clamp(double(b.received) / double(b.total), 0.0, 1.0);
            buckets.append({b.id, fraction, b.state});
        }
        return buckets;
    }
    buckets.reserve(kTransferStripSegments);
    for (qsizetype i = 0; i < kTransferStripSegments; ++i)
        buckets.append(detailBucket(i, blocks));
    return buckets;
}

TransferBarBucket detailBucket(qsizetype i, const QList<TransferBlock> &blocks)
{
    using State = TransferBlock::State;
    const qsizetype n = blocks.size();
    const qsizetype from = std::clamp<qsizetype>(i * n / kTransferStripSegments, 0, n);
    const qsizetype to = std::clamp<qsizetype>((i + 1) * n / kTransferStripSegments, from, n);
    qint64 total = 0;
    qint64 done = 0;
    bool failed = false;
    bool running = false;
    for (qsizetype k = from; k < to; ++k) {
        const TransferBlock &b = blocks[k];
        total += b.total;
        done += std::min(b.received, b.total);
        failed = failed || b.state == State::failed;
        running = running || b.state == State::running;
    }
    const double fraction = total < 1 ? 0.0 : double(done) / double(total);
    State state = State::waiting;
    if (failed)
        state = State::failed;
    else if (fraction >= 1)
        state = State::completed;
    else if (fraction > 0 || running)
        state = State::running;
    return {qint64(i), fraction, state};
}

} // namespace quorvel
