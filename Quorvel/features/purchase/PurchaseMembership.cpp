/*
 * Keeps the balances, renewal state and gift space shown in the purchase window, and words the
 * user's VIP validity. Refreshing treats a failed call as no answer, so the last known value stays
 * instead of being cleared. Space usage is not kept here but written to the shared AccountState,
 * from which the badge and validity are also read each time. The Value methods hand the stored
 * optionals to QML, with an invalid QVariant for nothing known.
 */
#include "Quorvel/features/purchase/PurchaseMembership.h"

#include "CoreZarnKit/account/UserService.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/foundation/components/VipBadgeImages.h"
#include "Quorvel/foundation/membership/AccountState.h"
#include "Quorvel/features/purchase/PurchaseCenterModel.h"
#include "Quorvel/features/purchase/PurchaseCenterTasks.h"

#include <QPointer>

namespace quorvel {

using czk::AppLanguageBundle;

PurchaseMembership::PurchaseMembership(PurchaseCenterModel &center, std::shared_ptr<czk::PurchaseService> shop,
                                       std::shared_ptr<czk::RenewalService> renewal)
    : QObject(&center), m_center(center), m_shop(std::move(shop)), m_renewal(std::move(renewal))
{
}

void PurchaseMembership::setWalletBalance(std::optional<czk::WalletBalance> balance)
{
    if (m_walletBalance == balance)
        return;
    m_walletBalance = std::move(balance);
    emit walletBalanceChanged();
}

void PurchaseMembership::setGiveSpaceInfo(std::optional<czk::VipGiveSpaceInfo> value)
{
    if (m_giveSpaceInfo == value)
        return;
    m_giveSpaceInfo = std::move(value);
    emit giveSpaceInfoChanged();
}

QCoro::Task<void> PurchaseMembership::refreshBalances()
{
    // This object may be destroyed during an await, so after the first one it is reached through
    // self. The local shared pointers keep the services alive until the calls are done.
    QPointer<PurchaseMembership> self = this;
    auto shop = m_shop;
    auto renewal = m_renewal;
    // A reference into the model, so it may be used up to the first co_await but not after it.
    const platform::CancelToken &lifetime = m_center.lifetime();
    // QCoro tasks start when they are created, so all three requests are under way before the
    // first is awaited and the wait is about that of the slowest. Because optionally() catches
    // failures, one failed request does not discard the other two answers.
    auto korrin = optionally(shop->fetchKorrinBalance(lifetime));
    auto wallet = optionally(shop->fetchWalletBalance(lifetime));
    auto info = optionally(renewal->fetchRenewalInfo(m_center.userIdText(), lifetime));
    const std::optional<qint64> korrinCount = co_await std::move(korrin);
    const std::optional<czk::WalletBalance> walletBalance = co_await std::move(wallet);
    const std::optional<czk::RenewalInfo> renewalInfo = co_await std::move(info);
    if (!self)
        co_return;
    // This tests for an answer, not for a nonzero amount: a balance of 0 is stored like any other,
    // and a failed call leaves the old one in place.
    if (korrinCount && self->m_korrinBalance != korrinCount) {
        self->m_korrinBalance = korrinCount;
        emit self->korrinBalanceChanged();
    }
    if (walletBalance)
        self->setWalletBalance(walletBalance);
    if (renewalInfo && self->m_renewalInfo != renewalInfo) {
        self->m_renewalInfo = renewalInfo;
        emit self->renewalInfoChanged();
    }
}

QCoro::Task<void> PurchaseMembership::refreshSpaceInfo()
{
    QPointer<PurchaseMembership> self = this;
    const ScreenServices &screen = m_center.services().screen;
    QPointer<AccountState> account = &screen.account;
    // Lives in the coroutine's frame, so the service outlasts the request it is running.
    czk::UserService users(screen.api);
    std::optional<czk::SpaceInfo> info = co_await optionally(users.fetchSpaceInfo(m_center.lifetime()));
    // The account belongs to the screen and not to this part, so each is checked for itself after
    // the await.
    if (self && account && info)
        account->setSpaceInfo(std::move(info));
}

std::optional<QString> PurchaseMembership::vipBadgeName() const
{
    const auto &user = m_center.services().screen.account.userInfo();
    if (!user)
        return std::nullopt;
    const auto name = user->vipDisplayName();
    if (!name)
        return std::nullopt;
    return VipBadgeImages::imageName(*name);
}

std::optional<QString> PurchaseMembership::vipValidityText() const
{
    const auto &user = m_center.services().screen.account.userInfo();
    if (!user || !user->isVIP())
        return std::nullopt;
    const QString longTerm = AppLanguageBundle::localized(QStringLiteral("长期有效"));
    // The sources are tried in order: the long-term flag, then the ready-made text, then the
    // timestamp. An empty text counts as missing and falls through to the timestamp.
    if (user->hasLongTermValidity())
        return longTerm;
    // The leading space belongs to the lookup key and separates the date from the word.
    const QString expires = AppLanguageBundle::localized(QStringLiteral(" 到期"));
    if (user->vipExpireText && !user->vipExpireText->isEmpty()) {
        // A year of 9999 stands for no end: "9999-12-31" gives the long-term text, while
        // "2031-05-01" is shown as that date with the suffix.
        if (user->vipExpireText->startsWith(QStringLiteral("9999-")))
            return longTerm;
        return *user->vipExpireText + expires;
    }
    if (!user->vipExpireAt)
        return std::nullopt;
    // Converted before the year is tested and the day is formatted, as both can shift: 2030-12-31
    // 17:00 UTC is 2031-01-01 in UTC+8. Testing for more than 9998 also catches a late 9999 date
    // that the conversion moves into the year 10000.
    const QDateTime local = user->vipExpireAt->toLocalTime();
    if (local.date().year() > 9998)
        return longTerm;
    return local.toString(QStringLiteral("yyyy-MM-dd")) + expires;
}

QVariant PurchaseMembership::korrinBalanceValue() const
{
    // A balance of 0 gives a valid QVariant holding 0; an unknown one gives an invalid QVariant,
    // which QML sees as undefined.
    return m_korrinBalance ? QVariant(*m_korrinBalance) : QVariant();
}

QVariant PurchaseMembership::walletBalanceValue() const
{
    if (!m_walletBalance)
        return {};
    // The amounts leave as formatted text for display; code that calculates, such as the discount
    // lookup, takes them from walletBalance().
    return QVariantMap{{QStringLiteral("canWithdraw"), czk::formatYuan(m_walletBalance->canWithdraw)},
                       {QStringLiteral("total"), czk::formatYuan(m_walletBalance->total)}};
}

QVariant PurchaseMembership::renewalInfoValue() const
{
    if (!m_renewalInfo)
        return {};
    return QVariantMap{{QStringLiteral("renewalStatus"), m_renewalInfo->renewalStatus},
                       {QStringLiteral("signed"), m_renewalInfo->isSigned()}};
}

QVariant PurchaseMembership::giveSpaceInfoValue() const
{
    if (!m_giveSpaceInfo)
        return {};
    return QVariantMap{{QStringLiteral("unusedSeconds"), m_giveSpaceInfo->unusedSeconds},
                       {QStringLiteral("unusedMonths"), m_giveSpaceInfo->unusedMonths},
                       {QStringLiteral("unusedTimeText"), m_giveSpaceInfo->unusedTimeText},
                       {QStringLiteral("unusedGiveSpaceGB"), m_giveSpaceInfo->unusedGiveSpaceGB},
                       {QStringLiteral("usedMonths"), m_giveSpaceInfo->usedMonths},
                       {QStringLiteral("usedGiveSpaceGB"), m_giveSpaceInfo->usedGiveSpaceGB}};
}

} // namespace quorvel
