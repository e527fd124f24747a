#pragma once

#include "CoreZarnKit/share/ShareRecords.h"
#include "Quorvel/foundation/components/ShareLinkCommon.h"
#include "Quorvel/features/sharelink/FlowLimitModel.h"
#include "platform/async/CancelToken.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>
#include <QVariantList>
#include <QtQml/qqml.h>

#include <qcoro/qcorotask.h>

#include <optional>

namespace czk {
class APIClient;
} // namespace czk

namespace quorvel {

class ShareDialogModel;

// Download without login of the share dialog's link: the switch and its traffic prompt, the
// traffic used and its limit (with the limit's overlay), and the records of downloads that
// took traffic. Its tasks hold the dialog's model weakly, as the model's own do. The records'
// fields are published under the names the records sheet reads (the share-link page's model
// publishes the same). Main thread.
class ShareGuestDownload : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("part of the share dialog's model")
    Q_PROPERTY(bool guest READ guest NOTIFY changed FINAL)
    Q_PROPERTY(bool guestToggling READ toggling NOTIFY changed FINAL)
    Q_PROPERTY(bool hasGuestTrafficPrompt READ hasTrafficPrompt NOTIFY changed FINAL)
    Q_PROPERTY(bool guestTrafficExhausted READ trafficExhausted NOTIFY changed FINAL)
    Q_PROPERTY(QString skipFlowUsedText READ usedText NOTIFY changed FINAL)
    Q_PROPERTY(QString skipFlowLimitText READ limitText NOTIFY changed FINAL)
    Q_PROPERTY(bool showFlowLimitDialog READ showsLimitDialog WRITE setShowLimitDialog NOTIFY changed FINAL)
    Q_PROPERTY(quorvel::FlowLimitModel *flowLimit READ limit CONSTANT FINAL)
    Q_PROPERTY(bool showFlowDetails READ showsDetails WRITE setShowDetails NOTIFY detailsChanged FINAL)
    // {fileName, fileType, link, downloadTime, fileSize} of each record, in order.
    Q_PROPERTY(QVariantList flowDetails READ detailRows NOTIFY detailsChanged FINAL)
    Q_PROPERTY(QString flowDetailsTotalSize READ detailsTotalSize NOTIFY detailsChanged FINAL)
    // "共消耗 " and the total; empty without one.
    Q_PROPERTY(QString flowDetailsTotalText READ detailsTotalText NOTIFY detailsChanged FINAL)
    Q_PROPERTY(bool flowDetailsLoading READ detailsLoading NOTIFY detailsChanged FINAL)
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
    bool hasTrafficPrompt() const { return m_trafficPrompt.has_value(); }
    bool trafficExhausted() const { return m_trafficPrompt && m_trafficPrompt->exhausted; }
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
    QVariantList detailRows() const;
    QString detailsTotalText() const { return detailsTotalText(m_detailsTotalSize); }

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

    // The records sheet's total: the share-link page shows the same sheet.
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
