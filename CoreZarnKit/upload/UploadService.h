#pragma once

#include "CoreZarnKit/support/KitDefaults.h"

#include <QString>

namespace czk {

class APIClient;
class RealECZarn;

// The upload protocol's service over the API client and the cipher wrapper. Here only its
// identity values, which start-up sets right after creating it; the calls come with the upload
// protocol's own subsystem.
class UploadService {
public:
    UploadService(APIClient &client, RealECZarn &tokenProvider);

    APIClient &client() const { return m_client; }
    RealECZarn &tokenProvider() const { return m_tokenProvider; }

    QString appKey = UploadServiceDefaults{}.appKey;
    qint64 appId = UploadServiceDefaults{}.appId;
    QString appVersion = UploadServiceDefaults{}.appVersion;

private:
    APIClient &m_client;
    RealECZarn &m_tokenProvider;
};

} // namespace czk
