#include "CoreZarnKit/upload/UploadEngine.h"

#include "CoreZarnKit/api/APIError.h"

namespace czk {

bool UploadEngine::isCredentialError(const APIError &error)
{
    if (error.kind() != APIError::Case::server || error.serverCode() != 403)
        return false;
    const QString &message = error.text();
    return message.contains(QLatin1String("InvalidAccessKeyId")) || message.contains(QLatin1String("SecurityToken"))
        || message.contains(QLatin1String("AccessDenied"));
}

} // namespace czk
