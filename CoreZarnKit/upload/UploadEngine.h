#pragma once

namespace czk {

class APIError;

// The upload engine. Only what the upload protocol needs of it is here so far.
class UploadEngine {
public:
    // Whether the object storage refused the temporary credentials, so that new ones are
    // worth a try: a server error with code 403 whose message names "InvalidAccessKeyId",
    // "SecurityToken" or "AccessDenied".
    static bool isCredentialError(const APIError &error);
};

} // namespace czk
