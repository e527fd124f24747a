#include "Quorvel/foundation/ui/ErrorText.h"

#include "CoreZarnKit/api/APIError.h"

namespace quorvel {

QString errorText(const std::exception_ptr &error, const QString &otherwise)
{
    if (!error)
        return {};
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return errorText(e);
    } catch (...) {
    }
    return otherwise;
}

QString errorText(const std::exception &error)
{
    if (const auto *api = dynamic_cast<const czk::APIError *>(&error))
        return api->userMessage();
    return QString::fromUtf8(error.what());
}

QString errorDescription(const std::exception_ptr &error, const QString &otherwise)
{
    try {
        std::rethrow_exception(error);
    } catch (const czk::APIError &e) {
        return e.description();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return otherwise;
}

} // namespace quorvel
