/*
 * Turns a typed number and a unit into a byte count, and a limit text such as "10GB" back into the
 * two. The conversions are static and keep no state; the object holds just the entry being edited
 * and the used-traffic text for the note. open fills the entry, the setters change it, and one
 * shared signal, changed, covers all of its properties that can change.
 */
#include "Quorvel/features/sharelink/FlowLimitModel.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/support/Blanks.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"
#include "Quorvel/foundation/ui/UiLanguage.h"

#include <QLocale>

#include <cmath>

namespace quorvel {

namespace {
// Must keep the order of the enum: setUnitIndex takes a position in this array, while unitIndex
// returns the enum's value.
constexpr FlowLimitModel::Unit kUnits[] = {FlowLimitModel::Unit::kb, FlowLimitModel::Unit::mb, FlowLimitModel::Unit::gb,
                                           FlowLimitModel::Unit::tb};

// The whole text as a number in the C locale's syntax; the locale's reader would also skip
// white space around it and take group separators, which the entry does not.
std::optional<double> readNumber(const QString &text)
{
    for (QChar c : text)
        if (c.isSpace())
            return std::nullopt;
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double number = c.toDouble(text, &ok);
    // Infinity and NaN are refused even where the conversion accepts them.
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    return number;
}
} // namespace

FlowLimitModel::FlowLimitModel(QObject *parent) : QObject(parent)
{
    // The note is made here: it follows a change of language.
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, &FlowLimitModel::changed);
}

QString FlowLimitModel::raw(Unit unit)
{
    switch (unit) {
    case Unit::kb:
        return QStringLiteral("KB");
    case Unit::mb:
        return QStringLiteral("MB");
    case Unit::gb:
        return QStringLiteral("GB");
    case Unit::tb:
        return QStringLiteral("TB");
    }
    return {};
}

std::optional<FlowLimitModel::Unit> FlowLimitModel::fromRaw(const QString &text)
{
    for (Unit unit : kUnits)
        if (raw(unit) == text)
            return unit;
    return std::nullopt;
}

qint64 FlowLimitModel::factor(Unit unit)
{
    // KB is 0 in the enum, giving 2^10 = 1024, and TB is 3, giving 2^40. The shift is done in 64
    // bits because 2^40 does not fit an int.
    return qint64(1) << (10 * (int(unit) + 1));
}

std::optional<qint64> FlowLimitModel::limitBytes(const QString &value, Unit unit)
{
    const std::optional<double> number = readNumber(czk::trimmedBlanks(value).toString());
    if (!number || *number <= 0)
        return std::nullopt;
    // A fraction of a byte is dropped: "1.5" in GB gives 1610612736.
    const double bytes = std::trunc(*number * double(factor(unit)));
    // 2^63 is the first value past the range; doubles below it convert exactly.
    if (!std::isfinite(bytes) || bytes >= 9223372036854775808.0)
        return std::nullopt;
    return qint64(bytes);
}

std::optional<std::pair<QString, FlowLimitModel::Unit>> FlowLimitModel::parseLimit(const QString &text)
{
    // "1.5 tb" becomes "1.5TB", which splits into "1.5" and TB. The number stays text, so the
    // field shows it as the link had it.
    QString compact = text.toUpper();
    compact.remove(QLatin1Char(' '));
    for (Unit unit : kUnits) {
        if (!compact.endsWith(raw(unit)))
            continue;
        // Relies on each unit name being two characters long.
        const QString rest = compact.chopped(2);
        if (!readNumber(czk::trimmedBlanks(rest).toString()))
            return std::nullopt;
        return std::make_pair(rest, unit);
    }
    return std::nullopt;
}

void FlowLimitModel::open(const QString &usedText, const QString &currentLimit)
{
    m_usedText = usedText;
    // The previous entry is cleared first, so a limit text that does not parse leaves nothing of
    // it behind.
    m_value.clear();
    m_unit = Unit::gb;
    if (const auto parsed = parseLimit(currentLimit)) {
        m_value = parsed->first;
        m_unit = parsed->second;
    }
    emit changed();
}

void FlowLimitModel::setValue(const QString &value)
{
    if (setIfChanged(m_value, value))
        emit changed();
}

void FlowLimitModel::setUnit(const QString &unit)
{
    const std::optional<Unit> chosen = fromRaw(unit);
    // An unknown name and the current unit both end here without a signal.
    if (!chosen || *chosen == m_unit)
        return;
    m_unit = *chosen;
    emit changed();
}

QStringList FlowLimitModel::units() const
{
    QStringList names;
    for (Unit unit : kUnits)
        names << raw(unit);
    return names;
}

void FlowLimitModel::setUnitIndex(int index)
{
    // An index such as -1, a combo box's value for no choice, leaves the unit alone.
    if (index >= 0 && index < int(std::size(kUnits)))
        setUnit(raw(kUnits[index]));
}

QString FlowLimitModel::note() const
{
    // With the used traffic unknown, the placeholder is filled with nothing and the sentence
    // stands alone.
    const QString used = m_usedText.isEmpty() ? QString()
                                              : QStringLiteral("（当前已用 ") + m_usedText + QStringLiteral("）");
    return czk::AppLanguageBundle::localizedFormat(QStringLiteral("设置限制大小不能低于当前已用流量%@"), used);
}

} // namespace quorvel
