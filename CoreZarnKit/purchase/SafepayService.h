#pragma once

#include "CoreZarnKit/api/APIClient.h"
#include "CoreZarnKit/purchase/OrderDraft.h"

#include <qcoro/qcorotask.h>

#include <stdexcept>

namespace czk {

// Which proof a wallet-balance payment still needs.
class SafepayError : public std::runtime_error {
public:
    enum class Case { passwordRequired, mobileCodeRequired };
    explicit SafepayError(Case c) : std::runtime_error(c == Case::passwordRequired ? "safepay password required" : "safepay mobile code required"), m_case(c) {}
    Case kind() const { return m_case; }
    bool operator==(const SafepayError &other) const { return m_case == other.m_case; }

private:
    Case m_case;
};

struct SafepaySettings {
    QString payID;
    bool isSafePassword = false;
    Money safePasswordAmount;
    bool isMobile = false;
    Money mobileAmount;
    bool operator==(const SafepaySettings &) const = default;

    bool needsPassword(const Money &amount) const { return isSafePassword && safePasswordAmount < amount; }
    bool needsMobileCode(const Money &amount) const { return isMobile && mobileAmount < amount; }
    // The safepay fields of an order; throws SafepayError (mobile code first, then password).
    SafepayForm form(const Money &amount, const std::optional<QString> &password) const;

    // The settings of the pay page's script variable; throws APIError.
    static SafepaySettings fromPage(const QByteArray &body);
};

class SafepayService {
public:
    explicit SafepayService(APIClient &client);
    QCoro::Task<SafepaySettings> fetchSettings(platform::CancelToken token = {});

private:
    APIClient &m_client;
};

} // namespace czk
