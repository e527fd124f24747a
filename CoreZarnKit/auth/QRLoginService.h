#pragma once

#include "CoreZarnKit/api/APIClient.h"
#include "CoreZarnKit/auth/LoginOutcome.h"
#include "CoreZarnKit/auth/QRToken.h"
#include "platform/async/CancelToken.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <qcoro/qcorotask.h>

#include <optional>

namespace czk {

// Sign-in by scanning a QR code with the service's mobile app: a token from the QR host, its
// status, and the sign-in with a confirmed token at the passport. The caller polls; the service
// neither waits nor repeats. Holds no state; every call fails with APIError.
class QRLoginService {
public:
    struct TokenData {
        QString uid;
        qint64 time = 0;
        QString sign;
        std::optional<QString> qrcode;
        bool operator==(const TokenData &) const = default;
    };
    struct StatusData {
        std::optional<qint64> status;
        std::optional<QString> msg;
        bool operator==(const StatusData &) const = default;
    };

    explicit QRLoginService(APIClient &client) : m_client(client) {}

    QCoro::Task<QRToken> fetchToken(platform::CancelToken token = {});
    QCoro::Task<QRStatus> status(QRToken qrToken, platform::CancelToken token = {});
    // Success with the stored session, or NeedsBindMobile; never NeedsTwoStep.
    QCoro::Task<LoginOutcome> login(QRToken qrToken, platform::CancelToken token = {});

    static QRStatus statusFromWire(std::optional<qint64> status);

private:
    QString apiURL(const QString &path) const;

    APIClient &m_client;
};

void from_json(const nlohmann::json &json, QRLoginService::TokenData &out);
void from_json(const nlohmann::json &json, QRLoginService::StatusData &out);

} // namespace czk
