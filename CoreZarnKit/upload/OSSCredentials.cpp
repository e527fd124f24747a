/*
 * Reads storage credentials from the token answer: the byte overload parses the body and passes
 * the JSON to the other one, which copies the texts.
 */
#include "CoreZarnKit/upload/OSSCredentials.h"

#include "CoreZarnKit/support/StrictJson.h"

namespace czk {

OSSCredentials OSSCredentials::decode(const nlohmann::json &json)
{
    strict::requireObject(json, "token answer");
    OSSCredentials credentials;
    credentials.accessKeyId = strict::requiredString(json, "AccessKeyId");
    credentials.accessKeySecret = strict::requiredString(json, "AccessKeySecret");
    credentials.securityToken = strict::requiredString(json, "SecurityToken");
    credentials.expiration = strict::requiredString(json, "Expiration");
    // While this is unset, OSSUploader::host builds the address from the region.
    credentials.endpoint = strict::optionalString(json, "endpoint");
    return credentials;
}

OSSCredentials OSSCredentials::decode(const QByteArray &body)
{
    return decode(strict::parseBody(body));
}

} // namespace czk
