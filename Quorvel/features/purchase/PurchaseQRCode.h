#pragma once

#include "CoreZarnKit/purchase/PaymentService.h"
#include "platform/async/CancelToken.h"
#include "platform/async/Clock.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QtQml/qqml.h>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace czk {
class APIClient;
} // namespace czk

namespace quorvel {

// The QR code of a payment's sheet: the image a WeChat order or a signing shows, whether it was
// scanned, and its countdown, which asks for a fresh code at the refresh point and at its end
// while the order waits. A part of the payment (`payment.qr` in QML), which fills it. Main
// thread.
class PurchaseQRCode : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a part of the purchase centre's payment")
    Q_PROPERTY(QImage image READ image NOTIFY imageChanged FINAL)
    Q_PROPERTY(int secondsLeft READ secondsLeft NOTIFY secondsLeftChanged FINAL)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged FINAL)
    Q_PROPERTY(bool scanned READ scanned NOTIFY scannedChanged FINAL)
public:
    // What the code uses of the payment: the API client (a code given by its address), the
    // clock, the window's lifetime, whether the order still waits and the order's refresh.
    struct Uses {
        czk::APIClient &api;
        std::shared_ptr<platform::Clock> clock;
        platform::CancelToken lifetime;
        std::function<bool()> waiting;
        std::function<void()> refresh;
    };

    PurchaseQRCode(Uses uses, QObject *parent);

    const QImage &image() const { return m_image; }
    int secondsLeft() const { return m_secondsLeft; }
    bool refreshing() const { return m_refreshing; }
    bool scanned() const { return m_scanned; }

    void setImage(QImage value);
    void setScanned(bool value);
    void setRefreshing(bool value);
    // A new code: its full validity again.
    void restartValidity();
    // The code of a WeChat order: drawn from its pay address, else downloaded.
    void show(const czk::WeChatQRPayload &payload);
    // The countdown from the full validity, a tick a second.
    void startCountdown();
    void stopCountdown();
    // Stops the countdown and lets its task go.
    void endCountdown();
    // The sheet's refresh button.
    Q_INVOKABLE void refresh() { m_uses.refresh(); }

signals:
    void imageChanged();
    void secondsLeftChanged();
    void refreshingChanged();
    void scannedChanged();

private:
    void setSecondsLeft(int value);
    void tick(int refreshAt);
    static QCoro::Task<void> runDownload(QPointer<PurchaseQRCode> self, QUrl url);
    static QCoro::Task<void> runCountdown(QPointer<PurchaseQRCode> self, platform::CancelToken token);

    Uses m_uses;
    QImage m_image;
    int m_secondsLeft = 0;
    bool m_refreshing = false;
    bool m_scanned = false;
    std::optional<platform::CancelToken> m_timer;
};

} // namespace quorvel
