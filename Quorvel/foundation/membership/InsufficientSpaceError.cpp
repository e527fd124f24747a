/*
 * Tests the error's dynamic type, then its case, then its message, so the wording counts only in a
 * server error.
 */
#include "Quorvel/foundation/membership/InsufficientSpaceError.h"

#include "CoreZarnKit/api/APIError.h"

namespace quorvel {

bool isInsufficientSpaceError(const std::exception &error)
{
    const auto *apiError = dynamic_cast<const czk::APIError *>(&error);
    if (!apiError || apiError->kind() != czk::APIError::Case::server)
        return false;
    return apiError->text().contains(QStringLiteral("空间")) || apiError->text().contains(QStringLiteral("容量"));
}

} // namespace quorvel
