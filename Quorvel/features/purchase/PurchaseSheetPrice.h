#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqml.h>

namespace quorvel {

class PurchaseCenterModel;
class PurchaseSheetPage;

// The confirm sheet's price lines: the coupon, the wallet balance and the amount due. Read from
// the purchase centre's model on every read; changes with the sheet. Main thread.
class PurchaseSheetPrice : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("part of the purchase sheet's page")
    Q_PROPERTY(bool showsCoupon READ showsCoupon NOTIFY changed FINAL)
    Q_PROPERTY(QString couponValueText READ couponValueText NOTIFY changed FINAL)
    Q_PROPERTY(bool showsBalance READ showsBalance NOTIFY changed FINAL)
    // The balance line's pieces: {text, strong}; strong pieces are the amounts.
    Q_PROPERTY(QVariantList balancePieces READ balancePieces NOTIFY changed FINAL)
    Q_PROPERTY(QString balanceStyled READ balanceStyled NOTIFY changed FINAL)
    Q_PROPERTY(QString balanceText READ balanceText NOTIFY changed FINAL)
    Q_PROPERTY(QString balanceNote READ balanceNote NOTIFY changed FINAL)
    Q_PROPERTY(QString amountText READ amountText NOTIFY changed FINAL)
    Q_PROPERTY(bool amountIsKorrin READ amountIsKorrin NOTIFY changed FINAL)
    Q_PROPERTY(QString originalAmountText READ originalAmountText NOTIFY changed FINAL)

public:
    PurchaseSheetPrice(PurchaseCenterModel &model, PurchaseSheetPage &page);

    bool showsCoupon() const;
    QString couponValueText() const;
    bool showsBalance() const;
    QVariantList balancePieces() const;
    QString balanceStyled() const;
    QString balanceText() const;
    QString balanceNote() const;
    QString amountText() const;
    bool amountIsKorrin() const;
    QString originalAmountText() const;

    Q_INVOKABLE void setCouponTicked(bool on);
    Q_INVOKABLE void setBalanceTicked(bool on);

signals:
    void changed();

private:
    QPointer<PurchaseCenterModel> m_model;
};

} // namespace quorvel
