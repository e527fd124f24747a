#pragma once

#include "CoreZarnKit/update/AppVersion.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace czk {

class APIClient;

// How strongly the service urges an update.
enum class UpdateUrgency { optional = 0, manual = 1, force = 2 };

// A newer client version the service offers.
struct UpdateInfo {
    AppVersion latest{QString()};
    // The version as the service wrote it: shown, and remembered when the user skips it.
    QString latestString;
    QString notes;
    std::optional<QUrl> downloadURL;
    UpdateUrgency urgency = UpdateUrgency::manual;
    // Carried, never compared with the running system.
    QString minOSVersion;
    bool operator==(const UpdateInfo &) const = default;
};

// The one operation the update window's model needs of the version check.
class UpdateChecking {
public:
    virtual ~UpdateChecking() = default;
    // The newer version, or none when the running one is current; throws APIError.
    virtual QCoro::Task<std::optional<UpdateInfo>> checkForUpdate() = 0;
};

// The application's version check on the version host ("getVer"). Immutable: calls may overlap.
class UpdateService final : public UpdateChecking {
public:
    UpdateService(APIClient &client, AppVersion currentVersion, QString appOS, QString osVersion,
                  QString platformSegment, std::function<QDateTime()> now);

    APIClient &client() const { return m_client; }
    const AppVersion &currentVersion() const { return m_currentVersion; }
    const QString &appOS() const { return m_appOS; }
    const QString &osVersion() const { return m_osVersion; }
    const QString &platformSegment() const { return m_platformSegment; }

    QCoro::Task<std::optional<UpdateInfo>> checkForUpdate() override;

    // SHA-1 of app_os, the shared salt and the time in seconds, as 40 lower-case hex digits.
    static QString makeToken(const QString &appOS, const QString &salt, qint64 time);
    // "2" → force, "0" → optional, anything else (or nothing) → manual; the exact text.
    static UpdateUrgency urgency(const std::optional<QString> &versionType);
    // The answer read into what checkForUpdate returns; throws APIError (decoding, not logged
    // in, server). Pure, for tests and fuzzing.
    static std::optional<UpdateInfo> readAnswer(const QByteArray &body, const AppVersion &current);

private:
    APIClient &m_client;
    AppVersion m_currentVersion;
    QString m_appOS;
    QString m_osVersion;
    QString m_platformSegment;
    std::function<QDateTime()> m_now;
};

} // namespace czk
