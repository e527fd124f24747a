#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqml.h>

#include <optional>

namespace czk {
struct ServiceHosts;
} // namespace czk

namespace quorvel {

class PurchaseCenterModel;

// The agreement a purchase centre window's buyer accepts (`agreements` of the model in QML) and
// the service's pages the window opens: the service agreement of the tab shown (the space card's
// or the VIP membership's), the auto-renew agreement, the help centre, the cart, and the
// regulation on refunds in the desktop's browser. A part of the purchase centre model. Main
// thread.
class PurchaseAgreements : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a part of the purchase centre model")
    Q_PROPERTY(bool accepted READ accepted WRITE setAccepted NOTIFY acceptedChanged FINAL)
public:
    explicit PurchaseAgreements(PurchaseCenterModel &center);

    bool accepted() const { return m_accepted; }
    void setAccepted(bool on);

    QString agreementTitle() const;
    // The pages below are on the hosts the centre's services were given.
    QUrl agreementURL() const;
    QUrl autoRenewAgreementURL() const;
    QUrl regulationURL() const;
    QUrl helpCenterURL() const;
    QUrl cartURL() const;

    // The agreement of the tab shown unless another is named.
    void openAgreement(const std::optional<QUrl> &url = std::nullopt);
    Q_INVOKABLE void openHelpCenter();
    // The regulation on refunds of virtual services, in the desktop's browser.
    Q_INVOKABLE void openRefundNotice();
    Q_INVOKABLE void openCart();

signals:
    void acceptedChanged();

private:
    const czk::ServiceHosts &hosts() const;

    PurchaseCenterModel &m_center;
    bool m_accepted = false;
};

} // namespace quorvel
