#include "CoreZarnKit/upload/UploadService.h"

namespace czk {

UploadService::UploadService(APIClient &client, RealECZarn &tokenProvider)
    : m_client(client), m_tokenProvider(tokenProvider)
{
}

} // namespace czk
