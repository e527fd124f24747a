#pragma once

#include "CoreZarnKit/api/APIClient.h"
#include "platform/async/CancelToken.h"

#include <QString>

#include <qcoro/qcorotask.h>

namespace czk {

// The signed-in desktop client's side of a web login: it tells the QR host that it scanned the
// web page's QR session (prompt), that its user confirmed (slogin), or that the request was
// dropped (cancel). Holds no state; every call fails with APIError.
class WebAuthService {
public:
    explicit WebAuthService(APIClient &client) : m_client(client) {}

    QCoro::Task<void> prompt(QString uid, platform::CancelToken token = {});
    QCoro::Task<void> slogin(QString uid, platform::CancelToken token = {});
    QCoro::Task<void> cancel(QString uid, platform::CancelToken token = {});

    // https://<QR host>/api/1.0/<client type>/<client version>/<action>
    QString actionURL(const QString &action) const;
    QCoro::Task<void> send(QString action, QString uid, platform::CancelToken token = {});

private:
    APIClient &m_client;
};

} // namespace czk
