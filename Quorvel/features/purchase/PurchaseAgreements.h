#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <optional>

namespace quorvel {

class PurchaseCenterModel;

// The agreement a purchase centre window's buyer accepts (`PurchaseCenterModel::agreements`) and
// the service's pages the window opens: the service agreement of the tab shown (the space card's
// or the VIP membership's), the auto-renew agreement, the help centre, the cart, and the
// regulation on refunds in the desktop's browser. A part of the purchase centre model, which
// publishes its field. Main thread.
class PurchaseAgreements : public QObject {
    Q_OBJECT
public:
    explicit PurchaseAgreements(PurchaseCenterModel &center);

    bool accepted() const { return m_accepted; }
    void setAccepted(bool on);

    QString agreementTitle() const;
    QUrl agreementURL() const;
    static QUrl autoRenewAgreementURL();
    static QUrl regulationURL();
    static QUrl helpCenterURL();
    static QUrl cartURL();

    // The agreement of the tab shown unless another is named.
    void openAgreement(const std::optional<QUrl> &url = std::nullopt);
    void openHelpCenter();
    void openRefundNotice();
    void openCart();

signals:
    void acceptedChanged();

private:
    PurchaseCenterModel &m_center;
    bool m_accepted = false;
};

} // namespace quorvel
