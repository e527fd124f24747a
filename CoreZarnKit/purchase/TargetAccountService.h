#pragma once

#include "CoreZarnKit/api/APIClient.h"
#include "CoreZarnKit/purchase/PaymentModels.h"

#include <qcoro/qcorotask.h>

namespace czk {

// The account a purchase is made for, from a mobile number or an account text. Holds only its
// API client (which must outlive it).
class TargetAccountService {
public:
    static inline const QString mobilePattern = QStringLiteral("^1[3-9]\\d{9}$");

    explicit TargetAccountService(APIClient &client);

    // With `mobileOnly` only a mobile number is taken, and a failed lookup of one gives the
    // unregistered-mobile account.
    QCoro::Task<TargetAccount> resolve(QString input, bool mobileOnly, platform::CancelToken token = {});
    QCoro::Task<TargetAccount> lookupKorrinAccount(QString input, platform::CancelToken token = {});
    QCoro::Task<QString> checkMobileUid(QString text, platform::CancelToken token = {});
    QCoro::Task<TargetAccount> fetchUserInfo(QString uid, platform::CancelToken token = {});

    // Trimmed, a leading "+86-" or "86-" dropped.
    static QString normalize(const QString &text);
    static bool isMobile(const QString &text);

private:
    APIClient &m_client;
};

} // namespace czk
