// QR-code login: a token, its picture, then status requests one after another until the phone
// confirms; server refusals expire the code, transient failures are retried twice.
#include "Quorvel/features/login/LoginQR.h"

#include "CoreZarnKit/api/APIError.h"
#include "CoreZarnKit/auth/QRLoginService.h"
#include "Quorvel/foundation/components/QRCodeImage.h"
#include "Quorvel/features/login/LoginFlow.h"
#include "Quorvel/foundation/ui/UiLanguage.h"
#include "platform/log/LogCaught.h"

namespace quorvel {

// qrPhaseKind() hands the view a plain cast of Kind, so both enums must keep the same order, for
// example scanned and QRScanned both 3. Reordering only one of them stops the build here.
static_assert(int(LoginQRPhase::Kind::failed) == LoginQR::QRFailed && int(LoginQRPhase::Kind::loading) == LoginQR::QRLoading
                  && int(LoginQRPhase::Kind::ready) == LoginQR::QRReady
                  && int(LoginQRPhase::Kind::scanned) == LoginQR::QRScanned
                  && int(LoginQRPhase::Kind::expired) == LoginQR::QRExpired,
              "the view compares the phase's kinds as they are");

namespace {

// A refusal by the service: the code is spent, a fresh one must be fetched.
bool isRefusal(const std::exception_ptr &error)
{
    // Rethrowing is how the type behind an exception_ptr is recovered. Only the server and
    // notLoggedIn kinds count as refusals; other API errors and foreign exceptions count as
    // transient and may be retried.
    try {
        std::rethrow_exception(error);
    } catch (const czk::APIError &e) {
        return e.kind() == czk::APIError::Case::server || e.kind() == czk::APIError::Case::notLoggedIn;
    } catch (...) {
        return false;
    }
}

} // namespace

LoginQRPhase LoginQRPhase::failed(std::exception_ptr failure)
{
    // Keeps the exception beside its text, so that qrFailureMessage can word it afresh after a
    // language change.
    return {Kind::failed, loginErrorText(failure), failure};
}

LoginQR::LoginQR(LoginFlowHost &host, QObject *parent) : QObject(parent), m_host(host)
{
    // A failed code's message is read again in the new language.
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, [this] {
        // The other phases are built without a message, so a language change leaves them as they
        // are.
        if (m_qrPhase.kind == LoginQRPhase::Kind::failed)
            emit qrPhaseChanged();
    });
}

QString LoginQR::qrFailureMessage() const
{
    return m_qrPhase.failure ? loginErrorText(m_qrPhase.failure) : m_qrPhase.message;
}

void LoginQR::setQrPhase(LoginQRPhase phase)
{
    assignField(*this, m_qrPhase, std::move(phase), &LoginQR::qrPhaseChanged);
}

void LoginQR::setQrImage(std::optional<QImage> image)
{
    // Compared before the move below empties the argument. Two missing images are the same, one
    // missing is a change, and two present ones are compared by content. The signal goes out after
    // the store, so receivers read the new image.
    const bool same = (!image && !m_qrImage) || (image && m_qrImage && *image == *m_qrImage);
    m_qrImage = std::move(image);
    if (!same)
        emit qrImageChanged();
}

// Starts over at any time: the earlier flow's token is cancelled, then phase and picture are
// reset. All of this must precede runQRLogin, which runs at once up to its first suspension and
// could otherwise have its own phase overwritten by loading.
void LoginQR::startQRLogin()
{
    if (m_pollTask)
        m_pollTask->cancel();
    setQrPhase(LoginQRPhase{LoginQRPhase::Kind::loading, {}, {}});
    setQrImage(std::nullopt);
    platform::CancelToken token = m_host.lifetime().child();
    m_pollTask = token;
    detachLoginFlow(runQRLogin(this, token));
}

void LoginQR::cancelPollTask()
{
    if (m_pollTask)
        m_pollTask->cancel();
    m_pollTask.reset();
}

// Static, with a QPointer in place of this, because the flow can outlast the object. Cancelling
// the token from startQRLogin or cancelPollTask makes gone() true, after which an old flow should
// leave the phase to its successor.
QCoro::Task<void> LoginQR::runQRLogin(QPointer<LoginQR> self, platform::CancelToken token)
{
    const auto gone = [&] { return !self || token.isCancelled(); };
    // Service and clock are fetched while the object is certainly alive, so the loop can use them
    // without going through self.
    czk::QRLoginService &service = self->m_host.services().qrLogin;
    const std::shared_ptr<platform::Clock> clock = self->m_host.clock();

    czk::QRToken qrToken;
    try {
        qrToken = co_await service.fetchToken(token);
    } catch (...) {
        // A failed token request is not retried: it ends the flow as failed, unless the flow was
        // cancelled meanwhile.
        if (!gone())
            self->setQrPhase(LoginQRPhase::failed(std::current_exception()));
        co_return;
    }
    if (gone())
        co_return;
    self->setQrImage(makeQRCodeImage(qrToken.qrcode, kQRCodeSide));
    self->setQrPhase(LoginQRPhase{LoginQRPhase::Kind::ready, {}, {}});
    // The two setters emit signals, and a directly connected slot may cancel the flow before they
    // return.
    if (gone())
        co_return;

    int failures = 0;
    // After a failed status or login call: true when the flow polls again (after the pause).
    // Refusals expire the code; the third transient failure in a row of status calls ends the
    // flow; a failed login counts as the first of a new run.
    const auto retryAfter = [&](const std::exception_ptr &failure, bool loginCall) -> QCoro::Task<bool> {
        if (gone())
            co_return false;
        if (isRefusal(failure)) {
            self->setQrPhase(LoginQRPhase{LoginQRPhase::Kind::expired, {}, {}});
            co_return false;
        }
        // With a limit of 3, status failures run as follows: at 0 and at 1 the count rises and the
        // flow pauses, and the third finds it at 2 and ends the flow.
        if (!loginCall && failures >= kQRMaxConsecutiveFailures - 1) {
            self->setQrPhase(LoginQRPhase::failed(failure));
            co_return false;
        }
        failures = loginCall ? 1 : failures + 1;
        try {
            co_await clock->sleep(kQRRetryPause, token);
        } catch (...) {
            // Whatever ended the sleep early, gone() below decides whether polling goes on.
            platform::logCaught("LoginQR：等待重试");
        }
        co_return !gone();
    };
    // Answered requests follow each other without a pause; only retryAfter sleeps.
    while (true) {
        std::optional<czk::QRStatus> status;
        std::exception_ptr failure;
        try {
            status = co_await service.status(qrToken, token);
        } catch (...) {
            // The failure is carried out of the handler because co_await is not allowed inside a
            // catch block, and retryAfter has to be awaited.
            failure = std::current_exception();
        }
        if (failure) {
            if (!co_await retryAfter(failure, false))
                co_return;
            continue;
        }
        if (!self)
            co_return;
        switch (*status) {
        case czk::QRStatus::scanned:
            self->setQrPhase(LoginQRPhase{LoginQRPhase::Kind::scanned, {}, {}});
            [[fallthrough]];
        case czk::QRStatus::waiting:
        case czk::QRStatus::noChange:
            if (gone())
                co_return;
            // An answer ends the run of failures: two failures, a waiting and two more failures do
            // not reach the limit.
            failures = 0;
            continue;
        case czk::QRStatus::expired:
        case czk::QRStatus::canceled:
            self->setQrPhase(LoginQRPhase{LoginQRPhase::Kind::expired, {}, {}});
            co_return;
        case czk::QRStatus::confirmed:
            // Leaves the switch, not the loop, and goes on to the login call below.
            break;
        }

        std::optional<czk::LoginOutcome> outcome;
        try {
            outcome = co_await service.login(qrToken, token);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            if (!co_await retryAfter(failure, true))
                co_return;
            // The loop asks for the status again instead of repeating the login, which is tried
            // again only after another confirmed.
            continue;
        }
        if (!self)
            co_return;
        if (const auto *success = outcome->as<czk::LoginOutcome::Success>()) {
            self->m_host.completeLogin(success->session.cookies, success->session.userId);
        } else if (const auto *bind = outcome->as<czk::LoginOutcome::NeedsBindMobile>()) {
            self->m_host.beginBindMobile(bind->token);
        }
        co_return;
    }
}

} // namespace quorvel
