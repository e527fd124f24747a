#pragma once

#include "CoreZarnKit/purchase/PaymentModels.h"
#include "CoreZarnKit/purchase/PurchaseCatalog.h"
#include "Quorvel/purchase/PurchaseCenterModel.h"
#include "Quorvel/purchase/PurchaseTabTheme.h"

#include <QColor>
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
// the language changes. Main thread.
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
    Q_PROPERTY(bool showsAccount READ showsAccount NOTIFY changed FINAL)
    Q_PROPERTY(QString accountLabel READ accountLabel NOTIFY changed FINAL)
    // The account field: its placeholder, the hint or lookup state beside it ("idle", "hint",
    // "checking", "failed"), the help card's notes and the row of the account found.
    Q_PROPERTY(QString accountPlaceholder READ accountPlaceholder NOTIFY changed FINAL)
    Q_PROPERTY(QString accountStatus READ accountStatus NOTIFY changed FINAL)
    Q_PROPERTY(QString accountStatusText READ accountStatusText NOTIFY changed FINAL)
    Q_PROPERTY(QStringList accountHelpNotes READ accountHelpNotes NOTIFY changed FINAL)
    Q_PROPERTY(bool showsAccountFound READ showsAccountFound NOTIFY changed FINAL)
    Q_PROPERTY(QUrl accountAvatar READ accountAvatar NOTIFY changed FINAL)
    Q_PROPERTY(QString accountName READ accountName NOTIFY changed FINAL)
    Q_PROPERTY(QString accountIdText READ accountIdText NOTIFY changed FINAL)
    Q_PROPERTY(QString accountForOtherText READ accountForOtherText NOTIFY changed FINAL)
    Q_PROPERTY(bool accountUnregistered READ accountUnregistered NOTIFY changed FINAL)
    Q_PROPERTY(bool showsCount READ showsCount NOTIFY changed FINAL)
    Q_PROPERTY(int countMax READ countMax NOTIFY changed FINAL)
    Q_PROPERTY(QVariantList quickCounts READ quickCounts NOTIFY changed FINAL)
    // {option, title, icon, chosen} of each payment option, in order.
    Q_PROPERTY(QVariantList paymentOptions READ paymentOptions NOTIFY changed FINAL)
    // The bank picker under the options, while a bank card pays: the kind and {name, logo,
    // selected} of each bank of that kind.
    Q_PROPERTY(bool showsBankPicker READ showsBankPicker NOTIFY changed FINAL)
    Q_PROPERTY(bool creditCard READ creditCard NOTIFY changed FINAL)
    Q_PROPERTY(QVariantList bankTiles READ bankTiles NOTIFY changed FINAL)
    Q_PROPERTY(bool showsGiveSpace READ showsGiveSpace NOTIFY changed FINAL)
    // The space gift's texts as styled text (highlighted pieces bold in `highlight`).
    Q_PROPERTY(QStringList giveSpaceTexts READ giveSpaceTexts NOTIFY changed FINAL)
    Q_PROPERTY(bool showsGiveSpaceBox READ showsGiveSpaceBox NOTIFY changed FINAL)
    Q_PROPERTY(QStringList giveSpaceParagraphs READ giveSpaceParagraphs NOTIFY changed FINAL)
    Q_PROPERTY(bool showsCoupon READ showsCoupon NOTIFY changed FINAL)
    Q_PROPERTY(QString couponValueText READ couponValueText NOTIFY changed FINAL)
    Q_PROPERTY(bool showsBalance READ showsBalance NOTIFY changed FINAL)
    // The balance line's pieces: {text, strong}; strong pieces are the amounts.
    Q_PROPERTY(QVariantList balancePieces READ balancePieces NOTIFY changed FINAL)
    Q_PROPERTY(QString balanceStyled READ balanceStyled NOTIFY changed FINAL)
    Q_PROPERTY(QString balanceText READ balanceText NOTIFY changed FINAL)
    Q_PROPERTY(QString balanceNote READ balanceNote NOTIFY changed FINAL)
    Q_PROPERTY(QString agreementTitle READ agreementTitle NOTIFY changed FINAL)
    Q_PROPERTY(QString amountText READ amountText NOTIFY changed FINAL)
    Q_PROPERTY(bool amountIsKorrin READ amountIsKorrin NOTIFY changed FINAL)
    Q_PROPERTY(QString originalAmountText READ originalAmountText NOTIFY changed FINAL)
    Q_PROPERTY(bool showsAutoRenewLink READ showsAutoRenewLink NOTIFY changed FINAL)
    Q_PROPERTY(QString payLabel READ payLabel NOTIFY changed FINAL)
    Q_PROPERTY(bool canPay READ canPay NOTIFY changed FINAL)
    Q_PROPERTY(QString checkoutHint READ checkoutHint NOTIFY changed FINAL)
    Q_PROPERTY(QString usageNotice READ usageNotice NOTIFY changed FINAL)
    // ---- payment sheet
    Q_PROPERTY(QString paymentTitle READ paymentTitle NOTIFY changed FINAL)
    // "waiting", "paid", "chargeFailed" or "notCompleted".
    Q_PROPERTY(QString resultKind READ resultKind NOTIFY changed FINAL)
    // "spinner", "externalWeb", "qr" or "signed".
    Q_PROPERTY(QString panelKind READ panelKind NOTIFY changed FINAL)
    // {label, value} rows of the order column.
    Q_PROPERTY(QVariantList orderRows READ orderRows NOTIFY changed FINAL)
    Q_PROPERTY(QString instructionImage READ instructionImage NOTIFY changed FINAL)
    Q_PROPERTY(QString instructionText READ instructionText NOTIFY changed FINAL)
    Q_PROPERTY(bool hasQRImage READ hasQRImage NOTIFY changed FINAL)
    Q_PROPERTY(QString countdownText READ countdownText NOTIFY changed FINAL)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed FINAL)
    Q_PROPERTY(QString resultMessage READ resultMessage NOTIFY changed FINAL)
    Q_PROPERTY(bool showsCopyOrder READ showsCopyOrder NOTIFY changed FINAL)

public:
    // A highlighted or plain piece of a joined text.
    struct Piece {
        QString text;
        bool strong = false;
        bool operator==(const Piece &) const = default;
    };

    // The confirm sheet's height on a screen whose visible frame is that high (none: no screen).
    static double confirmSheetHeight(std::optional<double> availableHeight);
    static QString purchaseLimitNote(const czk::PurchaseProduct &product);
    static QString remainingDurationText(const czk::VipGiveSpaceInfo::UnusedDuration &duration);
    // The explanation of the space converted from membership time: up to two paragraphs.
    static QList<QList<Piece>> giveSpaceExplanation(const czk::VipGiveSpaceInfo &info, const QDateTime &now);
    static QString paymentChannelName(const QString &code);
    static QString qrCountdownText(int secondsLeft);
    static PurchaseCenterModel::PaymentMethodOption chosenOption(const czk::PaymentMethod &method);
    // The bank a switch to that kind selects: the kind's first bank; when it has none the bank
    // chosen so far, else the first of the table.
    static czk::Bank bankForKind(czk::BankKind kind, const std::optional<czk::Bank> &current);
    // What a co-branded product's account field keeps of a typed text: its digits, of any
    // script, as ASCII digits, the first 11.
    static QString phoneDigits(const QString &text);
    // The pieces as styled text, the strong ones bold in that colour; every piece escaped.
    static QString styled(const QList<Piece> &pieces, const QColor &highlight);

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
    bool showsAccount() const;
    QString accountLabel() const;
    QString accountPlaceholder() const;
    QString accountStatus() const;
    QString accountStatusText() const;
    QStringList accountHelpNotes() const;
    bool showsAccountFound() const;
    QUrl accountAvatar() const;
    QString accountName() const;
    QString accountIdText() const;
    QString accountForOtherText() const;
    bool accountUnregistered() const;
    bool showsCount() const;
    int countMax() const;
    QVariantList quickCounts() const;
    QVariantList paymentOptions() const;
    bool showsBankPicker() const;
    bool creditCard() const;
    QVariantList bankTiles() const;
    bool showsGiveSpace() const;
    QStringList giveSpaceTexts() const;
    bool showsGiveSpaceBox() const;
    QStringList giveSpaceParagraphs() const;
    bool showsCoupon() const;
    QString couponValueText() const;
    bool showsBalance() const;
    QVariantList balancePieces() const;
    QString balanceNote() const;
    QString balanceStyled() const;
    QString balanceText() const;
    QString agreementTitle() const { return m_model ? m_model->agreementTitle() : QString(); }
    Q_INVOKABLE void openAgreement()
    {
        if (m_model)
            m_model->openAgreement();
    }
    QString amountText() const;
    bool amountIsKorrin() const;
    QString originalAmountText() const;
    bool showsAutoRenewLink() const;
    QString payLabel() const;
    bool canPay() const;
    QString checkoutHint() const;
    QString usageNotice() const;

    QString paymentTitle() const;
    QString resultKind() const;
    QString panelKind() const;
    QVariantList orderRows() const;
    QString instructionImage() const;
    QString instructionText() const;
    bool hasQRImage() const { return m_model && !m_model->qrImage().isNull(); }
    QString countdownText() const;
    QString statusText() const;
    QString resultMessage() const;
    bool showsCopyOrder() const;

    // The confirm sheet's controls.
    Q_INVOKABLE static double confirmHeightFor(double availableHeight, bool hasScreen);
    // The confirm sheet's height on the item's screen, within the `room` its window leaves it:
    // a window smaller than the sheet would cut its foot (the body scrolls instead).
    Q_INVOKABLE static double confirmHeightOn(QQuickItem *item, double room);
    Q_INVOKABLE void chooseKorrinGift(bool gift);
    Q_INVOKABLE void stepCount(int count);
    Q_INVOKABLE void choosePayment(int option);
    Q_INVOKABLE void chooseBankKind(bool creditCard);
    Q_INVOKABLE void chooseBank(int index);
    // A text typed into the account field (a co-branded product keeps only its digits), then the
    // lookup after its pause.
    Q_INVOKABLE void editAccount(const QString &text);
    Q_INVOKABLE void checkAccount();
    Q_INVOKABLE void setCouponTicked(bool on);
    Q_INVOKABLE void setBalanceTicked(bool on);
    Q_INVOKABLE void openAutoRenewAgreement();
    Q_INVOKABLE void openRefundNotice();
    Q_INVOKABLE void pay();
    // The payment sheet's controls.
    Q_INVOKABLE void copyOrderNumber();

signals:
    void changed();

private:
    QPointer<PurchaseCenterModel> m_model;
};

} // namespace quorvel
