/*
 * Builds the parts of a purchase centre, wires them to shared services and to the outside world,
 * and keeps the few fields that belong to no single part. The constructor fills in missing hooks,
 * then creates the parts, which receive the model itself and use it for the phase, the error and
 * the session. `start` begins the loads and `shutdown` stops running work and returns to browsing,
 * while the destructor ends the waits for good. Setters signal only on a real change, and the
 * `toVariant` overloads turn the kit's values into maps with string keys for QML.
 */
#include "Quorvel/features/purchase/PurchaseCenterModel.h"

#include "CoreZarnKit/api/APIError.h"
#include "CoreZarnKit/api/ServiceHosts.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/foundation/membership/AccountState.h"
#include "Quorvel/features/purchase/PurchaseCenterTasks.h"
#include "Quorvel/features/purchase/PurchasePayment.h"
#include "Quorvel/features/purchase/PurchasePaymentMethod.h"
#include "Quorvel/foundation/ui/AppEvents.h"
#include "Quorvel/foundation/ui/Destinations.h"
#include "Quorvel/foundation/ui/ErrorText.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"
#include "Quorvel/foundation/components/webwindow/AppWebWindowController.h"

#include <QCoreApplication>

namespace quorvel {

using czk::AppLanguageBundle;

namespace {
// Falls back to a fixed text when the exception yields no description of its own.
QString purchaseLogText(const std::exception_ptr &error)
{
    return errorDescription(error, QStringLiteral("unknown error"));
}
} // namespace

// Gives other sources access to the text above, whose function is local to this one.
QString purchaseErrorDescription(const std::exception_ptr &error)
{
    return purchaseLogText(error);
}

// `services` is copied, not moved, because the initializer of `m_lifetime` still reads it
// afterwards. The token is a child of the screen's, so the destructor can cancel this centre's
// waits through its own token.
PurchaseCenterModel::PurchaseCenterModel(PurchaseServices services, czk::PurchaseTab tab, Hooks hooks, QObject *parent)
    : QObject(parent), m_services(services), m_hooks(std::move(hooks)), m_lifetime(services.screen.lifetime.child())
{
    czk::APIClient &client = m_services.screen.api;
    m_purchaseService = std::make_shared<czk::PurchaseService>(client, m_services.screen.clock);
    m_couponService = std::make_shared<czk::CouponService>(client);
    m_renewalService = std::make_shared<czk::RenewalService>(client);
    // Each hook is filled in separately, so a caller may replace just one, for example
    // `openExternally`, and keep the defaults for the other two.
    if (!m_hooks.openWebPage) {
        // Captures the destinations by reference, so they must outlive every call of this hook.
        m_hooks.openWebPage = [&destinations = m_services.screen.destinations](
                                  const QString &title, const QUrl &url, const std::map<QString, QString> &cookies) {
            destinations.openWebPage(title, url, cookies);
        };
    }
    if (!m_hooks.openExternally)
        m_hooks.openExternally = [](const QUrl &url) { AppWebWindowController::openExternally(url); };
    if (!m_hooks.makeCashierWindow) {
        // The service domain is copied into the lambda, so the hook doesn't depend on the model
        // when it is called.
        m_hooks.makeCashierWindow = [serviceDomain = m_services.screen.hosts.serviceDomain](
                                        const QUrl &url, const QMap<QString, QString> &form,
                                        const std::map<QString, QString> &cookies, const QString &title) {
            return makeCashierWebWindow(url, form, cookies, title, serviceDomain);
        };
    }
    // The hooks are complete by now, so a part may rely on them from its constructor on. Services
    // are shared between parts: the catalog, membership and coupons use one purchase service,
    // membership and payment one renewal service.
    m_paymentMethod = new PurchasePaymentMethod(*this);
    m_catalogue = new PurchaseCatalogue(*this, m_purchaseService, tab);
    m_agreements = new PurchaseAgreements(*this);
    m_membership = new PurchaseMembership(*this, m_purchaseService, m_renewalService);
    m_coupons = new PurchaseCoupons(*this, m_purchaseService);
    m_payment = new PurchasePayment(*this, m_services, m_renewalService);
    m_targetAccount = new PurchaseTargetAccount(*this, std::make_shared<czk::TargetAccountService>(client),
                                                m_services.screen.clock, this);
    // The account's payment pushes reach the open centre through the environment's post.
    connect(&m_services.screen.events, &AppEvents::paymentPushReceived, m_payment, &PurchasePayment::handlePaymentPush);
}

PurchaseCenterModel::~PurchaseCenterModel()
{
    // Waits are cancelled first, so none goes on while the payment is being ended. The parts are
    // children and are deleted only in QObject's destructor, after the model's own members are
    // gone; the payment is therefore told here, while both it and the model are whole.
    m_lifetime.cancel();
    m_payment->endWithModel();
}

// ---- lifecycle

void PurchaseCenterModel::start()
{
    // `false` doesn't force a reload: a catalog that is still fresh is kept.
    m_catalogue->load(false);
    m_membership->refreshBalances();
    m_membership->refreshSpaceInfo();
}

// Stops the parts' work but leaves `m_lifetime` uncancelled, so the model and its parts live on
// until the destructor.
void PurchaseCenterModel::shutdown()
{
    m_catalogue->cancelLoad();
    m_coupons->cancelDiscount();
    m_targetAccount->cancel();
    m_payment->shutdown();
    // Comes last, so the phase ends as browsing with no message whatever the payment's shutdown
    // set before it.
    setPhase({Phase::browsing, {}});
}

// ---- what the parts read

QString PurchaseCenterModel::userIdText() const
{
    // With no user information the id becomes the text "0", not an empty string.
    const auto &user = m_services.screen.account.userInfo();
    return QString::number(user ? user->userId : 0);
}

std::map<QString, QString> PurchaseCenterModel::sessionCookies() const
{
    // Read from the account at each call, so a page opened after a change of session gets the
    // current cookies. Without a session the map is empty.
    const auto &session = m_services.screen.account.session();
    return session ? session->cookies : std::map<QString, QString>{};
}

void PurchaseCenterModel::openPage(const QString &title, const QUrl &url)
{
    // The key: the web window looks it up, anew at a change of the language.
    m_hooks.openWebPage(title, url, sessionCookies());
}

// ---- fields the views write

void PurchaseCenterModel::setKorrinGift(bool on)
{
    // Writing the same value again must stop here; otherwise a binding that repeats it would reset
    // the account already looked up and clear the error.
    if (!setIfChanged(m_korrinGift, on))
        return;
    emit korrinGiftChanged();
    // The sheet's choice of whom to recharge starts the account over.
    m_targetAccount->reset();
    setCheckoutError(std::nullopt);
}

void PurchaseCenterModel::setUseBalance(bool on)
{
    if (setIfChanged(m_useBalance, on))
        emit useBalanceChanged();
}

void PurchaseCenterModel::setCheckoutErrorText(const QString &text)
{
    // The views know only a string, so an empty one stands for no error. Storing it as nullopt
    // keeps `checkoutError` from holding an error without text.
    setCheckoutError(text.isEmpty() ? std::nullopt : std::optional(text));
}

void PurchaseCenterModel::setKorrinAmount(int amount)
{
    if (setIfChanged(m_korrinAmount, amount))
        emit korrinAmountChanged();
}

// ---- published setters

#define QUORVEL_PURCHASE_SETTER(name, field, type, signal)                                                             \
    void PurchaseCenterModel::name(type value)                                                                         \
    {                                                                                                                  \
        if (field == value)                                                                                            \
            return;                                                                                                    \
        field = std::move(value);                                                                                      \
        emit signal();                                                                                                 \
    }

// The field is written before the signal, so slots read the new value. A phase is compared with
// its message: `failed` with another text signals again, while the same kind and text do not.
QUORVEL_PURCHASE_SETTER(setPhase, m_phase, PurchasePhase, phaseChanged)
QUORVEL_PURCHASE_SETTER(setCheckoutError, m_checkoutError, std::optional<QString>, checkoutErrorChanged)

#undef QUORVEL_PURCHASE_SETTER

// ---- values for the views

namespace {
// Amounts reach QML as formatted text, not as numbers, so views should show them and not calculate
// with them.
QString money(const czk::Money &amount)
{
    return czk::formatYuan(amount);
}
} // namespace

QVariantMap PurchaseCenterModel::toVariant(const czk::PurchaseProduct &p)
{
    return {{QStringLiteral("id"), p.id},
            {QStringLiteral("tab"), int(p.tab)},
            {QStringLiteral("name"), p.name},
            {QStringLiteral("priceCNY"), money(p.priceCNY)},
            {QStringLiteral("originalPriceCNY"), p.originalPriceCNY ? QVariant(money(*p.originalPriceCNY)) : QVariant()},
            {QStringLiteral("productType"), czk::toRaw(p.productType)},
            {QStringLiteral("onSale"), p.onlineStatus.isOnSale()},
            {QStringLiteral("statusText"), p.onlineStatus.text.value_or(QString())},
            {QStringLiteral("externalBuyURL"), p.externalBuyURL.value_or(QUrl())}};
}

QVariantMap PurchaseCenterModel::toVariant(const czk::Coupon &c)
{
    return {{QStringLiteral("id"), c.id},
            {QStringLiteral("name"), c.name},
            {QStringLiteral("cashMoney"), money(c.cashMoney)},
            {QStringLiteral("minSpend"), money(c.minSpend)},
            {QStringLiteral("validEnd"), c.validEnd.value_or(QDateTime())},
            {QStringLiteral("description"), c.description.value_or(QString())}};
}

QVariantMap PurchaseCenterModel::toVariant(const czk::TargetAccount &a)
{
    return {{QStringLiteral("userId"), a.userId},
            {QStringLiteral("name"), a.name.value_or(QString())},
            {QStringLiteral("avatarURL"), a.avatarURL.value_or(QUrl())},
            {QStringLiteral("vipMark"), a.vipMark},
            {QStringLiteral("isUnregisteredMobile"), a.isUnregisteredMobile}};
}

QVariantMap PurchaseCenterModel::toVariant(const czk::PaymentMethod &m)
{
    return {{QStringLiteral("channel"), m.channelCode()}, {QStringLiteral("bankCode"), m.bankCode().value_or(QString())}};
}

QVariantMap PurchaseCenterModel::toVariant(const czk::CashierSurface &surface)
{
    return std::visit(
        [](const auto &s) -> QVariantMap {
            using S = std::decay_t<decltype(s)>;
            // The branch is chosen at compile time by the alternative's type. Whatever the first
            // three don't match is reported as `directDone`, so a new alternative needs its own
            // branch above the last one.
            if constexpr (std::is_same_v<S, czk::CashierSurface::WeChatQR>)
                return {{QStringLiteral("kind"), QStringLiteral("wechatQR")},
                        {QStringLiteral("qrcodeURL"), s.payload.qrcodeURL}};
            else if constexpr (std::is_same_v<S, czk::CashierSurface::ExternalWeb>)
                return {{QStringLiteral("kind"), QStringLiteral("externalWeb")}, {QStringLiteral("url"), s.url}};
            else if constexpr (std::is_same_v<S, czk::CashierSurface::RenewalQR>)
                return {{QStringLiteral("kind"), QStringLiteral("renewalQR")}, {QStringLiteral("isAlipay"), s.alipay}};
            else
                return {{QStringLiteral("kind"), QStringLiteral("directDone")}};
        },
        surface.value);
}

QVariantMap PurchaseCenterModel::toVariant(const czk::OrderPollState &state)
{
    // Indexed by the numeric value of `kind`, so the order must follow that enumeration: value 0
    // gives "failed", value 2 gives "paid". A kind added or moved there needs the same change
    // here, or the views get a wrong name or the read runs past the array.
    static const char *const names[] = {"failed", "waiting", "paid", "chargeFailed", "expired", "notFound", "cancelled"};
    return {{QStringLiteral("kind"), QString::fromLatin1(names[int(state.kind)])},
            {QStringLiteral("message"), state.message}};
}

} // namespace quorvel
