/*
 * Keeps the payment method of the checkout and fits it to the open tab and the selected product.
 * Choosing an option or a bank builds a czk::PaymentMethod, which setMethod() stores and signals
 * only when it differs. ensureAllowed() goes the other way, from the stored method to its option,
 * and replaces one that options() does not offer. The catalogue is read anew at each call, so
 * ensureAllowed() has to be called after the tab or product changes.
 */
#include "Quorvel/features/purchase/PurchasePaymentMethod.h"

#include "Quorvel/foundation/ui/SetIfChanged.h"

namespace quorvel {

PurchasePaymentMethod::PurchasePaymentMethod(PurchaseCenterModel &center) : QObject(&center), m_center(center) {}

// The order matters: ensureAllowed() falls back to the first entry. Korrin is offered only for
// products without auto-renewal.
QList<PurchasePaymentMethod::Option> PurchasePaymentMethod::options() const
{
    using O = Option;
    if (m_center.catalogue().activeTab() == czk::PurchaseTab::korrin)
        return {O::wechat, O::alipay};
    const auto product = m_center.catalogue().selectedProduct();
    if (!product)
        return {};
    if (product->isAutoRenew())
        return {O::wechat, O::alipay};
    return {O::wechat, O::alipay, O::korrin};
}

void PurchasePaymentMethod::selectOption(Option option)
{
    switch (option) {
    case Option::wechat:
        return setMethod(czk::PaymentMethod::wechatQR());
    case Option::alipay:
        return setMethod(czk::PaymentMethod::alipay());
    case Option::korrin:
        return setMethod(czk::PaymentMethod::korrin());
    case Option::bank: {
        std::optional<czk::Bank> bank = m_selectedBank;
        // Without an earlier choice the first bank of the current kind is taken; if there is none,
        // the method gets an empty code.
        if (!bank) {
            const QList<czk::Bank> banks = czk::BankCatalog::banks(m_bankKind);
            if (!banks.isEmpty())
                bank = banks.first();
        }
        setSelectedBank(bank);
        const QString code = bank ? bank->code(m_bankKind).value_or(QString()) : QString();
        return setMethod(czk::PaymentMethod::bank(code, m_bankKind));
    }
    }
}

void PurchasePaymentMethod::selectBank(const czk::Bank &bank, czk::BankKind kind)
{
    if (setIfChanged(m_bankKind, kind))
        emit bankKindChanged();
    setSelectedBank(bank);
    setMethod(czk::PaymentMethod::bank(bank.code(kind).value_or(QString()), kind));
}

void PurchasePaymentMethod::ensureAllowed()
{
    using K = czk::PaymentMethod::Kind;
    Option own = Option::wechat;
    switch (m_method.kind) {
    case K::wechatQR:
    case K::balanceFull:
        own = Option::wechat;
        break;
    case K::alipay:
        own = Option::alipay;
        break;
    case K::korrin:
        own = Option::korrin;
        break;
    case K::bank:
        own = Option::bank;
        break;
    }
    const QList<Option> offered = options();
    // balanceFull has no option of its own, so it is always replaced. Example: with Korrin chosen,
    // moving to an auto-renew product offers WeChat and Alipay, and WeChat is selected.
    if (m_method.kind != K::balanceFull && offered.contains(own))
        return;
    selectOption(offered.isEmpty() ? Option::wechat : offered.first());
}

QVariantMap PurchasePaymentMethod::methodValue() const
{
    return PurchaseCenterModel::toVariant(m_method);
}

QVariant PurchasePaymentMethod::selectedBankValue() const
{
    if (!m_selectedBank)
        return {};
    return QVariantMap{{QStringLiteral("name"), m_selectedBank->name}, {QStringLiteral("logo"), m_selectedBank->logo}};
}

void PurchasePaymentMethod::setMethod(czk::PaymentMethod value)
{
    if (m_method == value)
        return;
    m_method = std::move(value);
    emit methodChanged();
}

void PurchasePaymentMethod::setSelectedBank(std::optional<czk::Bank> bank)
{
    if (setIfChanged(m_selectedBank, std::move(bank)))
        emit selectedBankChanged();
}

} // namespace quorvel
