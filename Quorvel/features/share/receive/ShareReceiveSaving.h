#pragma once

#include "Quorvel/foundation/components/FolderPickerStores.h"

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqml.h>

#include <qcoro/qcorotask.h>

#include <exception>
#include <optional>

namespace quorvel {

class ShareReceiveViewModel;

// The save-to flow of the receive sheet: the destination (the service's default folder unless
// one is chosen) with its recent choices, and saving the whole share or the selection into it,
// with the prompts a refused save raises. The sheet reads it as `model_.saving`. Main thread.
class ShareReceiveSaving : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a part of the receive sheet's model")
    Q_PROPERTY(bool isTransferring READ isTransferring NOTIFY transferChanged FINAL)
    Q_PROPERTY(bool transferSucceeded READ transferSucceeded NOTIFY transferChanged FINAL)
    Q_PROPERTY(QString targetCid READ targetCidOrEmpty NOTIFY targetChanged FINAL)
    Q_PROPERTY(QString targetLabel READ targetLabel NOTIFY targetChanged FINAL)
    // {id, name, current} of each recently chosen destination, newest first.
    Q_PROPERTY(QVariantList recentTargets READ recentTargetRows NOTIFY targetChanged FINAL)

public:
    explicit ShareReceiveSaving(ShareReceiveViewModel &receive);

    bool isTransferring() const { return m_isTransferring; }
    bool transferSucceeded() const { return m_transferSucceeded; }
    const std::optional<QString> &targetCid() const { return m_targetCid; }
    QString targetCidOrEmpty() const { return m_targetCid.value_or(QString()); }
    const QString &targetName() const { return m_targetName; }
    // An absent id goes back to the service's default folder.
    Q_INVOKABLE void setTarget(const QString &cid, const QString &name);
    Q_INVOKABLE void clearTarget();
    QString targetDisplayName() const;
    QString targetLabel() const;

    Q_INVOKABLE void transferAll();
    Q_INVOKABLE void transferSelected();

    // The recent destinations of saved shares (the sheet's strip): read when the sheet is
    // shown and after a removal, not after a save.
    const QList<RecentTargetFolders::Entry> &recentTargets() const { return m_recentTargets; }
    QVariantList recentTargetRows() const;
    Q_INVOKABLE void reloadRecentTargets();
    // Removing the current destination goes back to the default folder.
    Q_INVOKABLE void removeRecentTarget(const QString &id);

signals:
    void transferChanged();
    void targetChanged();

private:
    void startTransfer(QStringList ids, bool whole);
    QCoro::Task<void> runTransfer(QStringList ids, bool whole);
    bool presentLimitGuide(const std::exception &error);
    void setTransferring(bool transferring);

    ShareReceiveViewModel &m_receive;
    bool m_isTransferring = false;
    bool m_transferSucceeded = false;
    std::optional<QString> m_targetCid;
    QString m_targetName = QStringLiteral("最近接收");
    QList<RecentTargetFolders::Entry> m_recentTargets;
};

} // namespace quorvel
