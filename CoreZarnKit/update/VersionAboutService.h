#pragma once

#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

namespace czk {

class APIClient;

// The address of the web page that introduces the running version ("getVersionAbout" on the
// version host). Stateless: the settings screen makes one per request.
class VersionAboutService {
public:
    VersionAboutService(APIClient &client, QString appVersion, QString platformSegment, QString clientType);

    // The page; throws APIError (decoding; notLoggedIn for 990009; server with the code or -1
    // and "获取版本介绍失败" for anything else that is no usable address).
    QCoro::Task<QUrl> fetchAboutURL();

private:
    APIClient &m_client;
    QString m_appVersion;
    QString m_platformSegment;
    QString m_clientType;
};

} // namespace czk
