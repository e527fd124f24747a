#pragma once

// A test fixture for the account and push services: an API client over an in-memory session
// store and a throttle on virtual time, talking to the stand-in service under the production
// host names, plus the stand-in's test controls.
#include "tests/kit/api/APIErrorPrinter.h"
#include "tests/support/StandInService.h"
#include "tests/support/WaitUntil.h"

#include "CoreZarnKit/api/APIClient.h"
#include "platform/async/Clock.h"
#include "platform/async/RunSync.h"
#include "platform/log/Logger.h"

#include <QMap>
#include <QNetworkAccessManager>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quorvel::test {

class AccountServiceTest : public ::testing::Test {
protected:
    static inline const QString kPassport = QStringLiteral("passportapi.zarn.example");
    static inline const QString kQRHost = QStringLiteral("qrcodeapi.zarn.example");
    static inline const QString kPushHost = QStringLiteral("push.zarn.example");
    static inline const QString kDeviceId = QStringLiteral("0123456789abcdef0123456789abcdef");
    static inline const QString kDeviceName = QStringLiteral("test-host");
    // The accounts the stand-in seeds.
    static constexpr qint64 kDemoUserId = StandInService::kDemoUserId;
    static inline const QString kDemoAccount = QStringLiteral("demo");
    static inline const QString kDemoPassword = QStringLiteral("demo-password");
    static inline const QString kDemoMobile = QStringLiteral("13800138000");
    static constexpr qint64 kTwoStepUserId = 305419897;
    static inline const QString kTwoStepAccount = QStringLiteral("twostep");
    static inline const QString kTwoStepPassword = QStringLiteral("two-step-password");
    static constexpr qint64 kBindUserId = 305419898;
    static inline const QString kBindAccount = QStringLiteral("nomobile");
    static inline const QString kBindPassword = QStringLiteral("bind-password");

    void SetUp() override;

    static StandInService &service() { return StandInService::shared(); }

    // The awaited result of a task (at most ten seconds).
    template<typename T>
    T run(QCoro::Task<T> task)
    {
        return platform::runSync(std::move(task), std::chrono::seconds(10));
    }

    // The APIError the task fails with; a test failure when it succeeds.
    template<typename T>
    czk::APIError failure(QCoro::Task<T> task)
    {
        try {
            run(std::move(task));
        } catch (const czk::APIError &error) {
            return error;
        }
        ADD_FAILURE() << "the call did not fail";
        return czk::APIError::decoding(QStringLiteral("<no failure>"));
    }

    // A test control of the stand-in (https://<host><path>), answered with JSON.
    nlohmann::json control(const QByteArray &method, const QString &host, const QString &path,
                           const nlohmann::json &body = nullptr);
    // Queues one answer for the path (any method) on the host.
    void script(const QString &host, const QString &path, const QByteArray &json, int times = 1);
    // Signs the user in on the service and stores that session in the client's store.
    czk::Session signIn(qint64 userId = kDemoUserId);
    // The SMS codes the stand-in sent, newest last: {"tpl", "mobile", "user_id", "code"}.
    nlohmann::json smsOutbox();
    QString lastSmsCode(const QString &tpl);

    // Requests the service saw whose path ends with the suffix, in order.
    std::vector<LoggedRequest> requestsTo(const QString &pathSuffix) const;
    // The form items of a logged request body.
    static QMap<QString, QString> form(const LoggedRequest &request);
    static QMap<QString, QString> query(const LoggedRequest &request);

    czk::ClientInfo m_info;
    std::shared_ptr<platform::ManualClock> m_throttleClock = std::make_shared<platform::ManualClock>();
    std::shared_ptr<czk::SessionStore> m_store;
    std::unique_ptr<czk::APIClient> m_client;
    std::unique_ptr<QNetworkAccessManager> m_controlNetwork;
    platform::LogCapture m_log;
};

} // namespace quorvel::test
