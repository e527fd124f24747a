#pragma once

#include "CoreZarnKit/purchase/BankCatalog.h"
#include "CoreZarnKit/purchase/PaymentModels.h"
#include "Quorvel/features/purchase/PurchaseCenterModel.h"

#include <QList>
#include <QObject>
#include <QVariant>
#include <QtQml/qqml.h>

#include <optional>

namespace quorvel {

// How a purchase centre window pays (`paymentMethod` of the model): the method chosen, and for a
// bank payment the kind of bank (online bank or credit card) and the bank. The methods offered
// follow the tab and the product chosen (`options`); a method no longer offered gives way to the
// first that is. A part of the purchase centre model; the part publishes its own fields. Main
// thread.
class PurchasePaymentMethod : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a part of the purchase centre model")
    // The method (`channel`, `bankCode`), the bank's kind by its raw value, the bank.
    Q_PROPERTY(QVariantMap method READ methodValue NOTIFY methodChanged FINAL)
    Q_PROPERTY(QString bankKind READ bankKindValue NOTIFY bankKindChanged FINAL)
    Q_PROPERTY(QVariant selectedBank READ selectedBankValue NOTIFY selectedBankChanged FINAL)
public:
    using Option = PurchaseCenterModel::PaymentMethodOption;

    explicit PurchasePaymentMethod(PurchaseCenterModel &center);

    const czk::PaymentMethod &method() const { return m_method; }
    czk::BankKind bankKind() const { return m_bankKind; }
    const std::optional<czk::Bank> &selectedBank() const { return m_selectedBank; }
    // The fields as the views read them; the bank's name and logo, none without a bank.
    QVariantMap methodValue() const;
    QString bankKindValue() const { return czk::toRaw(m_bankKind); }
    QVariant selectedBankValue() const;

    // The methods the tab and the product chosen allow, in the order shown.
    QList<Option> options() const;
    // A bank payment takes the bank chosen before, else the first of its kind.
    void selectOption(Option option);
    void selectBank(const czk::Bank &bank, czk::BankKind kind);
    // Moves to the first method offered when the one chosen is not (or is the full balance).
    void ensureAllowed();

signals:
    void methodChanged();
    void bankKindChanged();
    void selectedBankChanged();

private:
    void setMethod(czk::PaymentMethod value);
    void setSelectedBank(std::optional<czk::Bank> bank);

    PurchaseCenterModel &m_center;
    czk::PaymentMethod m_method = czk::PaymentMethod::wechatQR();
    czk::BankKind m_bankKind = czk::BankKind::onlineBank;
    std::optional<czk::Bank> m_selectedBank;
};

} // namespace quorvel
