/*
 * Turns the purchase model and the account state into ready-made texts, lists and flags for the
 * views, and passes the views' clicks back to the model. Nothing is cached: each getter reads its
 * sources anew, and one shared change signal, wired up in the constructor, tells the views to read
 * again. The model is held weakly, so each public getter or action that uses it first checks that
 * it still exists and otherwise falls back to a neutral value or does nothing. Cards are built per
 * group, because their height depends on the whole group.
 */
#include "Quorvel/purchase/PurchaseCenterPage.h"

#include "CoreZarnKit/purchase/PaymentModels.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/membership/AccountState.h"
#include "Quorvel/purchase/PurchaseCenterModel.h"
#include "Quorvel/purchase/PurchasePayment.h"
#include "Quorvel/ui/UiLanguage.h"

#include <QMetaMethod>
#include <algorithm>
#include <QMetaProperty>

namespace quorvel {

using czk::AppLanguageBundle;
using czk::Money;
using czk::PurchaseProduct;
using czk::PurchaseTab;

namespace {

// Both heights are chosen in card(); the taller one leaves room for the footer line.
constexpr double kCardHeight = 180;
constexpr double kCardHeightWithFooter = 220;

// Every published field of `source` announces `changed` of `target`.
void relayAll(QObject *source, QObject *target)
{
    // Looked up as a meta-method because the source's signals are known only at run time, and
    // connect() needs both ends in the same form.
    const QMetaMethod changed = QMetaMethod::fromSignal(&PurchaseCenterPage::changed);
    const QMetaObject *meta = source->metaObject();
    // Starting at propertyOffset() leaves out properties inherited from base classes, so only
    // those declared by the source's own class are relayed.
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        // Constant properties have no notify signal and are skipped. Several properties may share
        // one signal, as the four key prompt properties share keyPromptChanged; the unique
        // connection then keeps a single link, so one emission is announced once and not four
        // times.
        if (property.hasNotifySignal())
            QObject::connect(source, property.notifySignal(), target, changed, Qt::UniqueConnection);
    }
}

} // namespace

// The model may go away before the page, as it is held by a QPointer, but the account is kept as a
// plain reference and must outlive the page. The sheet is a child of the page and is deleted with
// it.
PurchaseCenterPage::PurchaseCenterPage(PurchaseCenterModel &model, AccountState &account, QObject *parent)
    : QObject(parent), m_model(&model), m_account(account), m_sheet(new PurchaseSheetPage(model, this))
{
    relayAll(&model, this);
    relayAll(&model.payment(), this);
    connect(&account, &AccountState::userInfoChanged, this, &PurchaseCenterPage::changed);
    connect(&account, &AccountState::spaceInfoChanged, this, &PurchaseCenterPage::changed);
    // Texts are localized while they are read, so a language change needs no more than this
    // announcement to refresh them.
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, &PurchaseCenterPage::changed);
}

// Gives the title as written here, without passing it through the language bundle. A value outside
// the enumeration yields an empty string.
QString PurchaseCenterPage::tabTitle(PurchaseTab tab)
{
    switch (tab) {
    case PurchaseTab::vip:
        return QStringLiteral("VIP服务");
    case PurchaseTab::space:
        return QStringLiteral("空间扩容");
    case PurchaseTab::odq:
        return QStringLiteral("云下载配额");
    case PurchaseTab::nld:
        return QStringLiteral("免登录下载");
    case PurchaseTab::korrin:
        return QStringLiteral("Korrin充值");
    }
    return {};
}

// The sale state is decided first. On sale, a web address wins over the product's own text; off
// sale, the status text wins over the general notice. An on-sale product with neither address nor
// text has no footer, which cards() uses to pick the height.
QString PurchaseCenterPage::footerText(const PurchaseProduct &product)
{
    if (product.onlineStatus.isOnSale()) {
        if (product.externalBuyURL)
            return AppLanguageBundle::localized(QStringLiteral("请前往网页购买"));
        return product.privText.value_or(QString());
    }
    if (product.onlineStatus.text)
        return *product.onlineStatus.text;
    return AppLanguageBundle::localized(QStringLiteral("调整中，暂不出售"));
}

bool PurchaseCenterPage::isBuyableOnCard(const PurchaseProduct &product)
{
    return product.onlineStatus.isOnSale() && !product.externalBuyURL;
}

QVariantList PurchaseCenterPage::tabs() const
{
    QVariantList list;
    for (PurchaseTab tab : czk::kAllPurchaseTabs) {
        // The number under "tab" is what selectTab() expects back, while "anchor" carries the raw
        // name. Without a model no tab is marked as selected.
        list.append(QVariantMap{{QStringLiteral("tab"), int(tab)},
                                {QStringLiteral("title"), tabTitle(tab)},
                                {QStringLiteral("anchor"), czk::toRaw(tab)},
                                {QStringLiteral("selected"), m_model && m_model->activeTab() == tab}});
    }
    return list;
}

int PurchaseCenterPage::activeTab() const
{
    return m_model ? int(m_model->activeTab()) : 0;
}

bool PurchaseCenterPage::isKorrinTab() const
{
    return m_model && m_model->activeTab() == PurchaseTab::korrin;
}

bool PurchaseCenterPage::isVipTab() const
{
    return m_model && m_model->activeTab() == PurchaseTab::vip;
}

PurchaseTabTheme PurchaseCenterPage::theme() const
{
    // The VIP theme is the fallback, so the views have colours to draw with even when the model is
    // gone.
    return PurchaseTabTheme::theme(m_model ? m_model->activeTab() : PurchaseTab::vip);
}

// ---- account strip

bool PurchaseCenterPage::showsAccount() const
{
    return m_account.userInfo().has_value();
}

QUrl PurchaseCenterPage::avatarURL() const
{
    const auto &user = m_account.userInfo();
    // The address is optional inside an optional user; if either is absent the view gets an empty
    // URL.
    return user && user->avatarURL ? *user->avatarURL : QUrl();
}

QString PurchaseCenterPage::badgeName() const
{
    return m_model ? m_model->vipBadgeName().value_or(QString()) : QString();
}

QString PurchaseCenterPage::vipText() const
{
    const auto &user = m_account.userInfo();
    // The same default name covers both a missing user and a user without a display name, and it
    // is localized like a real one.
    const QString name = user ? user->vipDisplayName().value_or(QStringLiteral("原石用户")) : QStringLiteral("原石用户");
    return AppLanguageBundle::localized(name);
}

QString PurchaseCenterPage::validityText() const
{
    return m_model ? m_model->vipValidityText().value_or(QString()) : QString();
}

QString PurchaseCenterPage::usageText() const
{
    const auto &space = m_account.spaceInfo();
    if (!space)
        return {};
    // With 3 GB used of 10 GB the untranslated pattern reads "3 GB / 10 GB"; both parts arrive
    // already formatted.
    return AppLanguageBundle::localizedFormat(QStringLiteral("%@ / %@"), space->usedFormatted, space->totalFormatted);
}

// ---- catalog area and cards

QString PurchaseCenterPage::catalogState() const
{
    // The order matters: a loaded catalog wins over loading and error, so a reload or a failed
    // reload leaves the cards on screen. The last return covers the idle state, with no catalog,
    // no loading and no error; hasCatalog() tells it from a filled page.
    if (!m_model || m_model->catalog())
        return QStringLiteral("page");
    if (m_model->isLoadingCatalog())
        return QStringLiteral("loading");
    if (m_model->catalogError())
        return QStringLiteral("error");
    return QStringLiteral("page");
}

QString PurchaseCenterPage::catalogError() const
{
    return m_model ? m_model->catalogErrorText() : QString();
}

bool PurchaseCenterPage::hasCatalog() const
{
    return m_model && m_model->catalog().has_value();
}

// Uses the model without a check, so callers must have made sure it exists, as regularCards() and
// offerCards() do.
QVariantMap PurchaseCenterPage::card(const PurchaseProduct &product, bool isPromo, bool groupHasFooter) const
{
    const auto selected = m_model->selectedProduct();
    const QString footer = footerText(product);
    // An empty badge text counts as no badge. For the guide, by contrast, "hasGuide" lets the view
    // tell an absent text from an empty one, since "guide" is empty in both cases.
    const bool hasBadge = product.badge && !product.badge->isEmpty();
    QString original;
    if (product.originalPriceCNY)
        original = AppLanguageBundle::localizedFormat(QStringLiteral("原价%@元"), czk::formatYuanWan(*product.originalPriceCNY));
    return {
        {QStringLiteral("id"), product.id},
        {QStringLiteral("name"), product.name},
        {QStringLiteral("price"), czk::formatYuanWan(product.priceCNY)},
        {QStringLiteral("originalPrice"), original},
        {QStringLiteral("badge"), hasBadge ? *product.badge : QString()},
        {QStringLiteral("guide"), product.miniBottomGuide.value_or(QString())},
        {QStringLiteral("hasGuide"), product.miniBottomGuide.has_value()},
        {QStringLiteral("footer"), footer},
        {QStringLiteral("buyable"), isBuyableOnCard(product)},
        {QStringLiteral("selected"), selected && selected->id == product.id},
        {QStringLiteral("promo"), isPromo},
        {QStringLiteral("height"), !footer.isEmpty() || groupHasFooter ? kCardHeightWithFooter : kCardHeight},
    };
}

QVariantList PurchaseCenterPage::cards(const QList<PurchaseProduct> &products, bool isPromo) const
{
    // One footer in the group makes all its cards tall, so that they line up. With three products
    // of which one is off sale and shows the notice, all three get 220; with no footer at all they
    // get 180. The two groups are measured separately.
    const bool groupHasFooter =
        std::any_of(products.begin(), products.end(), [](const PurchaseProduct &p) { return !footerText(p).isEmpty(); });
    QVariantList list;
    for (const PurchaseProduct &product : products)
        list.append(card(product, isPromo, groupHasFooter));
    return list;
}

QVariantList PurchaseCenterPage::regularCards() const
{
    if (!m_model || !m_model->catalog())
        return {};
    return cards(m_model->catalog()->regularProducts(m_model->activeTab()), false);
}

QVariantList PurchaseCenterPage::offerCards() const
{
    if (!m_model || !m_model->catalog())
        return {};
    return cards(m_model->catalog()->limitedTimeSaleProducts(m_model->activeTab()), true);
}

// ---- checkout bar

bool PurchaseCenterPage::hasSelection() const
{
    return m_model && m_model->selectedProduct().has_value();
}

QString PurchaseCenterPage::productName() const
{
    const auto product = m_model ? m_model->selectedProduct() : std::nullopt;
    return product ? product->name : QString();
}

bool PurchaseCenterPage::hasPrivText() const
{
    const auto product = m_model ? m_model->selectedProduct() : std::nullopt;
    return product && product->privText.has_value();
}

QString PurchaseCenterPage::privText() const
{
    const auto product = m_model ? m_model->selectedProduct() : std::nullopt;
    return product ? product->privText.value_or(QString()) : QString();
}

QStringList PurchaseCenterPage::guideItems() const
{
    // The Korrin tab shows fixed selling points instead of those of a product. The rate named
    // here, 100 for 1 yuan, must agree with the division in korrinPriceText().
    if (isKorrinTab()) {
        return {AppLanguageBundle::localized(QStringLiteral("长期可用")),
                AppLanguageBundle::localized(QStringLiteral("1元=100Korrin")),
                AppLanguageBundle::localized(QStringLiteral("无限购买"))};
    }
    const auto product = m_model ? m_model->selectedProduct() : std::nullopt;
    return product ? product->bottomGuideItems : QStringList();
}

QStringList PurchaseCenterPage::giftTags() const
{
    if (isKorrinTab())
        return {};
    const auto product = m_model ? m_model->selectedProduct() : std::nullopt;
    return product ? product->giftTags : QStringList();
}

QString PurchaseCenterPage::priceText() const
{
    return m_model ? czk::formatYuanWan(m_model->totalPrice()) : QString();
}

QString PurchaseCenterPage::originalPriceText() const
{
    const auto original = m_model ? m_model->originalTotalPrice() : std::nullopt;
    if (!original)
        return {};
    return AppLanguageBundle::localizedFormat(QStringLiteral("原价%@元"), czk::formatYuanWan(*original));
}

QString PurchaseCenterPage::savingText() const
{
    const auto original = m_model ? m_model->originalTotalPrice() : std::nullopt;
    if (!original)
        return {};
    const Money total = m_model->totalPrice();
    // A saving is shown only when the total is strictly lower. An original of 30 and a total of 25
    // give a saving of 5; equal prices give no text rather than a saving of 0.
    if (!(total < *original))
        return {};
    return AppLanguageBundle::localizedFormat(QStringLiteral("立省%@元"), czk::formatYuanWan(*original - total));
}

int PurchaseCenterPage::count() const
{
    return m_model ? m_model->count() : 1;
}

int PurchaseCenterPage::stepperMax() const
{
    const auto product = m_model ? m_model->selectedProduct() : std::nullopt;
    // Without a selected product the maximum is 0, whereas count() falls back to 1.
    return product ? product->maxPurchaseCount() : 0;
}

QVariantList PurchaseCenterPage::quickCounts() const
{
    QVariantList counts;
    const auto product = m_model ? m_model->selectedProduct() : std::nullopt;
    // Just one product, known by its id, offers the quick amounts; for others the list stays
    // empty.
    if (product && product->id == PurchaseProduct::stackableProductID) {
        for (int n : PurchaseProduct::stackableQuickCounts)
            counts.append(n);
    }
    return counts;
}

QString PurchaseCenterPage::korrinAmountText() const
{
    // The cast gives the argument the 64-bit width that %lld names in the format.
    return AppLanguageBundle::localizedFormat(QStringLiteral("Korrin %lld 个"), qint64(m_model ? m_model->korrinAmount() : 0));
}

QString PurchaseCenterPage::korrinPriceText() const
{
    if (!m_model)
        return {};
    // 100 Korrin cost 1 yuan, so 250 come to 2.5 yuan. The quotient is dereferenced without a
    // check, which rests on the divisor being the constant 100 and never zero.
    return czk::formatYuan(*Money::fromInt(m_model->korrinAmount()).dividedBy(Money::fromInt(100)));
}

QString PurchaseCenterPage::korrinBalanceText() const
{
    if (!m_model || !m_model->korrinBalance())
        return {};
    return AppLanguageBundle::localizedFormat(QStringLiteral("当前Korrin余额：%lld 个"), *m_model->korrinBalance());
}

QString PurchaseCenterPage::payTitle() const
{
    return AppLanguageBundle::localizedFormat(QStringLiteral("立即支付¥%@"),
                                              czk::formatYuanFixed2(m_model ? m_model->totalPrice() : Money()));
}

bool PurchaseCenterPage::payBlocked() const
{
    // Blocks the bar for a selection error or a catalog still loading. The accepted agreement and
    // a running submission are not looked at here; canPay() tests them when the checkout is
    // confirmed.
    return !m_model || m_model->selectionError() || m_model->isLoadingCatalog();
}

QString PurchaseCenterPage::messageText() const
{
    if (!m_model)
        return {};
    // An error hides the gift hint. messageIsError() tests the same error, so the text and its
    // styling stay in step.
    if (const auto error = m_model->selectionError())
        return *error;
    return m_model->giftOnlyHint().value_or(QString());
}

bool PurchaseCenterPage::messageIsError() const
{
    return m_model && m_model->selectionError().has_value();
}

QString PurchaseCenterPage::agreementTitle() const
{
    return m_model ? m_model->agreementTitle() : QString();
}

QString PurchaseCenterPage::floatingPayTitle() const
{
    if (!m_model)
        return {};
    const auto error = m_model->selectionError();
    const auto product = m_model->selectedProduct();
    // The error takes the place of the pay title only when the chosen product is off sale. Other
    // selection errors leave the price visible here and appear through messageText().
    if (error && product && !product->onlineStatus.isOnSale())
        return *error;
    return payTitle();
}

// ---- actions

void PurchaseCenterPage::selectTab(int tab)
{
    // The range check guards the cast below, because the number comes from the view. It relies on
    // the tab values running from 0 without gaps, up to one less than the size of the tab list.
    if (m_model && tab >= 0 && tab < int(czk::kAllPurchaseTabs.size()))
        m_model->selectTab(PurchaseTab(tab));
}

void PurchaseCenterPage::selectProduct(const QString &id)
{
    if (!m_model || !m_model->catalog())
        return;
    // Searches the active tab only, so a click on a card of a tab that has since been left selects
    // nothing.
    for (const PurchaseProduct &product : m_model->catalog()->products(m_model->activeTab())) {
        if (product.id == id) {
            m_model->selectProduct(product);
            return;
        }
    }
}

void PurchaseCenterPage::setCount(int count)
{
    if (m_model)
        m_model->setCount(count);
}

void PurchaseCenterPage::pay()
{
    if (m_model)
        m_model->beginCheckout();
}

void PurchaseCenterPage::retry()
{
    if (m_model)
        m_model->loadCatalog(true);
}

void PurchaseCenterPage::openCart()
{
    if (m_model)
        m_model->openCart();
}

void PurchaseCenterPage::openAgreement()
{
    if (m_model)
        m_model->openAgreement();
}

void PurchaseCenterPage::dismissSheet()
{
    if (!m_model)
        return;
    // What ending the sheet means depends on how far the checkout has come: before paying, the
    // confirmation is cancelled; from paying onwards the payment is dismissed. While browsing
    // there is no checkout to end.
    switch (m_model->phase().kind) {
    case PurchaseCenterModel::Phase::browsing:
        return;
    case PurchaseCenterModel::Phase::confirming:
        m_model->cancelConfirm();
        return;
    case PurchaseCenterModel::Phase::paying:
    case PurchaseCenterModel::Phase::paid:
    case PurchaseCenterModel::Phase::failed:
        m_model->dismissPayment();
        return;
    }
}

} // namespace quorvel
