#pragma once

#include "CoreZarnKit/share/ShareRecords.h"
#include "Quorvel/components/ShareLinkCommon.h"
#include "platform/async/CancelToken.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>
#include <QVariantList>

#include <qcoro/qcorotask.h>

#include <optional>

namespace czk {
class APIClient;
} // namespace czk

namespace quorvel {

class FlowLimitModel;
class ShareDialogModel;

// Download without login of the share dialog's link: the switch and its traffic prompt, the
// traffic used and its limit (with the limit's overlay), and the records of downloads that
// took traffic. Its tasks hold the dialog's model weakly, as the model's own do. Main thread.
class ShareGuestDownload : public QObject {
    Q_OBJECT
public:
    // The traffic prompt of download without login; each one shown has an id of its own.
    using TrafficPrompt = ShareTrafficPrompt;

    static constexpr qint64 kFlowDetailsLimit = 50;
    // The hand-over of a purchase waits this long after the prompt went.
    static constexpr double kPurchaseDelay = 0.3;

    // The dialog's model owns the part and outlives it.
    explicit ShareGuestDownload(ShareDialogModel &dialog);

    bool guest() const { return m_guest; }
    bool toggling() const { return m_toggling; }
    const std::optional<TrafficPrompt> &trafficPrompt() const { return m_trafficPrompt; }
    void clearTrafficPrompt() { setTrafficPrompt(std::nullopt); }
    const QString &usedText() const { return m_usedText; }
    const QString &limitText() const { return m_limitText; }
    bool showsLimitDialog() const { return m_showLimitDialog; }
    // Opening the overlay fills it with the traffic used and its limit.
    void setShowLimitDialog(bool show);
    FlowLimitModel *limit() const { return m_limit; }
    bool showsDetails() const { return m_showDetails; }
    void setShowDetails(bool show);
    const QList<czk::SkipDownRecord> &details() const { return m_details; }
    const QString &detailsTotalSize() const { return m_detailsTotalSize; }
    bool detailsLoading() const { return m_detailsLoading; }

    // The switch: turned on only where the traffic left covers the share; the long-term
    // validity needs annual VIP.
    void toggle();
    void setFlowLimit(qint64 bytes);
    // The traffic-limit overlay's "确定".
    void confirmFlowLimit();
    void openDetails();
    void openPurchase(std::optional<QString> anchor);
    void buyTraffic() { openPurchase(QStringLiteral("nld")); }

    // The link's skip-login state as the service tells it.
    void apply(const czk::ShareSkipInfo &info);
    // Reads the state again; whether it was read.
    QCoro::Task<bool> reload();
    // A new link: switched on when the traffic left covers the share, else left off.
    QCoro::Task<void> enableAfterCreate();
    // The service's skip-login state of a link, nothing when it could not be read.
    static QCoro::Task<std::optional<czk::ShareSkipInfo>> readInfo(czk::APIClient &client, QString shareCode,
                                                                  platform::CancelToken token);

    // The records sheet's rows and its total: the share-link page shows the same sheet.
    static QVariantList detailRows(const QList<czk::SkipDownRecord> &records)
    {
        return sharelinkcommon::flowDetailRows(records);
    }
    static QString detailsTotalText(const QString &totalSize) { return sharelinkcommon::flowDetailsTotalText(totalSize); }

signals:
    void changed();
    void detailsChanged();

private:
    void setGuest(bool on);
    void setToggling(bool toggling);
    void setFlowTexts(const QString &used, const QString &limit);
    void setTrafficPrompt(std::optional<TrafficPrompt> prompt);
    QCoro::Task<void> switchSkipLogin(bool on, QString shareCode);
    // The size of the chosen entries (0 for an existing link).
    qint64 sharedSize() const;

    ShareDialogModel &m_dialog;
    bool m_guest = false;
    bool m_toggling = false;
    std::optional<TrafficPrompt> m_trafficPrompt;
    QString m_usedText;
    QString m_limitText;
    bool m_showLimitDialog = false;
    FlowLimitModel *m_limit = nullptr;
    bool m_showDetails = false;
    QList<czk::SkipDownRecord> m_details;
    QString m_detailsTotalSize;
    bool m_detailsLoading = false;
};

} // namespace quorvel
