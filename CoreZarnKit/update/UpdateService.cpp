#include "CoreZarnKit/update/UpdateService.h"

namespace czk {

UpdateService::UpdateService(APIClient &client, AppVersion currentVersion, QString appOS, QString osVersion,
                             QString platformSegment, std::function<QDateTime()> now)
    : m_client(client), m_currentVersion(std::move(currentVersion)), m_appOS(std::move(appOS)),
      m_osVersion(std::move(osVersion)), m_platformSegment(std::move(platformSegment)), m_now(std::move(now))
{
}

} // namespace czk
