#include "CoreZarnKit/auth/AuthService.h"

#include "CoreZarnKit/auth/PasswordCipher.h"
#include "CoreZarnKit/auth/RSAKeyData.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/support/StrictJson.h"

#include <QSysInfo>

namespace czk {

namespace {

constexpr qint64 kTwoStepCode = 40101010;
constexpr qint64 kBindMobileCode = 40101030;
constexpr qint64 kThirdPartyNeedsBindCode = 40101020;
constexpr qint64 kThirdPartyAlreadyBoundCode = 40101059;
const QString kCipherVersion = QStringLiteral("2");
const QString kNetwork = QStringLiteral("5");
const QString kSMSCipherVersion = QStringLiteral("2");
const QString kRegistrationChannel = QStringLiteral("8");

const QString kMissingSession = QStringLiteral("登录响应缺少 cookie 或 user_id");
const QString kMissingTwoStep = QStringLiteral("两步验证响应缺少 user_id 或 mobile");
const QString kOtherAccount = QStringLiteral("该账号与当前登录账号不一致");

void insertIfGiven(QMap<QString, QString> &form, const QString &name, const std::optional<QString> &value)
{
    if (value)
        form.insert(name, *value);
}

// The form that asks for an SMS code of the template to go to the mobile number.
QMap<QString, QString> mobileCodeForm(const QString &tpl, const QString &mobile, const QString &country,
                                      const std::optional<QString> &captcha)
{
    QMap<QString, QString> form{{QStringLiteral("mobile"), mobile},
                                {QStringLiteral("country"), country},
                                {QStringLiteral("tpl"), tpl},
                                {QStringLiteral("cv21"), kSMSCipherVersion}};
    insertIfGiven(form, QStringLiteral("ali_captcha"), captcha);
    return form;
}

QString loginPath(ThirdPartyProvider provider)
{
    switch (provider) {
    case ThirdPartyProvider::wechat:
        return QStringLiteral("login/authWechat");
    case ThirdPartyProvider::qq:
        return QStringLiteral("login/authQQ");
    case ThirdPartyProvider::alipay:
        return QStringLiteral("login/authAlipay");
    }
    return {};
}

} // namespace

void from_json(const nlohmann::json &json, AuthService::CheckData &out)
{
    out.user_id = strict::optionalInteger(json, "user_id");
}

AuthService::AuthService(APIClient &client, std::shared_ptr<platform::Clock> clock)
    : m_client(client), m_clock(std::move(clock))
{
}

QString AuthService::passportURL(const QString &path) const
{
    return m_client.clientInfo().passportURL(path, m_client.hosts());
}

QString AuthService::osParameter()
{
    return osParameter(QSysInfo::productVersion());
}

QString AuthService::osParameter(const QString &productVersion)
{
    QString version = ClientInfo::systemVersion(productVersion);
    if (version.count(QLatin1Char('.')) < 2)
        version += QStringLiteral(".0");
    return QStringLiteral("macOS ") + version;
}

QMap<QString, QString> AuthService::deviceParameters() const
{
    return deviceParameters(m_client.clientInfo());
}

QMap<QString, QString> AuthService::deviceParameters(const ClientInfo &info)
{
    return {
        {QStringLiteral("device"), info.deviceName},
        {QStringLiteral("device_id"), info.deviceId},
        {QStringLiteral("network"), kNetwork},
        {QStringLiteral("os"), osParameter()},
        {QStringLiteral("version"), info.clientVersion},
    };
}

void AuthService::clearSession()
{
    m_client.sessionStore().clear();
}

Session AuthService::store(const LoginPayload &payload)
{
    return store(payload, m_client.sessionStore());
}

Session AuthService::store(const LoginPayload &payload, SessionStore &sessions)
{
    Session session{*payload.cookie, *payload.userId};
    sessions.setSession(session);
    return session;
}

Session AuthService::storeSession(const APIEnvelope<LoginPayload> &envelope)
{
    const LoginPayload payload = envelope.unwrap();
    if (!payload.hasUsableSession())
        throw APIError::decoding(kMissingSession);
    return store(payload);
}

std::optional<LoginOutcome> AuthService::settledLogin(const APIEnvelope<LoginPayload> &envelope,
                                                      SessionStore &sessions)
{
    // A usable session decides, whatever the state says.
    if (envelope.data && envelope.data->hasUsableSession())
        return LoginOutcome{LoginOutcome::Success{store(*envelope.data, sessions)}};
    if (envelope.code == APIError::kNotLoggedInCode)
        throw APIError::notLoggedIn();
    if (envelope.code == kBindMobileCode)
        return LoginOutcome{LoginOutcome::NeedsBindMobile{envelope.data ? envelope.data->token : std::nullopt}};
    return std::nullopt;
}

QCoro::Task<QString> AuthService::fetchPublicKey(platform::CancelToken token)
{
    const auto envelope =
        co_await m_client.request<RSAKeyData>(Endpoint::get(passportURL(QStringLiteral("login/getKey"))), token);
    co_return envelope.unwrap().key;
}

QCoro::Task<Endpoint> AuthService::passwordLoginEndpoint(QString account, QString password,
                                                        std::optional<QString> captcha, platform::CancelToken token)
{
    const QString key = co_await fetchPublicKey(token);
    // The cipher and the form carry the same second.
    const qint64 time = m_clock->now().toSecsSinceEpoch();
    const QString cipher = PasswordCipher::encrypt(password, time, key);
    QMap<QString, QString> form = deviceParameters();
    form.insert(QStringLiteral("account"), account);
    form.insert(QStringLiteral("passwd"), cipher);
    form.insert(QStringLiteral("cipher_ver"), kCipherVersion);
    form.insert(QStringLiteral("time"), QString::number(time));
    insertIfGiven(form, QStringLiteral("ali_captcha"), captcha);
    co_return Endpoint::post(passportURL(QStringLiteral("login/login")), {}, std::move(form));
}

QCoro::Task<LoginOutcome> AuthService::loginWithPassword(QString account, QString password,
                                                         std::optional<QString> captcha, platform::CancelToken token)
{
    Endpoint endpoint =
        co_await passwordLoginEndpoint(std::move(account), std::move(password), std::move(captcha), token);
    const auto envelope = co_await m_client.request<LoginPayload>(std::move(endpoint), token, APIClient::UnreadablePayload::isAbsent);
    if (auto outcome = settledLogin(envelope, m_client.sessionStore()))
        co_return std::move(*outcome);
    if (envelope.code == kTwoStepCode) {
        if (envelope.data && envelope.data->userId.value_or(0) > 0) {
            if (auto mobile = envelope.data->twoStepMobile())
                co_return LoginOutcome{LoginOutcome::NeedsTwoStep{*envelope.data->userId, mobile}};
        }
        throw APIError::decoding(kMissingTwoStep);
    }
    throw APIError::server(envelope.code, envelope.message);
}

QCoro::Task<void> AuthService::verifyPassword(QString account, QString password, std::optional<qint64> expectedUserId,
                                              std::optional<QString> captcha, platform::CancelToken token)
{
    Endpoint endpoint =
        co_await passwordLoginEndpoint(std::move(account), std::move(password), std::move(captcha), token);
    // The answer may carry a new session; whatever happens, the signed-in one is what stays.
    const std::optional<Session> remembered = m_client.sessionStore().session();
    const auto envelope = co_await m_client.request<LoginPayload>(std::move(endpoint), token, APIClient::UnreadablePayload::isAbsent);
    auto restore = [&] {
        if (remembered)
            m_client.sessionStore().setSession(*remembered);
    };
    const bool accepted = envelope.state || envelope.code == kBindMobileCode || envelope.code == kTwoStepCode;
    const qint64 userId = envelope.data ? envelope.data->userId.value_or(0) : 0;
    // Restored on every path: an answer's cookies must not replace the signed-in session.
    restore();
    if (accepted && userId > 0) {
        if (!expectedUserId || *expectedUserId == userId)
            co_return;
        throw APIError::server(-1, AppLanguageBundle::localized(kOtherAccount));
    }
    throw APIError::businessFailure(envelope.code, envelope.message);
}

QCoro::Task<void> AuthService::sendPlain(QString path, QMap<QString, QString> form, platform::CancelToken token)
{
    const auto envelope =
        co_await m_client.request<EmptyData>(Endpoint::post(passportURL(path), {}, std::move(form)), token);
    envelope.ensureSuccess();
}

QCoro::Task<Session> AuthService::sendCodeLogin(QString path, QMap<QString, QString> form, platform::CancelToken token)
{
    const auto envelope =
        co_await m_client.request<LoginPayload>(Endpoint::post(passportURL(path), {}, std::move(form)), token, APIClient::UnreadablePayload::isAbsent);
    co_return storeSession(envelope);
}

QCoro::Task<void> AuthService::sendTwoStepCode(qint64 userId, QString captcha, platform::CancelToken token)
{
    co_await sendPlain(QStringLiteral("code/sms/login"),
                       {{QStringLiteral("tpl"), QStringLiteral("login_from_two_step")},
                        {QStringLiteral("user_id"), QString::number(userId)},
                        {QStringLiteral("cv21"), kSMSCipherVersion},
                        {QStringLiteral("ali_captcha"), captcha}},
                       token);
}

QMap<QString, QString> AuthService::codeLoginForm(const QString &account, const QString &code,
                                                 const QString &country) const
{
    QMap<QString, QString> form = deviceParameters();
    form.insert(QStringLiteral("account"), account);
    form.insert(QStringLiteral("sms_code"), code);
    form.insert(QStringLiteral("country"), country);
    return form;
}

QCoro::Task<Session> AuthService::loginWithTwoStepCode(QString account, QString code, QString country, bool isOLogin,
                                                       platform::CancelToken token)
{
    QMap<QString, QString> form = codeLoginForm(account, code, country);
    if (isOLogin)
        form.insert(QStringLiteral("is_ologin"), QStringLiteral("1"));
    co_return co_await sendCodeLogin(QStringLiteral("login/vip"), std::move(form), token);
}

QCoro::Task<void> AuthService::sendLoginCode(QString mobile, QString country, std::optional<QString> captcha,
                                             platform::CancelToken token)
{
    QMap<QString, QString> form = mobileCodeForm(QStringLiteral("login_from_sms"), mobile, country, captcha);
    form.insert(QStringLiteral("validate_exist"), QStringLiteral("0"));
    co_await sendPlain(QStringLiteral("code/sms/mobile"), std::move(form), token);
}

QCoro::Task<Session> AuthService::loginWithSMSCode(QString account, QString code, QString country,
                                                   std::optional<QString> captcha, platform::CancelToken token)
{
    QMap<QString, QString> form = codeLoginForm(account, code, country);
    insertIfGiven(form, QStringLiteral("ali_captcha"), captcha);
    co_return co_await sendCodeLogin(QStringLiteral("login/sms"), std::move(form), token);
}

QCoro::Task<void> AuthService::sendRegisterCode(QString mobile, QString country, std::optional<QString> captcha,
                                                platform::CancelToken token)
{
    co_await sendPlain(QStringLiteral("code/sms/mobile"),
                       mobileCodeForm(QStringLiteral("register_mobile"), mobile, country, captcha), token);
}

QCoro::Task<Session> AuthService::registerAccount(QString account, QString code, QString password, QString country,
                                                  platform::CancelToken token)
{
    QMap<QString, QString> form = codeLoginForm(account, code, country);
    form.insert(QStringLiteral("reg_canal"), kRegistrationChannel);
    form.insert(QStringLiteral("passwd"), PasswordCipher::sha1Hex(password));
    form.insert(QStringLiteral("passwd_level"), QStringLiteral("0"));
    form.insert(QStringLiteral("app"), m_client.clientInfo().clientType);
    co_return co_await sendCodeLogin(QStringLiteral("register/index"), std::move(form), token);
}

QCoro::Task<CountryList> AuthService::fetchCountries(QString lang, platform::CancelToken token)
{
    const auto envelope = co_await m_client.request<CountryList>(
        Endpoint::get(passportURL(QStringLiteral("check/countries")), {{QStringLiteral("lang"), lang}}), token);
    co_return envelope.unwrap();
}

QCoro::Task<bool> AuthService::accountExists(QString account, QString country, platform::CancelToken token)
{
    QMap<QString, QString> form{{QStringLiteral("account"), account}};
    if (!country.isEmpty())
        form.insert(QStringLiteral("country"), country);
    const auto envelope = co_await m_client.request<CheckData>(
        Endpoint::post(passportURL(QStringLiteral("check/account")), {}, std::move(form)), token, APIClient::UnreadablePayload::isAbsent);
    co_return envelope.data && envelope.data->user_id.value_or(0) > 0;
}

QCoro::Task<void> AuthService::sendBindMobileCode(QString mobile, QString country, std::optional<QString> captcha,
                                                  platform::CancelToken token)
{
    co_await sendPlain(QStringLiteral("code/sms/mobile"),
                       mobileCodeForm(QStringLiteral("bind_mobile"), mobile, country, captcha), token);
}

QCoro::Task<void> AuthService::bindMobile(QString mobile, QString country, QString code,
                                          std::optional<QString> bindToken, platform::CancelToken token)
{
    QMap<QString, QString> form{{QStringLiteral("mobile"), mobile},
                                {QStringLiteral("country"), country},
                                {QStringLiteral("sms_code"), code}};
    insertIfGiven(form, QStringLiteral("token"), bindToken);
    co_await sendPlain(QStringLiteral("user/bind_mobile"), std::move(form), token);
}

QCoro::Task<void> AuthService::renewSession(platform::CancelToken token)
{
    co_await sendPlain(QStringLiteral("login/renewal"), {}, token);
}

QCoro::Task<ThirdPartyOutcome> AuthService::thirdPartyLogin(ThirdPartyProvider provider, std::optional<QString> code,
                                                            std::optional<QString> authCode,
                                                            std::optional<QString> mobile,
                                                            std::optional<QString> smsCode, QString countryCode,
                                                            platform::CancelToken token)
{
    QMap<QString, QString> form = deviceParameters();
    if (provider == ThirdPartyProvider::alipay)
        insertIfGiven(form, QStringLiteral("auth_code"), authCode);
    else
        insertIfGiven(form, QStringLiteral("code"), code);
    insertIfGiven(form, QStringLiteral("mobile"), mobile);
    insertIfGiven(form, QStringLiteral("sms_code"), smsCode);
    if (mobile || smsCode)
        form.insert(QStringLiteral("country"), countryCode);
    const auto envelope = co_await m_client.request<LoginPayload>(
        Endpoint::post(passportURL(loginPath(provider)), {}, std::move(form)), token, APIClient::UnreadablePayload::isAbsent);
    if (envelope.state && envelope.data) {
        if (!envelope.data->hasUsableSession())
            throw APIError::decoding(kMissingSession);
        co_return ThirdPartyOutcome{ThirdPartyOutcome::Success{store(*envelope.data)}};
    }
    switch (envelope.code) {
    case kTwoStepCode: {
        const auto &data = envelope.data;
        const QString account = data && data->userId ? QString::number(*data->userId) : QString();
        const std::optional<QString> mobile = data ? data->twoStepMobile() : std::nullopt;
        co_return ThirdPartyOutcome{ThirdPartyOutcome::NeedsTwoStep{account, mobile}};
    }
    case kThirdPartyNeedsBindCode:
        co_return ThirdPartyOutcome{ThirdPartyOutcome::NeedsBind{}};
    case kThirdPartyAlreadyBoundCode:
        co_return ThirdPartyOutcome{ThirdPartyOutcome::AlreadyBound{}};
    default:
        throw APIError::businessFailure(envelope.code, envelope.message);
    }
}

QCoro::Task<void> AuthService::sendThirdPartyBindSMSCode(ThirdPartyProvider provider, QString mobile,
                                                         QString countryCode, std::optional<QString> captcha,
                                                         platform::CancelToken token)
{
    co_await sendPlain(QStringLiteral("code/sms/mobile"),
                       mobileCodeForm(bindSMSTemplate(provider), mobile, countryCode, captcha), token);
}

QCoro::Task<Session> AuthService::rebindThirdParty(bool rebind, platform::CancelToken token)
{
    co_return co_await sendCodeLogin(QStringLiteral("open/rebind"),
                                     {{QStringLiteral("rebind"), rebind ? QStringLiteral("1") : QStringLiteral("0")}},
                                     token);
}

} // namespace czk
