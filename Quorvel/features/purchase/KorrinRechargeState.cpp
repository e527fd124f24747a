/*
 * Turns pack presses and typed text into an amount for the purchase model, and keeps the text and
 * the card choice for the page. Typed text passes through numberCharacters and decimalValue, and
 * amounts go through normalised before setAmount writes them. The hint is computed from the
 * model's amount, so it follows changes made elsewhere too.
 */
#include "Quorvel/features/purchase/KorrinRechargeState.h"

#include "CoreZarnKit/purchase/PaymentModels.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/features/purchase/PurchaseCenterModel.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"
#include "Quorvel/foundation/ui/UiLanguage.h"

#include <QChar>

#include <algorithm>

namespace quorvel {

namespace {
// More digits than this may not fit a 64-bit integer.
constexpr qsizetype kMaxDigits = 18;

// A hundred units cost one yuan, so 500 units give 5 yuan.
QString yuan(qint64 units)
{
    return czk::formatYuan(*czk::Money::fromInt(units).dividedBy(czk::Money::fromInt(100)));
}
} // namespace

KorrinRechargeState::KorrinRechargeState(QObject *parent)
    : QObject(parent)
{
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, &KorrinRechargeState::hintChanged);
}

qint64 KorrinRechargeState::normalised(qint64 value)
{
    // Clamping comes first; as both limits are multiples of the step, rounding down cannot leave
    // the range. 1250 becomes 1200, 99 becomes 100.
    value = std::clamp(value, kMinimum, kCap);
    return value - value % kStep;
}

QString KorrinRechargeState::numberCharacters(const QString &text)
{
    QString kept;
    // Going by code points keeps digits stored as surrogate pairs whole. Separators, signs and
    // letters are dropped, so "1,200" becomes "1200", while characters such as "½" are kept as
    // they are.
    for (char32_t c : text.toUcs4()) {
        const int digit = QChar::digitValue(c);
        if (QChar::category(c) == QChar::Number_DecimalDigit && digit >= 0)
            kept += QChar(u'0' + digit);
        else if (QChar::isDigit(c) || QChar::category(c) == QChar::Number_Letter || QChar::category(c) == QChar::Number_Other)
            kept += QString::fromUcs4(&c, 1);
    }
    return kept;
}

std::optional<qint64> KorrinRechargeState::decimalValue(const QString &text)
{
    // Eighteen digits stay below the 64-bit limit of about 9.2e18, so the loop cannot overflow.
    // Leading zeros count towards the length.
    if (text.isEmpty() || text.size() > kMaxDigits)
        return std::nullopt;
    qint64 value = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

void KorrinRechargeState::setModel(PurchaseCenterModel *model)
{
    if (m_model == model)
        return;
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    if (m_model)
        connect(m_model, &PurchaseCenterModel::korrinAmountChanged, this, &KorrinRechargeState::hintChanged);
    emit modelChanged();
    emit hintChanged();
}

QString KorrinRechargeState::hint() const
{
    // Without a model the hint shows the price of the minimum, 1 yuan.
    const qint64 amount = std::max<qint64>(m_model ? m_model->korrinAmount() : 0, kMinimum);
    return czk::AppLanguageBundle::localizedFormat(QStringLiteral("100 的倍数，¥%@"), yuan(amount));
}

QVariantList KorrinRechargeState::packs()
{
    QVariantList units;
    for (int n : kPacks)
        units.append(n);
    return units;
}

void KorrinRechargeState::choosePack(int units)
{
    setCustomSelected(false);
    // If the emptied text comes back through textEdited, its early return for empty text leaves
    // the custom card unselected.
    setCustomText(QString());
    setAmount(normalised(units));
}

void KorrinRechargeState::focusGained()
{
    setCustomSelected(true);
}

void KorrinRechargeState::textEdited(const QString &text)
{
    QString kept = numberCharacters(text);
    const std::optional<qint64> value = decimalValue(kept);
    // Any kept text that decimalValue rejects is replaced by the cap, just as a larger number is:
    // "5000000" becomes "1000000".
    if (!kept.isEmpty() && (!value || *value > kCap))
        kept = QString::number(kCap);
    setCustomText(kept);
    if (kept.isEmpty())
        return;
    setCustomSelected(true);
    // The text may be a number half typed, so it is not rounded here: "1234" stays in the field
    // while the model gets 1200. Below 100 the model keeps its former amount.
    if (const auto v = decimalValue(kept); v && *v >= kMinimum)
        setAmount(normalised(*v));
}

void KorrinRechargeState::submit()
{
    const std::optional<qint64> value = decimalValue(m_customText);
    if (!value)
        return;
    setCustomSelected(true);
    setAmount(normalised(*value));
    // Now the field takes the amount the model holds, so "1234" turns into "1200" and "50" into
    // "100" once the model has accepted them.
    if (m_model)
        setCustomText(QString::number(m_model->korrinAmount()));
}

QString KorrinRechargeState::packPrice(int units) const
{
    return yuan(units);
}

void KorrinRechargeState::setCustomText(const QString &text)
{
    if (setIfChanged(m_customText, text))
        emit customTextChanged();
}

void KorrinRechargeState::setCustomSelected(bool selected)
{
    if (setIfChanged(m_customSelected, selected))
        emit customSelectedChanged();
}

void KorrinRechargeState::setAmount(qint64 units)
{
    if (m_model)
        m_model->setKorrinAmount(int(units));
}

} // namespace quorvel
