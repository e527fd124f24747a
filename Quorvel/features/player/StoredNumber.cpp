#include "Quorvel/features/player/StoredNumber.h"

#include <cmath>

namespace quorvel {

std::optional<double> storedNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::ULongLong:
    case QMetaType::UInt:
        break;
    default:
        return std::nullopt;
    }
    const double number = value.toDouble();
    if (std::isnan(number))
        return std::nullopt;
    return number;
}

} // namespace quorvel
