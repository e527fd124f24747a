#pragma once

#include "platform/async/CancelToken.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <exception>
#include <optional>

namespace quorvel {

class LoginFlowHost;

// Where the QR-code sign-in is.
struct LoginQRPhase {
    enum class Kind { failed, loading, ready, scanned, expired };
    Kind kind = Kind::loading;
    // The failure's text (failed only), as it read when the flow failed; the failure itself
    // tells it again in another language.
    QString message;
    std::exception_ptr failure;
    bool operator==(const LoginQRPhase &) const = default;
    static LoginQRPhase failed(std::exception_ptr failure);
};

// The QR-code sign-in: a token, its picture, then status requests one after another until the
// phone confirms; server refusals expire the code, transient failures are retried twice. A
// failed code's message is read again in a new language. Main thread.
class LoginQR : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a part of the login view model")
    // A QRPhase.
    Q_PROPERTY(int qrPhase READ qrPhaseKind NOTIFY qrPhaseChanged FINAL)
    Q_PROPERTY(QString qrFailureMessage READ qrFailureMessage NOTIFY qrPhaseChanged FINAL)
    Q_PROPERTY(QImage qrImage READ qrImageValue NOTIFY qrImageChanged FINAL)
    Q_PROPERTY(bool hasQRImage READ hasQRImage NOTIFY qrImageChanged FINAL)
public:
    // The phase's kind as the view compares it.
    enum QRPhase { QRFailed, QRLoading, QRReady, QRScanned, QRExpired };
    Q_ENUM(QRPhase)

    // The side of the QR code picture (logical pixels).
    static constexpr double kQRCodeSide = 316;
    // The pause after a transient failure of the QR status or login call.
    static constexpr double kQRRetryPause = 2;
    static constexpr int kQRMaxConsecutiveFailures = 3;

    explicit LoginQR(LoginFlowHost &host, QObject *parent = nullptr);

    const LoginQRPhase &qrPhase() const { return m_qrPhase; }
    int qrPhaseKind() const { return int(m_qrPhase.kind); }
    QString qrFailureMessage() const;
    const std::optional<QImage> &qrImage() const { return m_qrImage; }
    QImage qrImageValue() const { return m_qrImage.value_or(QImage()); }
    bool hasQRImage() const { return m_qrImage.has_value(); }

    Q_INVOKABLE void startQRLogin();
    // Stops the QR flow (the window left the QR tab).
    Q_INVOKABLE void cancelPollTask();
    bool hasPollTask() const { return m_pollTask.has_value(); }

signals:
    void qrPhaseChanged();
    void qrImageChanged();

private:
    void setQrPhase(LoginQRPhase phase);
    void setQrImage(std::optional<QImage> image);
    static QCoro::Task<void> runQRLogin(QPointer<LoginQR> self, platform::CancelToken token);

    LoginFlowHost &m_host;
    LoginQRPhase m_qrPhase;
    std::optional<QImage> m_qrImage;
    std::optional<platform::CancelToken> m_pollTask;
};

} // namespace quorvel
