/*
 * Turns the model's payment method into lists that QML can draw, and turns clicks on those lists
 * back into model calls. Options travel as the enum's integer value and banks as an index into the
 * catalogue's list for the current kind, so reading and choosing must use the same order. No
 * choice is kept here: a click changes the model, and the lists are read again when the page
 * signals a change.
 */
#include "Quorvel/features/purchase/PurchaseSheetMethod.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/features/purchase/PurchaseSheetPage.h"
#include "Quorvel/features/purchase/PurchaseTabTheme.h"
#include "Quorvel/features/purchase/PurchasePaymentMethod.h"
#include "Quorvel/foundation/ui/LocalizedKey.h"

namespace quorvel {

using Option = PurchaseCenterModel::PaymentMethodOption;

PurchaseSheetMethod::PurchaseSheetMethod(PurchaseCenterModel &model, PurchaseSheetPage &page)
    : QObject(&page), m_model(&model)
{
    connect(&page, &PurchaseSheetPage::changed, this, &PurchaseSheetMethod::changed);
}

// Maps the full set of methods to the tiles on offer. A payment wholly from the balance has no
// tile of its own and marks WeChat as chosen, as the QR method does. Leaving out a default lets
// the compiler warn when a new kind is not handled.
Option PurchaseSheetMethod::chosenOption(const czk::PaymentMethod &method)
{
    using K = czk::PaymentMethod::Kind;
    switch (method.kind) {
    case K::alipay:
        return Option::alipay;
    case K::korrin:
        return Option::korrin;
    case K::bank:
        return Option::bank;
    case K::wechatQR:
    case K::balanceFull:
        break;
    }
    return Option::wechat;
}

czk::Bank PurchaseSheetMethod::bankForKind(czk::BankKind kind, const std::optional<czk::Bank> &current)
{
    const QList<czk::Bank> banks = czk::BankCatalog::banks(kind);
    if (!banks.isEmpty())
        return banks.first();
    // The last fallback takes the first entry of the whole table, so the table must not be empty.
    return current ? *current : czk::BankCatalog::all().first();
}

QVariantList PurchaseSheetMethod::paymentOptions() const
{
    QVariantList list;
    if (!m_model)
        return list;
    const Option chosen = chosenOption(m_model->paymentMethod().method());
    for (Option option : m_model->paymentMethod().options()) {
        // Both arrays are indexed by the option's enum value, not by its place in the list, so
        // they must follow the enum's order. A new option needs an entry in each, or the read runs
        // past the end.
        static const char *const titles[] = {"微信支付", "支付宝", "银行卡", "Korrin"};
        static const char *const icons[] = {"pay_wechat_pay", "pay_alipay", "pay_other_banks", "pay_korrin"};
        list.append(QVariantMap{{QStringLiteral("option"), int(option)},
                                {QStringLiteral("title"), localized(titles[int(option)])},
                                {QStringLiteral("icon"), QString::fromLatin1(icons[int(option)])},
                                {QStringLiteral("chosen"), option == chosen}});
    }
    return list;
}

bool PurchaseSheetMethod::showsBankPicker() const
{
    return m_model && m_model->paymentMethod().method().kind == czk::PaymentMethod::Kind::bank;
}

bool PurchaseSheetMethod::creditCard() const
{
    return m_model && m_model->paymentMethod().bankKind() == czk::BankKind::creditCard;
}

QVariantList PurchaseSheetMethod::bankTiles() const
{
    QVariantList list;
    if (!m_model)
        return list;
    // With no bank selected, no tile is marked.
    const auto &chosen = m_model->paymentMethod().selectedBank();
    for (const czk::Bank &bank : czk::BankCatalog::banks(m_model->paymentMethod().bankKind())) {
        // Banks are told apart by name: two entries of one name show chosen together.
        list.append(QVariantMap{{QStringLiteral("name"), bank.name},
                                {QStringLiteral("logo"), bankLogoAsset(bank.logo)},
                                {QStringLiteral("selected"), chosen && chosen->name == bank.name}});
    }
    return list;
}

void PurchaseSheetMethod::choosePayment(int option)
{
    // The integer comes from QML, so it is checked before the cast. The upper bound relies on
    // korrin being the last option of the enum.
    if (!m_model || option < 0 || option > int(Option::korrin))
        return;
    m_model->paymentMethod().selectOption(Option(option));
    // The discount is refreshed after the selection so that the request is made with the new
    // method in place.
    m_model->coupons().refreshDiscount();
}

void PurchaseSheetMethod::chooseBankKind(bool creditCard)
{
    if (!m_model)
        return;
    const czk::BankKind kind = creditCard ? czk::BankKind::creditCard : czk::BankKind::onlineBank;
    // The bank and its kind are set in one call; bankForKind gets the current bank so that a kind
    // without banks keeps it.
    m_model->paymentMethod().selectBank(bankForKind(kind, m_model->paymentMethod().selectedBank()), kind);
}

void PurchaseSheetMethod::chooseBank(int index)
{
    if (!m_model)
        return;
    // This must be the same list that bankTiles shows, because the index is a tile's position in
    // it. An index outside the list, such as one clicked just as the kind changed to a shorter
    // list, is ignored.
    const QList<czk::Bank> banks = czk::BankCatalog::banks(m_model->paymentMethod().bankKind());
    if (index >= 0 && index < banks.size())
        m_model->paymentMethod().selectBank(banks[index], m_model->paymentMethod().bankKind());
}

} // namespace quorvel
