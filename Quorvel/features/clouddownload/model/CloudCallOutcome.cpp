/*
 * Sorts a caught failure into a refusal by the service, given as code or text, or any other
 * failure, by rethrowing it and matching its type.
 */
#include "Quorvel/features/clouddownload/model/CloudCallOutcome.h"

#include "CoreZarnKit/api/APIError.h"

namespace quorvel::cloudcalls {

std::optional<qint64> refusalCode(const std::exception_ptr &error)
{
    try {
        // Needs a non-null pointer, so callers check first that something failed.
        std::rethrow_exception(error);
    } catch (const czk::APIError &e) {
        if (e.isBusinessFailure() && !e.isLoginExpired())
            return e.serverCode();
    } catch (...) {
    }
    return std::nullopt;
}

QString refusalText(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const czk::APIError &e) {
        return e.text();
    } catch (...) {
    }
    return {};
}

} // namespace quorvel::cloudcalls
