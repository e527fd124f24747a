#pragma once

#include "Quorvel/features/transfers/TransferDetail.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace quorvel {

class TransferViewModel;

// What the detail sheet of one transfer shows, read again from the transfer model at each of its
// refreshes, so that the sheet follows the transfer live and says so once it has ended. Texts
// come translated. Main thread.
class TransferDetailModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the transfer model")
    Q_PROPERTY(bool hasItem READ hasItem NOTIFY changed FINAL)
    Q_PROPERTY(bool isDownload READ isDownload CONSTANT FINAL)
    Q_PROPERTY(QString title READ title NOTIFY changed FINAL)
    Q_PROPERTY(QString iconAsset READ iconAsset NOTIFY changed FINAL)
    Q_PROPERTY(bool isFolder READ isFolder NOTIFY changed FINAL)
    Q_PROPERTY(bool isPreparing READ isPreparing NOTIFY changed FINAL)
    Q_PROPERTY(bool isPaused READ isPaused NOTIFY changed FINAL)
    Q_PROPERTY(double progress READ progress NOTIFY changed FINAL)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed FINAL)
    Q_PROPERTY(QString sizesText READ sizesText NOTIFY changed FINAL)
    Q_PROPERTY(QString progressValue READ progressValue NOTIFY changed FINAL)
    Q_PROPERTY(QString speedValue READ speedValue NOTIFY changed FINAL)
    Q_PROPERTY(bool isFailed READ isFailed NOTIFY changed FINAL)
    Q_PROPERTY(QString failureText READ failureText NOTIFY changed FINAL)
    Q_PROPERTY(bool showsBlocks READ showsBlocks NOTIFY changed FINAL)
    Q_PROPERTY(QString blockTitle READ blockTitle NOTIFY changed FINAL)
    // The strip's segments: {fraction, state} with state 0 completed, 1 running, 2 waiting, 3 failed.
    Q_PROPERTY(QVariantList buckets READ buckets NOTIFY changed FINAL)
    // The table's rows: {label, speed, failed, received}.
    Q_PROPERTY(QVariantList blockRows READ blockRows NOTIFY changed FINAL)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY changed FINAL)
    Q_PROPERTY(int blockLimit READ blockLimit NOTIFY changed FINAL)
    Q_PROPERTY(QString directory READ directory NOTIFY changed FINAL)
    Q_PROPERTY(QString addedText READ addedText NOTIFY changed FINAL)
public:
    TransferDetailModel(TransferViewModel &transfers, TransferDetailTarget target, QObject *parent = nullptr);

    const TransferDetailTarget &target() const { return m_target; }
    const std::optional<TransferItem> &item() const { return m_item; }

    bool hasItem() const { return m_item.has_value(); }
    bool isDownload() const { return m_target.kind == TransferKind::download; }
    QString title() const;
    QString iconAsset() const;
    bool isFolder() const { return m_item && m_item->isFolder; }
    bool isPreparing() const { return m_item && m_item->isPreparing; }
    bool isPaused() const { return m_item && m_item->isPaused; }
    double progress() const;
    QString statusText() const;
    QString sizesText() const;
    QString progressValue() const;
    QString speedValue() const;
    bool isFailed() const { return m_item && m_item->group == TransferGroup::failed; }
    QString failureText() const;
    bool showsBlocks() const;
    QString blockTitle() const;
    QVariantList buckets() const;
    QVariantList blockRows() const;
    const QList<TransferBlock> &blocks() const { return m_blocks; }
    bool hasMore() const;
    int blockLimit() const { return int(m_blockLimit); }
    QString directory() const { return m_item ? m_item->directory : QString(); }
    QString addedText() const;

    // Lists 300 more member rows of a folder.
    Q_INVOKABLE void loadMore();
    // Opens the row's folder on disk (nothing without one).
    Q_INVOKABLE void openDirectory();
    // Reads the row again.
    void reload();

signals:
    void changed();

private:
    QPointer<TransferViewModel> m_transfers;
    TransferDetailTarget m_target;
    qint64 m_blockLimit = kTransferDetailPage;
    std::optional<TransferItem> m_item;
    QList<TransferBlock> m_blocks;
    qint64 m_activeRequests = 0;
};

} // namespace quorvel
