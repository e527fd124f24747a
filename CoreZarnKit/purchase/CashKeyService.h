#pragma once

#include "CoreZarnKit/api/APIClient.h"
#include "CoreZarnKit/purchase/OrderDraft.h"

#include <qcoro/qcorotask.h>

#include <optional>

namespace czk {

struct SecurityKeyStatus {
    bool isSet = false;
    std::optional<bool> isNew;
    bool operator==(const SecurityKeyStatus &) const = default;
    bool isUsable() const { return isSet && isNew != false; }
};

// The six-digit security key of wallet-balance payments: whether it is wanted, its status, its
// check, and the encrypted proof an order carries. The key itself never leaves in the clear
// and is never logged or kept. Holds only its API client (which must outlive it).
class CashKeyService {
public:
    explicit CashKeyService(APIClient &client);

    // None for an unreadable or refused answer; true when the column wants the key.
    QCoro::Task<std::optional<bool>> checkSecretToken(QString column, platform::CancelToken token = {});
    QCoro::Task<SecurityKeyStatus> fetchSecurityKeyStatus(platform::CancelToken token = {});
    // Sends the key's MD5; throws APIError when it is refused.
    QCoro::Task<void> verifySecurityKey(QString key, platform::CancelToken token = {});

    // The proof of a typed key for the user at that time; the marker and IV are the settings of
    // `hosts`. Throws APIError::decoding when the cipher fails.
    static CashKeyPayload makePayload(const QString &securityKey, const QString &userId, const QDateTime &date,
                                      const ServiceHosts &hosts = ServiceHosts::current());
    // The proof of a payment that needs no key: "-1".
    static CashKeyPayload noKeyPayload(const QDateTime &date);
    // AES-256-CBC with PKCS#7 under a 32-byte key and the 16-byte IV; throws APIError::decoding
    // "AES key 长度必须为 32 字节" for another key length, "AES 加密失败 …" when the cipher fails.
    static QByteArray aesEncrypt(const QByteArray &plaintext, const QByteArray &key, const QByteArray &iv);
    // The date's seconds since 1970, rounded up to a whole second.
    static qint64 requestTime(const QDateTime &date);

private:
    APIClient &m_client;
};

} // namespace czk
