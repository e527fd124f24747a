/*
 * Holds the state of the purchase screen and turns it into QVariant values for the views. start()
 * launches the catalog load and the balance and space refreshes, whose results land in fields that
 * signal a change. Account lookup is handed to m_targetAccount and the steps of paying to
 * m_payment, whose state the accessors at the end pass on. The network coroutines hold the model
 * through a QPointer and test it after their awaits, since the model can be destroyed while a
 * request runs. Their requests carry m_lifetime, which the destructor cancels.
 */
#include "Quorvel/purchase/PurchaseCenterModel.h"

#include "CoreZarnKit/account/UserService.h"
#include "CoreZarnKit/api/APIError.h"
#include "CoreZarnKit/api/ServiceHosts.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/membership/AccountState.h"
#include "Quorvel/components/VipBadgeImages.h"
#include "Quorvel/purchase/PurchaseCenterTasks.h"
#include "Quorvel/purchase/PurchasePayment.h"
#include "Quorvel/ui/AppNotifications.h"
#include "Quorvel/ui/ErrorText.h"
#include "Quorvel/ui/SetIfChanged.h"
#include "Quorvel/components/webwindow/AppWebWindowController.h"
#include "platform/notify/NotificationCenter.h"

#include <QCoreApplication>

namespace quorvel {

using czk::AppLanguageBundle;

namespace {
// Wording for the log, kept apart from errorText(), which makes the message stored in
// m_catalogError.
QString purchaseLogText(const std::exception_ptr &error)
{
    return errorDescription(error, QStringLiteral("unknown error"));
}
} // namespace

// m_catalogError decides whether there is an error at all. While the exception behind it is kept,
// the text is made from it anew on each call, not taken from the stored string; without an error
// the result is empty.
QString PurchaseCenterModel::catalogErrorText() const
{
    if (m_catalogError && m_catalogFailure)
        return errorText(m_catalogFailure);
    return m_catalogError.value_or(QString());
}

QString purchaseErrorDescription(const std::exception_ptr &error)
{
    return purchaseLogText(error);
}

// The model works under its own child of the screen's lifetime token, so the destructor can cancel
// the model's requests without cancelling the screen's token.
PurchaseCenterModel::PurchaseCenterModel(PurchaseServices services, czk::PurchaseTab tab, Hooks hooks, QObject *parent)
    : QObject(parent), m_log(QStringLiteral("com.zarn.quorvel.mac"), QStringLiteral("purchase")), m_services(services),
      m_hooks(std::move(hooks)), m_activeTab(tab), m_lifetime(services.screen.lifetime.child())
{
    czk::APIClient &client = m_services.screen.api;
    m_purchaseService = std::make_shared<czk::PurchaseService>(client, m_services.screen.clock);
    m_couponService = std::make_shared<czk::CouponService>(client);
    m_renewalService = std::make_shared<czk::RenewalService>(client);
    // Only hooks the caller left empty get a default, so a caller can replace one of them and keep
    // the others.
    if (!m_hooks.openWebPage)
        m_hooks.openWebPage = &AppWebWindowController::show;
    if (!m_hooks.openExternally)
        m_hooks.openExternally = [](const QUrl &url) { AppWebWindowController::openExternally(url); };
    if (!m_hooks.makeCashierWindow)
        m_hooks.makeCashierWindow = &makeCashierWebWindow;
    // Needs m_renewalService, which it shares with refreshBalances(), so the services are created
    // first. It gets no parent argument here, unlike m_targetAccount; the destructor ends it
    // through endWithModel().
    m_payment = new PurchasePayment(*this, m_services, m_renewalService);
    m_targetAccount =
        new PurchaseTargetAccount(*this, std::make_shared<czk::TargetAccountService>(client), m_services.screen.clock, this);
    // The account part's signals are passed on as the model's own, so views connect to the model
    // alone.
    connect(m_targetAccount, &PurchaseTargetAccount::inputChanged, this, &PurchaseCenterModel::targetInputChanged);
    connect(m_targetAccount, &PurchaseTargetAccount::accountChanged, this, &PurchaseCenterModel::targetChanged);
    connect(m_targetAccount, &PurchaseTargetAccount::stateChanged, this, &PurchaseCenterModel::targetStateChanged);
    // The account's payment pushes reach the open centre through the environment's post.
    platform::NotificationCenter::defaultCenter().observe(
        AppNotification::paymentPushReceived, this, [this](const platform::Notification &note) {
            handlePaymentPush(note.userInfo.value(AppNotification::paymentPushEventKey).toString(),
                              note.userInfo.value(AppNotification::paymentPushProductKey).toString());
        });
}

PurchaseCenterModel::~PurchaseCenterModel()
{
    // Running requests are cancelled first, then the payment part is ended while the model's
    // members still exist.
    m_lifetime.cancel();
    m_payment->endWithModel();
}

// ---- lifecycle and catalog

void PurchaseCenterModel::start()
{
    loadCatalog(false);
    refreshBalances();
    refreshSpaceInfo();
}

// Without force, a catalog younger than kCatalogMaxAge is kept and nothing else happens. That
// constant is in seconds and msecsTo() counts milliseconds, hence the factor 1000. With no catalog
// yet, a load starts even if another is running, and the running one is cancelled.
void PurchaseCenterModel::loadCatalog(bool force)
{
    if (!force && m_catalog && m_catalog->fetchedAt.msecsTo(m_services.screen.clock->now()) < qint64(kCatalogMaxAge * 1000))
        return;
    if (m_loadTask)
        m_loadTask->cancel();
    setIsLoadingCatalog(true);
    // The old exception goes before the text, so a slot on catalogErrorChanged finds both cleared.
    m_catalogFailure = nullptr;
    setCatalogError(std::nullopt);
    // This token stands for one load. m_loadTask keeps a handle to it, through which the next
    // load, cancelCatalogLoad() or shutdown() can cancel it.
    platform::CancelToken token = m_lifetime.child();
    m_loadTask = token;
    runCatalogLoad(this, token);
}

// Takes the model as a QPointer and the token by value: both are stored in the coroutine's frame
// and stay usable after the caller has returned.
QCoro::Task<void> PurchaseCenterModel::runCatalogLoad(QPointer<PurchaseCenterModel> self, platform::CancelToken token)
{
    if (!self)
        co_return;
    // This shared pointer keeps the service alive across the await even if the model is destroyed
    // meanwhile.
    auto shop = self->m_purchaseService;
    std::exception_ptr failure;
    std::optional<czk::PurchaseCatalog> catalog;
    try {
        // Not cut off by a newer load: its answer is dropped below.
        catalog = co_await shop->fetchCatalog(kServiceIds, self->m_lifetime);
    } catch (...) {
        failure = std::current_exception();
    }
    // If a newer load has cancelled this token, the loading flag and the error belong to that
    // load, so this one returns without writing either.
    if (!self || token.isCancelled())
        co_return;
    if (catalog) {
        // The catalog is stored before loading is reported as finished, so a view reacting to the
        // flag already finds it. The method check comes last because the permitted methods depend
        // on the selected product, which comes from the catalog.
        self->setCatalog(std::move(catalog));
        self->setIsLoadingCatalog(false);
        self->ensureMethodAllowed();
        co_return;
    }
    self->setIsLoadingCatalog(false);
    // The exception must be in place before setCatalogError() emits, because catalogErrorText()
    // prefers it. m_catalog is not touched, so a failed reload leaves the earlier catalog usable.
    self->m_catalogFailure = failure;
    self->setCatalogError(errorText(failure));
    self->m_log.error(QStringLiteral("购买中心目录加载失败：%{public}s"), purchaseLogText(failure));
}

// Asks for three values independently: one that does not arrive leaves its old value standing and
// does not hold back the others. If only the wallet request fails, the korrin balance and the
// renewal info are still updated.
QCoro::Task<void> PurchaseCenterModel::refreshBalances()
{
    QPointer<PurchaseCenterModel> self = this;
    auto shop = m_purchaseService;
    auto renewal = m_renewalService;
    // All three tasks are created before the first await, so the requests can overlap instead of
    // waiting for one another.
    auto korrin = optionally(shop->fetchKorrinBalance(m_lifetime));
    auto wallet = optionally(shop->fetchWalletBalance(m_lifetime));
    auto info = optionally(renewal->fetchRenewalInfo(userIdText(), m_lifetime));
    const std::optional<qint64> korrinCount = co_await std::move(korrin);
    const std::optional<czk::WalletBalance> walletBalance = co_await std::move(wallet);
    const std::optional<czk::RenewalInfo> renewalInfo = co_await std::move(info);
    // One test after the last await is enough, since no member is touched between the awaits.
    if (!self)
        co_return;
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

QCoro::Task<void> PurchaseCenterModel::refreshSpaceInfo()
{
    QPointer<PurchaseCenterModel> self = this;
    // The result goes into the account state, not into this model, so that object is held weakly
    // too. The service on the next line lives in the coroutine's frame until the request is over.
    QPointer<AccountState> account = &m_services.screen.account;
    czk::UserService users(m_services.screen.api);
    std::optional<czk::SpaceInfo> info = co_await optionally(users.fetchSpaceInfo(m_lifetime));
    if (self && account && info)
        account->setSpaceInfo(std::move(info));
}

void PurchaseCenterModel::cancelCatalogLoad()
{
    if (m_loadTask)
        m_loadTask->cancel();
}

// Stops the catalog and discount tasks, the account lookup and the payment, and only then returns
// the phase to browsing. m_lifetime is left uncancelled; that happens in the destructor.
void PurchaseCenterModel::shutdown()
{
    for (auto *task : {&m_loadTask, &m_discountTask}) {
        if (*task)
            (*task)->cancel();
    }
    m_targetAccount->cancel();
    m_payment->shutdown();
    setPhase({Phase::browsing, {}});
}

// ---- product and payment method

std::optional<czk::PurchaseProduct> PurchaseCenterModel::selectedProduct() const
{
    if (!m_catalog)
        return std::nullopt;
    // The korrin tab has a single product in the catalog, so no stored selection is looked up for
    // it.
    if (m_activeTab == czk::PurchaseTab::korrin)
        return m_catalog->korrinProduct;
    // A remembered id counts only while the catalog has that product on the same tab. If a reload
    // drops it, the tab's default product is returned and the stored id stays as it is.
    if (auto id = m_selectionByTab.find(m_activeTab); id != m_selectionByTab.end()) {
        if (auto product = m_catalog->product(*id); product && product->tab == m_activeTab)
            return product;
    }
    return m_catalog->defaultProduct(m_activeTab);
}

// Lists what the current tab and product permit. Korrin is left out on the korrin tab and for
// auto-renewing products, and without a product the list is empty. Bank is never listed, which
// matters to ensureMethodAllowed().
QList<PurchaseCenterModel::PaymentMethodOption> PurchaseCenterModel::methodOptions() const
{
    using O = PaymentMethodOption;
    if (m_activeTab == czk::PurchaseTab::korrin)
        return {O::wechat, O::alipay};
    const auto product = selectedProduct();
    if (!product)
        return {};
    if (product->isAutoRenew())
        return {O::wechat, O::alipay};
    return {O::wechat, O::alipay, O::korrin};
}

void PurchaseCenterModel::selectMethodOption(PaymentMethodOption option)
{
    switch (option) {
    case PaymentMethodOption::wechat:
        return setMethod(czk::PaymentMethod::wechatQR());
    case PaymentMethodOption::alipay:
        return setMethod(czk::PaymentMethod::alipay());
    case PaymentMethodOption::korrin:
        return setMethod(czk::PaymentMethod::korrin());
    case PaymentMethodOption::bank: {
        std::optional<czk::Bank> bank = m_selectedBank;
        // Without an earlier choice the first bank of the current kind is taken. If that list is
        // empty too, no bank is selected and the method carries an empty code.
        if (!bank) {
            const QList<czk::Bank> banks = czk::BankCatalog::banks(m_bankKind);
            if (!banks.isEmpty())
                bank = banks.first();
        }
        if (setIfChanged(m_selectedBank, bank))
            emit selectedBankChanged();
        // Codes depend on the kind, and a bank may have none for this one; the method then gets an
        // empty code.
        const QString code = bank ? bank->code(m_bankKind).value_or(QString()) : QString();
        return setMethod(czk::PaymentMethod::bank(code, m_bankKind));
    }
    }
}

// Writes kind, bank and method in that order, each followed by its own signal. A slot on
// bankKindChanged can therefore still see the previous bank, while one on methodChanged sees all
// three new values.
void PurchaseCenterModel::selectBank(const czk::Bank &bank, czk::BankKind kind)
{
    if (setIfChanged(m_bankKind, kind))
        emit bankKindChanged();
    if (setIfChanged(m_selectedBank, bank))
        emit selectedBankChanged();
    setMethod(czk::PaymentMethod::bank(bank.code(kind).value_or(QString()), kind));
}

// Moves the payment method to a permitted one when the product or tab no longer allows it. With
// korrin chosen and an auto-renewing product selected, the options are wechat and alipay, so the
// method becomes wechat.
void PurchaseCenterModel::ensureMethodAllowed()
{
    using K = czk::PaymentMethod::Kind;
    PaymentMethodOption own = PaymentMethodOption::wechat;
    switch (m_method.kind) {
    case K::wechatQR:
    case K::balanceFull:
        own = PaymentMethodOption::wechat;
        break;
    case K::alipay:
        own = PaymentMethodOption::alipay;
        break;
    case K::korrin:
        own = PaymentMethodOption::korrin;
        break;
    case K::bank:
        own = PaymentMethodOption::bank;
        break;
    }
    const QList<PaymentMethodOption> options = methodOptions();
    // A balanceFull method has no option of its own and is replaced every time, even though it is
    // mapped to wechat above. A bank method is replaced as well, because methodOptions() does not
    // list it.
    if (m_method.kind != K::balanceFull && options.contains(own))
        return;
    selectMethodOption(options.isEmpty() ? PaymentMethodOption::wechat : options.first());
}

std::optional<QString> PurchaseCenterModel::vipBadgeName() const
{
    const auto &user = m_services.screen.account.userInfo();
    if (!user)
        return std::nullopt;
    const auto name = user->vipDisplayName();
    if (!name)
        return std::nullopt;
    return VipBadgeImages::imageName(*name);
}

// Checks from the strongest sign to the weakest: the long-term flag, then the ready-made expiry
// text, then the expiry date. The text "2030-01-01" gives "2030-01-01 到期", and "9999-12-31" gives
// "长期有效". Users without VIP get nullopt, as does a VIP with neither text nor date.
std::optional<QString> PurchaseCenterModel::vipValidityText() const
{
    const auto &user = m_services.screen.account.userInfo();
    if (!user || !user->isVIP())
        return std::nullopt;
    const QString longTerm = AppLanguageBundle::localized(QStringLiteral("长期有效"));
    if (user->hasLongTermValidity())
        return longTerm;
    const QString expires = AppLanguageBundle::localized(QStringLiteral(" 到期"));
    if (user->vipExpireText && !user->vipExpireText->isEmpty()) {
        if (user->vipExpireText->startsWith(QStringLiteral("9999-")))
            return longTerm;
        return *user->vipExpireText + expires;
    }
    if (!user->vipExpireAt)
        return std::nullopt;
    const QDateTime local = user->vipExpireAt->toLocalTime();
    // Year 9999 marks unlimited validity. The comparison also takes in 10000, which a late
    // 9999-12-31 in UTC can become in a local time ahead of it.
    if (local.date().year() > 9998)
        return longTerm;
    return local.toString(QStringLiteral("yyyy-MM-dd")) + expires;
}

// Gives "0" when no user is known, so refreshBalances() then asks for renewal info with that id.
QString PurchaseCenterModel::userIdText() const
{
    const auto &user = m_services.screen.account.userInfo();
    return QString::number(user ? user->userId : 0);
}

std::map<QString, QString> PurchaseCenterModel::sessionCookies() const
{
    const auto &session = m_services.screen.account.session();
    return session ? session->cookies : std::map<QString, QString>{};
}

// The title is a localization key, translated here, so callers pass it untranslated. The page gets
// the session's cookies, or an empty map without a session.
void PurchaseCenterModel::openPage(const QString &title, const QUrl &url)
{
    m_hooks.openWebPage(AppLanguageBundle::localized(title), url, sessionCookies());
}

// ---- fields the views write

void PurchaseCenterModel::setKorrinGift(bool on)
{
    // Setting the same value again stops here and keeps both the entered account and the checkout
    // error.
    if (!setIfChanged(m_korrinGift, on))
        return;
    emit korrinGiftChanged();
    // The sheet's choice of whom to recharge starts the account over.
    resetTarget();
    setCheckoutError(std::nullopt);
}

void PurchaseCenterModel::setTargetInput(const QString &text)
{
    m_targetAccount->setInput(text);
}

void PurchaseCenterModel::setUseCoupon(bool on)
{
    // Noted before the comparison, so switching off a coupon that is already off still counts as
    // the user's own choice. Switching it on again does not take the mark back.
    if (!on)
        m_couponManuallyUnchecked = true;
    if (setIfChanged(m_useCoupon, on))
        emit useCouponChanged();
}

void PurchaseCenterModel::setUseBalance(bool on)
{
    if (setIfChanged(m_useBalance, on))
        emit useBalanceChanged();
}

void PurchaseCenterModel::setAgreementAccepted(bool on)
{
    if (setIfChanged(m_agreementAccepted, on))
        emit agreementAcceptedChanged();
}

// Empty text means no error: it is stored as nullopt, so an empty message does not pass for an
// error that is present.
void PurchaseCenterModel::setCheckoutErrorText(const QString &text)
{
    setCheckoutError(text.isEmpty() ? std::nullopt : std::optional(text));
}

void PurchaseCenterModel::setKorrinAmount(int amount)
{
    if (setIfChanged(m_korrinAmount, amount))
        emit korrinAmountChanged();
}

// Written out by hand but follows the same steps as the generated setters below.
void PurchaseCenterModel::setWalletBalance(std::optional<czk::WalletBalance> balance)
{
    if (m_walletBalance == balance)
        return;
    m_walletBalance = std::move(balance);
    emit walletBalanceChanged();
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

// A generated setter compares first, stores second and emits last, so slots read the new value and
// an equal value emits nothing. The early return also ends a loop in which a slot writes the same
// value back. The field's type must support comparison with ==.
QUORVEL_PURCHASE_SETTER(setCatalog, m_catalog, std::optional<czk::PurchaseCatalog>, catalogChanged)
QUORVEL_PURCHASE_SETTER(setCatalogError, m_catalogError, std::optional<QString>, catalogErrorChanged)
QUORVEL_PURCHASE_SETTER(setIsLoadingCatalog, m_isLoadingCatalog, bool, isLoadingCatalogChanged)
QUORVEL_PURCHASE_SETTER(setCountValue, m_count, int, countChanged)
QUORVEL_PURCHASE_SETTER(setMethod, m_method, czk::PaymentMethod, methodChanged)
QUORVEL_PURCHASE_SETTER(setPhase, m_phase, PurchasePhase, phaseChanged)
QUORVEL_PURCHASE_SETTER(setCoupons, m_coupons, QList<czk::Coupon>, couponsChanged)
QUORVEL_PURCHASE_SETTER(setSelectedCoupon, m_selectedCoupon, std::optional<czk::Coupon>, selectedCouponChanged)
QUORVEL_PURCHASE_SETTER(setDiscount, m_discount, std::optional<czk::CashDiscount>, discountChanged)
QUORVEL_PURCHASE_SETTER(setDiscountLoading, m_discountLoading, bool, discountLoadingChanged)
QUORVEL_PURCHASE_SETTER(setCheckoutError, m_checkoutError, std::optional<QString>, checkoutErrorChanged)
QUORVEL_PURCHASE_SETTER(setGiveSpaceInfo, m_giveSpaceInfo, std::optional<czk::VipGiveSpaceInfo>, giveSpaceInfoChanged)

#undef QUORVEL_PURCHASE_SETTER

// ---- values for the views

namespace {
// Views receive amounts as formatted text, so arithmetic on prices has to be done before this
// point.
QString money(const czk::Money &amount)
{
    return czk::formatYuan(amount);
}
} // namespace

// A missing original price stays an invalid QVariant, so a view can tell it from a price of zero.
// A missing status text or purchase URL becomes an empty value instead.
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

// A coupon without an end date carries an invalid QDateTime, which a view has to test before
// formatting it.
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

// The "kind" string tells a view which other keys to expect. The last branch takes every
// alternative not named above it, so a new kind of surface would be shown as "directDone" until it
// gets its own branch.
QVariantMap PurchaseCenterModel::toVariant(const czk::CashierSurface &surface)
{
    return std::visit(
        [](const auto &s) -> QVariantMap {
            using S = std::decay_t<decltype(s)>;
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
    // Indexed by the numeric value of the kind, so the order must follow the enum: value 0 gives
    // "failed" and value 2 gives "paid". A new kind needs its name at the same position.
    static const char *const names[] = {"failed", "waiting", "paid", "chargeFailed", "expired", "notFound", "cancelled"};
    return {{QStringLiteral("kind"), QString::fromLatin1(names[int(state.kind)])},
            {QStringLiteral("message"), state.message}};
}

// Exposes only the time of the fetch. An invalid QVariant means that no catalog has been loaded
// yet.
QVariant PurchaseCenterModel::catalogValue() const
{
    if (!m_catalog)
        return {};
    return QVariantMap{{QStringLiteral("fetchedAt"), m_catalog->fetchedAt}};
}

QVariantMap PurchaseCenterModel::selectionByTabValue() const
{
    QVariantMap map;
    // Tabs become their raw strings because QVariantMap takes only string keys; toVariant() for
    // products gives the tab as an int instead.
    for (auto it = m_selectionByTab.begin(); it != m_selectionByTab.end(); ++it)
        map.insert(czk::toRaw(it.key()), it.value());
    return map;
}

QVariant PurchaseCenterModel::selectedBankValue() const
{
    if (!m_selectedBank)
        return {};
    return QVariantMap{{QStringLiteral("name"), m_selectedBank->name}, {QStringLiteral("logo"), m_selectedBank->logo}};
}

QVariant PurchaseCenterModel::targetValue() const
{
    return target() ? QVariant(toVariant(*target())) : QVariant();
}

QVariantMap PurchaseCenterModel::targetStateValue() const
{
    // Indexed like the poll state's names: value 1 gives "idle" and value 3 gives "ok", so the
    // order has to match the enum.
    static const char *const names[] = {"failed", "idle", "checking", "ok"};
    return {{QStringLiteral("kind"), QString::fromLatin1(names[int(targetState().kind)])},
            {QStringLiteral("message"), targetState().message}};
}

QVariantList PurchaseCenterModel::couponsValue() const
{
    QVariantList list;
    for (const czk::Coupon &coupon : m_coupons)
        list.append(toVariant(coupon));
    return list;
}

QVariant PurchaseCenterModel::selectedCouponValue() const
{
    return m_selectedCoupon ? QVariant(toVariant(*m_selectedCoupon)) : QVariant();
}

QVariant PurchaseCenterModel::discountValue() const
{
    if (!m_discount)
        return {};
    return QVariantMap{{QStringLiteral("payMoney"), money(m_discount->payMoney)},
                       {QStringLiteral("cashMoney"), money(m_discount->cashMoney)},
                       {QStringLiteral("cashMoneyPZV"), money(m_discount->cashMoneyPZV)}};
}

// A fetched balance of 0 is a valid QVariant holding 0, while an invalid one means that no balance
// has arrived.
QVariant PurchaseCenterModel::korrinBalanceValue() const
{
    return m_korrinBalance ? QVariant(*m_korrinBalance) : QVariant();
}

QVariant PurchaseCenterModel::walletBalanceValue() const
{
    if (!m_walletBalance)
        return {};
    return QVariantMap{{QStringLiteral("canWithdraw"), money(m_walletBalance->canWithdraw)},
                       {QStringLiteral("total"), money(m_walletBalance->total)}};
}

// Carries the raw status next to the answer of isSigned(), so views need not interpret the status
// themselves.
QVariant PurchaseCenterModel::renewalInfoValue() const
{
    if (!m_renewalInfo)
        return {};
    return QVariantMap{{QStringLiteral("renewalStatus"), m_renewalInfo->renewalStatus},
                       {QStringLiteral("signed"), m_renewalInfo->isSigned()}};
}

QVariant PurchaseCenterModel::giveSpaceInfoValue() const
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

// ---- the payment part's

bool PurchaseCenterModel::isSubmitting() const { return m_payment->isSubmitting(); }
// This accessor and its neighbours read straight from m_payment, which the constructor creates,
// and keep no copy in the model. State returned by reference should be copied by a caller that
// needs it for longer.
const std::optional<PurchaseCenterModel::KeyPromptKind> &PurchaseCenterModel::keyPrompt() const
{
    return m_payment->keyPrompt();
}
// No error and an empty error look the same here, since both give an empty string.
QString PurchaseCenterModel::keyPromptError() const { return m_payment->keyPromptError().value_or(QString()); }
bool PurchaseCenterModel::keyVerifying() const { return m_payment->keyVerifying(); }
const std::optional<czk::PreOrder> &PurchaseCenterModel::preOrder() const { return m_payment->preOrder(); }
const std::optional<czk::CashierSurface> &PurchaseCenterModel::cashier() const { return m_payment->cashier(); }
const czk::OrderPollState &PurchaseCenterModel::pollState() const { return m_payment->pollState(); }
const QImage &PurchaseCenterModel::qrImage() const { return m_payment->qrImage(); }
int PurchaseCenterModel::qrSecondsLeft() const { return m_payment->qrSecondsLeft(); }
bool PurchaseCenterModel::qrRefreshing() const { return m_payment->qrRefreshing(); }
bool PurchaseCenterModel::qrScanned() const { return m_payment->qrScanned(); }
int PurchaseCenterModel::payNetworkFailures() const { return m_payment->payNetworkFailures(); }
bool PurchaseCenterModel::renewalAlreadySigned() const { return m_payment->renewalAlreadySigned(); }
bool PurchaseCenterModel::pollChecking() const { return m_payment->pollChecking(); }
const std::optional<QDateTime> &PurchaseCenterModel::paidAt() const { return m_payment->paidAt(); }
czk::OrderPoller *PurchaseCenterModel::poller() const { return m_payment->poller(); }
CashierWindow *PurchaseCenterModel::cashierWindow() const { return m_payment->cashierWindow(); }

bool PurchaseCenterModel::canPay() const { return m_payment->canPay(); }
void PurchaseCenterModel::confirmPayment() { m_payment->confirmPayment(); }
void PurchaseCenterModel::submitSecurityKey(const QString &key) { m_payment->submitSecurityKey(key); }
void PurchaseCenterModel::cancelKeyPrompt() { m_payment->cancelKeyPrompt(); }
// Not a coroutine itself: it hands the payment part's task to the caller, who awaits that one
// directly.
QCoro::Task<std::optional<QString>> PurchaseCenterModel::promptKey(KeyPromptKind kind)
{
    return m_payment->promptKey(kind);
}
void PurchaseCenterModel::resetPayment() { m_payment->resetPayment(); }
void PurchaseCenterModel::openKeySettings() { m_payment->openKeySettings(); }
// The key helpers are called on the class and not through m_payment, so they depend on no payment
// in progress.
bool PurchaseCenterModel::isSixDigitKey(const QString &key) { return PurchasePayment::isSixDigitKey(key); }
QString PurchaseCenterModel::keyValue(const QString &key) { return PurchasePayment::keyValue(key); }
QString PurchaseCenterModel::keyDigits(const QString &text) { return PurchasePayment::keyDigits(text); }
QUrl PurchaseCenterModel::keySettingsURL() { return PurchasePayment::keySettingsURL(); }
// Called by the notification observer set up in the constructor, with the event and product taken
// from the push.
void PurchaseCenterModel::handlePaymentPush(const QString &event, const QString &productId)
{
    m_payment->handlePaymentPush(event, productId);
}
void PurchaseCenterModel::refreshQRCode() { m_payment->refreshQRCode(); }
void PurchaseCenterModel::reopenCashierWindow() { m_payment->reopenCashierWindow(); }
void PurchaseCenterModel::dismissPayment() { m_payment->dismissPayment(); }
void PurchaseCenterModel::checkPaymentNow() { m_payment->checkPaymentNow(); }
QCoro::Task<void> PurchaseCenterModel::refreshAfterPurchase() { return m_payment->refreshAfterPurchase(); }
QString PurchaseCenterModel::paymentStatusText() const { return m_payment->paymentStatusText(); }
// Stays optional, so a caller can tell a missing order number from an empty one.
std::optional<QString> PurchaseCenterModel::orderNumberText() const { return m_payment->orderNumberText(); }

} // namespace quorvel
