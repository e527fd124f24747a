#pragma once

#include "CoreZarnKit/purchase/PaymentModels.h"
#include "CoreZarnKit/purchase/PurchaseCatalog.h"
#include "Quorvel/features/purchase/PurchaseCenterModel.h"
#include "Quorvel/features/purchase/PurchaseSheetAccount.h"
#include "Quorvel/features/purchase/PurchaseSheetGiveSpace.h"
#include "Quorvel/features/purchase/PurchaseSheetMethod.h"
#include "Quorvel/features/purchase/PurchaseSheetPayment.h"
#include "Quorvel/features/purchase/PurchaseSheetTextRun.h"
#include "Quorvel/features/purchase/PurchaseSheetPrice.h"
#include "Quorvel/features/purchase/PurchaseTabTheme.h"

#include <QColor>
#include <QMetaMethod>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqml.h>

#include <optional>

namespace quorvel {

// What the checkout's two sheets show, read from the purchase centre's model: the confirm sheet
// (what is bought, for whom, how many, how it is paid, coupon, balance, amount, consent, the
// footer's notices) and the payment sheet (order summary, QR code and countdown, the waiting
// state, the result). Recomputed on every read, announced as one change whenever the model or
// the language changes; the account field, the payment options, the space gift, the price lines
// and the payment sheet are parts of their own that change with it. Main thread.
class PurchaseSheetPage : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the purchase centre window")
    Q_PROPERTY(quorvel::PurchaseCenterModel *model READ model CONSTANT FINAL)
    // ---- confirm sheet
    // A sheet shows while the checkout runs: the confirm sheet while confirming, else the payment.
    Q_PROPERTY(bool presented READ presented NOTIFY changed FINAL)
    Q_PROPERTY(bool confirming READ confirming NOTIFY changed FINAL)
    Q_PROPERTY(quorvel::PurchaseTabTheme theme READ theme NOTIFY changed FINAL)
    Q_PROPERTY(bool isKorrinTab READ isKorrinTab NOTIFY changed FINAL)
    Q_PROPERTY(bool hasProduct READ hasProduct NOTIFY changed FINAL)
    Q_PROPERTY(QString benefitText READ benefitText NOTIFY changed FINAL)
    Q_PROPERTY(QString productDesc READ productDesc NOTIFY changed FINAL)
    Q_PROPERTY(QString limitNote READ limitNote NOTIFY changed FINAL)
    // The account field, the payment options and bank picker, the space gift and the price lines.
    Q_PROPERTY(quorvel::PurchaseSheetAccount *account READ account CONSTANT FINAL)
    Q_PROPERTY(bool showsCount READ showsCount NOTIFY changed FINAL)
    Q_PROPERTY(int countMax READ countMax NOTIFY changed FINAL)
    Q_PROPERTY(QVariantList quickCounts READ quickCounts NOTIFY changed FINAL)
    Q_PROPERTY(quorvel::PurchaseSheetMethod *method READ method CONSTANT FINAL)
    Q_PROPERTY(quorvel::PurchaseSheetGiveSpace *giveSpace READ giveSpace CONSTANT FINAL)
    Q_PROPERTY(quorvel::PurchaseSheetPrice *price READ price CONSTANT FINAL)
    Q_PROPERTY(QString agreementTitle READ agreementTitle NOTIFY changed FINAL)
    Q_PROPERTY(bool showsAutoRenewLink READ showsAutoRenewLink NOTIFY changed FINAL)
    Q_PROPERTY(QString payLabel READ payLabel NOTIFY changed FINAL)
    Q_PROPERTY(bool canPay READ canPay NOTIFY changed FINAL)
    Q_PROPERTY(QString checkoutHint READ checkoutHint NOTIFY changed FINAL)
    Q_PROPERTY(QString usageNotice READ usageNotice NOTIFY changed FINAL)
    // ---- payment sheet
    Q_PROPERTY(quorvel::PurchaseSheetPayment *payment READ payment CONSTANT FINAL)

public:
    using Piece = PurchaseSheetTextRun;

    // What the confirm sheet keeps clear of its window's top and bottom edges.
    static constexpr double kConfirmSheetMargin = 20;

    // The confirm sheet's height on a screen whose visible frame is that high (none: no screen).
    static double confirmSheetHeight(std::optional<double> availableHeight);
    static QString purchaseLimitNote(const czk::PurchaseProduct &product);
    // The pieces as styled text, the strong ones bold in that colour; every piece escaped.
    static QString styled(const QList<Piece> &pieces, const QColor &highlight);

    // Every published field of the model and of its parts announces `changed` of `target`: what
    // the pages show is read from all of them.
    static void relayFields(PurchaseCenterModel &model, QObject *target, const QMetaMethod &changed);

    explicit PurchaseSheetPage(PurchaseCenterModel &model, QObject *parent = nullptr);

    PurchaseCenterModel *model() const { return m_model; }
    bool presented() const;
    bool confirming() const;
    PurchaseTabTheme theme() const;
    bool isKorrinTab() const;
    bool hasProduct() const;
    QString benefitText() const;
    QString productDesc() const;
    QString limitNote() const;
    PurchaseSheetAccount *account() const { return m_account; }
    bool showsCount() const;
    int countMax() const;
    QVariantList quickCounts() const;
    PurchaseSheetMethod *method() const { return m_method; }
    PurchaseSheetGiveSpace *giveSpace() const { return m_giveSpace; }
    PurchaseSheetPrice *price() const { return m_price; }
    QString agreementTitle() const { return m_model ? m_model->agreements().agreementTitle() : QString(); }
    Q_INVOKABLE void openAgreement()
    {
        if (m_model)
            m_model->agreements().openAgreement();
    }
    bool showsAutoRenewLink() const;
    QString payLabel() const;
    bool canPay() const;
    QString checkoutHint() const;
    QString usageNotice() const;

    PurchaseSheetPayment *payment() const { return m_payment; }

    // The confirm sheet's controls.
    Q_INVOKABLE static double confirmHeightFor(double availableHeight, bool hasScreen);
    // The confirm sheet's height on the item's screen, within the `room` its window leaves it
    // less a margin above and below: a window smaller than the sheet would cut its foot, and
    // one as high would have it run into its edges (the body scrolls instead).
    Q_INVOKABLE static double confirmHeightOn(QQuickItem *item, double room);
    Q_INVOKABLE void chooseKorrinGift(bool gift);
    Q_INVOKABLE void stepCount(int count);
    Q_INVOKABLE void openAutoRenewAgreement();
    Q_INVOKABLE void openRefundNotice();
    Q_INVOKABLE void pay();

signals:
    void changed();

private:
    QPointer<PurchaseCenterModel> m_model;
    // The usage notice's hotline, of the hosts the centre was given.
    QString m_reportHotline;
    PurchaseSheetAccount *m_account;
    PurchaseSheetMethod *m_method;
    PurchaseSheetGiveSpace *m_giveSpace;
    PurchaseSheetPrice *m_price;
    PurchaseSheetPayment *m_payment;
};

} // namespace quorvel
