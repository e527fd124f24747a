/*
 * Carries an optional id through a QVariant and back, an invalid QVariant standing for no id.
 */
#include "Quorvel/listen/ListenPickerSupport.h"

namespace quorvel {

QVariant pickerIdValue(const std::optional<qint64> &id)
{
    return id ? QVariant::fromValue(*id) : QVariant();
}

std::optional<qint64> pickerIdFrom(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    // Tells a genuine 0 from a failed conversion, which returns 0 as well.
    bool isNumber = false;
    const qint64 id = value.toLongLong(&isNumber);
    return isNumber ? std::optional<qint64>(id) : std::nullopt;
}

} // namespace quorvel
