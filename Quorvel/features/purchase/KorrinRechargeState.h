#pragma once

#include "Quorvel/features/purchase/PurchaseCenterModel.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqml.h>

#include <optional>

namespace quorvel {


// The currency recharge page's own state while it is shown: the custom amount's text and
// whether the custom card is chosen, with the page's rules for packs, typing and Return. It
// writes only the model's `korrinAmount`, always a multiple of 100 between 100 and the cap.
// Digits of any script count by their value ("５００" is 500) and show as ASCII digits. QML makes
// one per page, so a page shown again starts empty. Main thread.
class KorrinRechargeState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quorvel::PurchaseCenterModel *model READ model WRITE setModel NOTIFY modelChanged FINAL)
    Q_PROPERTY(QString customText READ customText NOTIFY customTextChanged FINAL)
    Q_PROPERTY(bool customSelected READ customSelected NOTIFY customSelectedChanged FINAL)
    // "100 的倍数，¥" and the model's amount (at least 100) in yuan.
    Q_PROPERTY(QString hint READ hint NOTIFY hintChanged FINAL)
    // The packs' units, in their order.
    Q_PROPERTY(QVariantList packs READ packs CONSTANT FINAL)
public:
    static constexpr qint64 kMinimum = 100;
    static constexpr qint64 kStep = 100;
    static constexpr qint64 kCap = 1000000;
    static inline const QList<int> kPacks = {500, 1000, 5000};

    explicit KorrinRechargeState(QObject *parent = nullptr);

    // Raised to 100, lowered to the cap, rounded down to a multiple of 100.
    static qint64 normalised(qint64 value);
    // The number characters of a typed text, decimal digits of any script as ASCII digits.
    static QString numberCharacters(const QString &text);
    // The value of a text of ASCII digits; none for anything else or a number too long.
    static std::optional<qint64> decimalValue(const QString &text);

    PurchaseCenterModel *model() const { return m_model; }
    void setModel(PurchaseCenterModel *model);
    const QString &customText() const { return m_customText; }
    bool customSelected() const { return m_customSelected; }
    QString hint() const;
    static QVariantList packs();

    // A pack's card pressed: the field empties and the pack's amount is taken.
    Q_INVOKABLE void choosePack(int units);
    // The field took the focus: the custom card is chosen.
    Q_INVOKABLE void focusGained();
    // The field's text changed to `text`; what the field should show is customText.
    Q_INVOKABLE void textEdited(const QString &text);
    // Return in the field.
    Q_INVOKABLE void submit();
    Q_INVOKABLE QString packPrice(int units) const;

signals:
    void modelChanged();
    void customTextChanged();
    void customSelectedChanged();
    void hintChanged();

private:
    void setCustomText(const QString &text);
    void setCustomSelected(bool selected);
    void setAmount(qint64 units);

    QPointer<PurchaseCenterModel> m_model;
    QString m_customText;
    bool m_customSelected = false;
};

} // namespace quorvel
