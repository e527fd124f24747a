#pragma once

#include "CoreZarnKit/api/APIClient.h"
#include "CoreZarnKit/api/APIEnvelope.h"
#include "CoreZarnKit/api/Session.h"
#include "CoreZarnKit/auth/Country.h"
#include "CoreZarnKit/auth/LoginOutcome.h"
#include "CoreZarnKit/auth/LoginPayload.h"
#include "CoreZarnKit/auth/ThirdPartyOutcome.h"
#include "CoreZarnKit/auth/ThirdPartyProvider.h"
#include "platform/async/CancelToken.h"
#include "platform/async/Clock.h"

#include <QMap>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace czk {

// Signing in at the passport: password login and the password check, SMS codes, two-step and SMS
// logins, registration, the country list, the account check, mobile binding, session renewal
// and third-party login. Every call fails with APIError; a completed login stores its session in
// the client's session store. Holds no state of its own: concurrent calls do not interfere.
//
// The client must outlive the service. Calls resume where the API client resumes them (the
// main thread).
class AuthService {
public:
    // The data of the account check.
    struct CheckData {
        std::optional<qint64> user_id;
        bool operator==(const CheckData &) const = default;
    };

    explicit AuthService(APIClient &client, std::shared_ptr<platform::Clock> clock = platform::SystemClock::shared());

    APIClient &client() const { return m_client; }

    // ---- password login ----

    // A captcha, when given, is the result of the captcha page (sent even when empty).
    QCoro::Task<LoginOutcome> loginWithPassword(QString account, QString password,
                                                std::optional<QString> captcha = std::nullopt,
                                                platform::CancelToken token = {});
    // Succeeds when the passport accepts the password for the expected account (any account when
    // none is expected). The stored session is left as it was, whatever the answer.
    QCoro::Task<void> verifyPassword(QString account, QString password, std::optional<qint64> expectedUserId,
                                     std::optional<QString> captcha = std::nullopt, platform::CancelToken token = {});
    // Stores the session of a login answer and returns it; throws APIError otherwise.
    Session storeSession(const APIEnvelope<LoginPayload> &envelope);
    // "device", "device_id", "network", "os", "version": the start of every login form.
    QMap<QString, QString> deviceParameters() const;
    static QMap<QString, QString> deviceParameters(const ClientInfo &info);
    // What a password or QR-code login answer comes to before any two-step check: Success when
    // it carries a usable session (stored in `sessions`, whatever the state says), NeedsBindMobile
    // for the binding code, nothing for any other code; throws APIError::notLoggedIn for 990009.
    static std::optional<LoginOutcome> settledLogin(const APIEnvelope<LoginPayload> &envelope,
                                                    SessionStore &sessions);
    // "macOS " and the system's version with all three numbers ("macOS 12.0.0").
    static QString osParameter();
    static QString osParameter(const QString &productVersion);
    void clearSession();

    // ---- SMS codes, code logins, registration and account calls ----

    QCoro::Task<void> sendTwoStepCode(qint64 userId, QString captcha, platform::CancelToken token = {});
    QCoro::Task<Session> loginWithTwoStepCode(QString account, QString code, QString country, bool isOLogin,
                                              platform::CancelToken token = {});
    QCoro::Task<void> sendLoginCode(QString mobile, QString country, std::optional<QString> captcha = std::nullopt,
                                    platform::CancelToken token = {});
    QCoro::Task<Session> loginWithSMSCode(QString account, QString code, QString country,
                                          std::optional<QString> captcha = std::nullopt,
                                          platform::CancelToken token = {});
    QCoro::Task<void> sendRegisterCode(QString mobile, QString country, std::optional<QString> captcha = std::nullopt,
                                       platform::CancelToken token = {});
    // Registers the mobile number as an account (the password goes out as its SHA-1 hex only) and
    // signs it in.
    QCoro::Task<Session> registerAccount(QString account, QString code, QString password, QString country,
                                         platform::CancelToken token = {});
    QCoro::Task<CountryList> fetchCountries(QString lang, platform::CancelToken token = {});
    // True when the passport names a user id for the account; a refusal answers false.
    QCoro::Task<bool> accountExists(QString account, QString country, platform::CancelToken token = {});
    QCoro::Task<void> sendBindMobileCode(QString mobile, QString country,
                                         std::optional<QString> captcha = std::nullopt,
                                         platform::CancelToken token = {});
    QCoro::Task<void> bindMobile(QString mobile, QString country, QString code, std::optional<QString> bindToken,
                                 platform::CancelToken token = {});
    QCoro::Task<void> renewSession(platform::CancelToken token = {});

    // ---- third-party login ----

    QCoro::Task<ThirdPartyOutcome> thirdPartyLogin(ThirdPartyProvider provider, std::optional<QString> code,
                                                   std::optional<QString> authCode, std::optional<QString> mobile,
                                                   std::optional<QString> smsCode, QString countryCode,
                                                   platform::CancelToken token = {});
    QCoro::Task<void> sendThirdPartyBindSMSCode(ThirdPartyProvider provider, QString mobile, QString countryCode,
                                                std::optional<QString> captcha = std::nullopt,
                                                platform::CancelToken token = {});
    // Answers the question whether to move the binding of an already bound third-party account;
    // stores and returns the session of the answer.
    QCoro::Task<Session> rebindThirdParty(bool rebind, platform::CancelToken token = {});

private:
    QString passportURL(const QString &path) const;
    QCoro::Task<QString> fetchPublicKey(platform::CancelToken token);
    // Fetches the key of this login and builds its request.
    QCoro::Task<Endpoint> passwordLoginEndpoint(QString account, QString password, std::optional<QString> captcha,
                                                platform::CancelToken token);
    QCoro::Task<void> sendPlain(QString path, QMap<QString, QString> form, platform::CancelToken token);
    QCoro::Task<Session> sendCodeLogin(QString path, QMap<QString, QString> form, platform::CancelToken token);
    // The device parameters with the account, its SMS code and its country.
    QMap<QString, QString> codeLoginForm(const QString &account, const QString &code, const QString &country) const;
    Session store(const LoginPayload &payload);
    static Session store(const LoginPayload &payload, SessionStore &sessions);

    APIClient &m_client;
    std::shared_ptr<platform::Clock> m_clock;
};

void from_json(const nlohmann::json &json, AuthService::CheckData &out);

} // namespace czk
