#pragma once

#include "CoreZarnKit/purchase/PurchaseService.h"
#include "CoreZarnKit/purchase/RenewalService.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqml.h>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace quorvel {

class PurchaseCenterModel;

// What a purchase centre window knows of the signed-in account's standing (`membership` of the
// model): its Korrin and wallet balances, its auto-renew signing, the space a promotion gave it,
// its VIP badge and validity, and the refresh of its balances and space. A part of the purchase
// centre model; the part publishes its own fields. Main thread.
class PurchaseMembership : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a part of the purchase centre model")
    // The published fields, by their names (values of the kit's types as maps; none when unknown).
    Q_PROPERTY(QVariant korrinBalance READ korrinBalanceValue NOTIFY korrinBalanceChanged FINAL)
    Q_PROPERTY(QVariant walletBalance READ walletBalanceValue NOTIFY walletBalanceChanged FINAL)
    Q_PROPERTY(QVariant renewalInfo READ renewalInfoValue NOTIFY renewalInfoChanged FINAL)
    Q_PROPERTY(QVariant giveSpaceInfo READ giveSpaceInfoValue NOTIFY giveSpaceInfoChanged FINAL)
public:
    PurchaseMembership(PurchaseCenterModel &center, std::shared_ptr<czk::PurchaseService> shop,
                       std::shared_ptr<czk::RenewalService> renewal);

    const std::optional<qint64> &korrinBalance() const { return m_korrinBalance; }
    const std::optional<czk::WalletBalance> &walletBalance() const { return m_walletBalance; }
    const std::optional<czk::RenewalInfo> &renewalInfo() const { return m_renewalInfo; }
    const std::optional<czk::VipGiveSpaceInfo> &giveSpaceInfo() const { return m_giveSpaceInfo; }
    void setWalletBalance(std::optional<czk::WalletBalance> balance);
    void setGiveSpaceInfo(std::optional<czk::VipGiveSpaceInfo> value);

    // Asks for the Korrin and wallet balances and the auto-renew signing at once; a failed
    // answer keeps what was known.
    QCoro::Task<void> refreshBalances();
    // Hands the account's space, as the service now tells it, to the account's state.
    QCoro::Task<void> refreshSpaceInfo();

    std::optional<QString> vipBadgeName() const;
    std::optional<QString> vipValidityText() const;

    // The fields as the views read them.
    QVariant korrinBalanceValue() const;
    QVariant walletBalanceValue() const;
    QVariant renewalInfoValue() const;
    QVariant giveSpaceInfoValue() const;

signals:
    void korrinBalanceChanged();
    void walletBalanceChanged();
    void renewalInfoChanged();
    void giveSpaceInfoChanged();

private:
    PurchaseCenterModel &m_center;
    std::shared_ptr<czk::PurchaseService> m_shop;
    std::shared_ptr<czk::RenewalService> m_renewal;
    std::optional<qint64> m_korrinBalance;
    std::optional<czk::WalletBalance> m_walletBalance;
    std::optional<czk::RenewalInfo> m_renewalInfo;
    std::optional<czk::VipGiveSpaceInfo> m_giveSpaceInfo;
};

} // namespace quorvel
