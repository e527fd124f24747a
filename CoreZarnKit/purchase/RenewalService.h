#pragma once

#include "CoreZarnKit/api/APIClient.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace czk {

struct RenewalInfo {
    qint64 renewalStatus = 0;
    std::optional<qint64> status;
    std::optional<qint64> thirdStatus;
    std::optional<qint64> curSignPayStatus;
    std::optional<QString> productId;
    std::optional<QString> expireText;
    std::optional<QString> nextRenewalText;
    std::optional<QString> paymentTypeText;
    bool operator==(const RenewalInfo &) const = default;

    bool isSigned() const { return renewalStatus == 1 || renewalStatus == 2 || (status == 1 && thirdStatus == 1); }
    bool isSignPayActive() const { return isSigned() && curSignPayStatus == 1; }
};

// Automatic renewal: the agreement, its signing QR codes and the Alipay signing result. Holds
// only its API client (which must outlive it).
class RenewalService {
public:
    static inline const QString renewalProductId = QStringLiteral("11");
    // Draws the six-digit "randstr" of a WeChat QR request (100000 to 999999).
    using RandomSource = std::function<int()>;

    explicit RenewalService(APIClient &client, RandomSource random = {});

    QCoro::Task<RenewalInfo> fetchRenewalInfo(QString userId, platform::CancelToken token = {});
    QCoro::Task<bool> fetchSignStatus(QString userId, platform::CancelToken token = {});
    // The bytes of a PNG or JPEG QR image.
    QCoro::Task<QByteArray> fetchWeChatSignQRCode(QString productId, QString userId, platform::CancelToken token = {});
    QCoro::Task<QByteArray> fetchAlipaySignQRCode(QString productId, QString toUserId, platform::CancelToken token = {});
    QCoro::Task<bool> fetchAlipaySignResult(platform::CancelToken token = {});

    // A body of at least 9 bytes that starts as a PNG or a JPEG does.
    static bool isImage(const QByteArray &body);
    // The image of the Alipay answer's "data": a data URL's Base64 part or bare Base64.
    static std::optional<QByteArray> imageFromDataText(const QString &text);

private:
    QString vipRoot() const;

    APIClient &m_client;
    RandomSource m_random;
};

} // namespace czk
