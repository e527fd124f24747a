/*
 * Turns the purchase centre model's state into the texts, flags and lists that the checkout views
 * bind to, and passes their actions back to it. Nothing is stored besides a weak pointer to the
 * model: each getter asks the model or one of its parts afresh and formats the answer. Once the
 * model is gone the getters give neutral values and the actions do nothing. No method here emits
 * `changed`, so bindings are read again only when it is emitted from outside.
 */
#include "Quorvel/features/purchase/PurchaseCenterCheckoutBar.h"

#include "CoreZarnKit/purchase/PaymentModels.h"
#include "CoreZarnKit/purchase/PurchaseCatalog.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/features/purchase/PurchaseCenterModel.h"

namespace quorvel {

using czk::AppLanguageBundle;
using czk::Money;
using czk::PurchaseProduct;
using czk::PurchaseTab;

// The model comes by reference, so it must exist here; the QPointer turns null by itself if the
// model is destroyed first.
PurchaseCenterCheckoutBar::PurchaseCenterCheckoutBar(PurchaseCenterModel &model, QObject *parent)
    : QObject(parent), m_model(&model)
{
}

bool PurchaseCenterCheckoutBar::isKorrinTab() const
{
    return m_model && m_model->catalogue().activeTab() == PurchaseTab::korrin;
}

bool PurchaseCenterCheckoutBar::hasSelection() const
{
    return m_model && m_model->catalogue().selectedProduct().has_value();
}

QString PurchaseCenterCheckoutBar::productName() const
{
    const auto product = m_model ? m_model->catalogue().selectedProduct() : std::nullopt;
    return product ? product->name : QString();
}

// Tells a missing text from a present but empty one, which `privText` returns alike as an empty
// string.
bool PurchaseCenterCheckoutBar::hasPrivText() const
{
    const auto product = m_model ? m_model->catalogue().selectedProduct() : std::nullopt;
    return product && product->privText.has_value();
}

QString PurchaseCenterCheckoutBar::privText() const
{
    const auto product = m_model ? m_model->catalogue().selectedProduct() : std::nullopt;
    return product ? product->privText.value_or(QString()) : QString();
}

QStringList PurchaseCenterCheckoutBar::guideItems() const
{
    // The currency tab has fixed guides, so the tab is checked before the selection and they show
    // even with no product chosen.
    if (isKorrinTab()) {
        return {AppLanguageBundle::localized(QStringLiteral("长期可用")),
                AppLanguageBundle::localized(QStringLiteral("1元=100Korrin")),
                AppLanguageBundle::localized(QStringLiteral("无限购买"))};
    }
    const auto product = m_model ? m_model->catalogue().selectedProduct() : std::nullopt;
    return product ? product->bottomGuideItems : QStringList();
}

QStringList PurchaseCenterCheckoutBar::giftTags() const
{
    // Checked first, so a product that is still selected brings no gift tags onto the currency
    // tab.
    if (isKorrinTab())
        return {};
    const auto product = m_model ? m_model->catalogue().selectedProduct() : std::nullopt;
    return product ? product->giftTags : QStringList();
}

QString PurchaseCenterCheckoutBar::priceText() const
{
    return m_model ? czk::formatYuanWan(m_model->totalPrice()) : QString();
}

QString PurchaseCenterCheckoutBar::originalPriceText() const
{
    const auto original = m_model ? m_model->originalTotalPrice() : std::nullopt;
    if (!original)
        return {};
    return AppLanguageBundle::localizedFormat(QStringLiteral("原价%@元"), czk::formatYuanWan(*original));
}

QString PurchaseCenterCheckoutBar::savingText() const
{
    const auto original = m_model ? m_model->originalTotalPrice() : std::nullopt;
    if (!original)
        return {};
    const Money total = m_model->totalPrice();
    // A saving shows only when the total is strictly lower: 30 against 25 gives a saving of 5,
    // while equal prices give an empty text.
    if (!(total < *original))
        return {};
    return AppLanguageBundle::localizedFormat(QStringLiteral("立省%@元"), czk::formatYuanWan(*original - total));
}

int PurchaseCenterCheckoutBar::count() const
{
    return m_model ? m_model->catalogue().count() : 1;
}

int PurchaseCenterCheckoutBar::stepperMax() const
{
    // Without a selection the maximum is 0, although `count` falls back to 1 only when there is no
    // model.
    const auto product = m_model ? m_model->catalogue().selectedProduct() : std::nullopt;
    return product ? product->maxPurchaseCount() : 0;
}

QVariantList PurchaseCenterCheckoutBar::quickCounts() const
{
    QVariantList counts;
    const auto product = m_model ? m_model->catalogue().selectedProduct() : std::nullopt;
    // Shortcuts exist for one product id alone; any other selection, or none, leaves the list
    // empty.
    if (product && product->id == PurchaseProduct::stackableProductID) {
        for (int n : PurchaseProduct::stackableQuickCounts)
            counts.append(n);
    }
    return counts;
}

QString PurchaseCenterCheckoutBar::korrinAmountText() const
{
    // The cast matches the 64-bit `%lld` placeholder, as the amount is an int.
    return AppLanguageBundle::localizedFormat(QStringLiteral("Korrin %lld 个"), qint64(m_model ? m_model->korrinAmount() : 0));
}

QString PurchaseCenterCheckoutBar::korrinPriceText() const
{
    if (!m_model)
        return {};
    // 100 Korrin cost 1 yuan, so an amount of 500 gives 5. The division yields an optional, read
    // directly because the divisor is the constant 100.
    return czk::formatYuan(*Money::fromInt(m_model->korrinAmount()).dividedBy(Money::fromInt(100)));
}

QString PurchaseCenterCheckoutBar::korrinBalanceText() const
{
    // Tests whether a balance is known, not its size: a balance of 0 is still shown.
    if (!m_model || !m_model->membership().korrinBalance())
        return {};
    return AppLanguageBundle::localizedFormat(QStringLiteral("当前Korrin余额：%lld 个"),
                                              *m_model->membership().korrinBalance());
}

QString PurchaseCenterCheckoutBar::payTitle() const
{
    return AppLanguageBundle::localizedFormat(QStringLiteral("立即支付¥%@"),
                                              czk::formatYuanFixed2(m_model ? m_model->totalPrice() : Money()));
}

bool PurchaseCenterCheckoutBar::payBlocked() const
{
    return !m_model || m_model->selectionError() || m_model->catalogue().isLoading();
}

QString PurchaseCenterCheckoutBar::messageText() const
{
    if (!m_model)
        return {};
    // An error takes precedence over the gift hint. `messageIsError` asks the same
    // `selectionError`, so the text and its styling agree.
    if (const auto error = m_model->selectionError())
        return *error;
    return m_model->giftOnlyHint().value_or(QString());
}

bool PurchaseCenterCheckoutBar::messageIsError() const
{
    return m_model && m_model->selectionError().has_value();
}

QString PurchaseCenterCheckoutBar::agreementTitle() const
{
    return m_model ? m_model->agreements().agreementTitle() : QString();
}

QString PurchaseCenterCheckoutBar::floatingPayTitle() const
{
    if (!m_model)
        return {};
    const auto error = m_model->selectionError();
    const auto product = m_model->catalogue().selectedProduct();
    // Only a product that is off sale replaces the button's title with the error. Any other
    // selection error keeps the price title here and reaches the views through `messageText`.
    if (error && product && !product->onlineStatus.isOnSale())
        return *error;
    return payTitle();
}

void PurchaseCenterCheckoutBar::setCount(int count)
{
    if (m_model)
        m_model->catalogue().setCount(count);
}

void PurchaseCenterCheckoutBar::pay()
{
    if (m_model)
        m_model->beginCheckout();
}

void PurchaseCenterCheckoutBar::openCart()
{
    if (m_model)
        m_model->agreements().openCart();
}

void PurchaseCenterCheckoutBar::openAgreement()
{
    if (m_model)
        m_model->agreements().openAgreement();
}

} // namespace quorvel
