#pragma once

#include "CoreZarnKit/purchase/PaymentModels.h"
#include "Quorvel/features/purchase/PurchaseCenterModel.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqml.h>

#include <optional>

namespace quorvel {

class PurchaseSheetPage;

// The confirm sheet's payment options and, while a bank card pays, the bank picker under them.
// Read from the purchase centre's model on every read; changes with the sheet. Main thread.
class PurchaseSheetMethod : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("part of the purchase sheet's page")
    // {option, title, icon, chosen} of each payment option, in order.
    Q_PROPERTY(QVariantList paymentOptions READ paymentOptions NOTIFY changed FINAL)
    // The bank picker: the kind and {name, logo, selected} of each bank of that kind.
    Q_PROPERTY(bool showsBankPicker READ showsBankPicker NOTIFY changed FINAL)
    Q_PROPERTY(bool creditCard READ creditCard NOTIFY changed FINAL)
    Q_PROPERTY(QVariantList bankTiles READ bankTiles NOTIFY changed FINAL)

public:
    static PurchaseCenterModel::PaymentMethodOption chosenOption(const czk::PaymentMethod &method);
    // The bank a switch to that kind selects: the kind's first bank; when it has none the bank
    // chosen so far, else the first of the table.
    static czk::Bank bankForKind(czk::BankKind kind, const std::optional<czk::Bank> &current);

    PurchaseSheetMethod(PurchaseCenterModel &model, PurchaseSheetPage &page);

    QVariantList paymentOptions() const;
    bool showsBankPicker() const;
    bool creditCard() const;
    QVariantList bankTiles() const;

    Q_INVOKABLE void choosePayment(int option);
    Q_INVOKABLE void chooseBankKind(bool creditCard);
    Q_INVOKABLE void chooseBank(int index);

signals:
    void changed();

private:
    QPointer<PurchaseCenterModel> m_model;
};

} // namespace quorvel
