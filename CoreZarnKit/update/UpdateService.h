#pragma once

#include "CoreZarnKit/update/AppVersion.h"

#include <QDateTime>
#include <QString>

#include <functional>

namespace czk {

class APIClient;

// The application's version check. Here what start-up gives it; the check itself comes with
// the update subsystem.
class UpdateService {
public:
    UpdateService(APIClient &client, AppVersion currentVersion, QString appOS, QString osVersion,
                  QString platformSegment, std::function<QDateTime()> now);

    APIClient &client() const { return m_client; }
    const AppVersion &currentVersion() const { return m_currentVersion; }
    const QString &appOS() const { return m_appOS; }
    const QString &osVersion() const { return m_osVersion; }
    const QString &platformSegment() const { return m_platformSegment; }

private:
    APIClient &m_client;
    AppVersion m_currentVersion;
    QString m_appOS;
    QString m_osVersion;
    QString m_platformSegment;
    std::function<QDateTime()> m_now;
};

} // namespace czk
