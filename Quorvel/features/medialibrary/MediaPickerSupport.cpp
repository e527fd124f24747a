/*
 * Converts picker ids to and from QML values and sorts call failures into messages.
 */
#include "Quorvel/features/medialibrary/MediaPickerSupport.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/foundation/components/PickerSearch.h"
#include "Quorvel/foundation/ui/ErrorText.h"

namespace quorvel {

QVariant pickerIdValue(const std::optional<qint64> &id)
{
    return id ? QVariant::fromValue(*id) : QVariant();
}

std::optional<qint64> pickerIdFrom(const QVariant &value)
{
    // Digits held as text convert too: "42" gives 42, "abc" gives none.
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    bool isNumber = false;
    const qint64 id = value.toLongLong(&isNumber);
    return isNumber ? std::optional<qint64>(id) : std::nullopt;
}

bool pickerCallSucceeded(const std::exception_ptr &failure, std::optional<QString> &message)
{
    if (!failure)
        return true;
    // A cancellation still answers false but leaves `message` as it was.
    if (!platform::isCancellation(failure))
        message = errorText(failure);
    return false;
}

} // namespace quorvel
