/*
 * Covers the detector that tells from a response body whether the server asks for a security
 * verification, and the gate that lets concurrent callers share one verification run. The detector
 * cases work on plain bytes. The gate cases run coroutines with short sleeps, which overlap
 * because the calls are made before any of them is awaited.
 */
#include "CoreZarnKit/api/SecurityVerification.h"
#include "platform/async/RunSync.h"
#include "platform/async/Sleep.h"

#include <gtest/gtest.h>

using czk::SecurityVerificationDetector;

TEST(SecurityVerificationDetector, RecognisesCode911Answers)
{
    struct Case {
        std::string body;
        bool challenge;
        // No value means that the challenge is recognised but carries no usable address; it is
        // compared only when a challenge came back.
        std::optional<QString> url;
    };
    // The state has to be present and read as false: false, 0, "0", "false" and "" count, while
    // null, "False", "no", 2 and a missing state do not. The code may be a number or its text,
    // with 911.0 and "+911" accepted but " 911" and "911a" refused. A wrong type under data costs
    // only the address, not the challenge.
    const std::vector<Case> cases = {
        {R"({"state": false, "code": 911, "data": {"url": "https://v.example/x"}})", true, "https://v.example/x"},
        {R"({"state": false, "code": "911"})", true, std::nullopt},
        {R"({"state": false, "code": 911, "data": [1]})", true, std::nullopt},
        {R"({"state": false, "code": 911, "data": {"url": 5}})", true, std::nullopt},
        {R"({"state": false, "code": 911.0})", true, std::nullopt},
        {R"({"state": false, "code": "+911"})", true, std::nullopt},
        {R"({"state": "0", "code": 911})", true, std::nullopt},
        {R"({"state": "false", "code": 911})", true, std::nullopt},
        {R"({"state": "", "code": 911})", true, std::nullopt},
        {R"({"state": 0, "code": 911})", true, std::nullopt},
        {R"({"state": true, "code": 911})", false, std::nullopt},
        {R"({"code": 911})", false, std::nullopt},
        {R"({"state": null, "code": 911})", false, std::nullopt},
        {R"({"state": "False", "code": 911})", false, std::nullopt},
        {R"({"state": "no", "code": 911})", false, std::nullopt},
        {R"({"state": 2, "code": 911})", false, std::nullopt},
        {R"({"state": false, "code": " 911"})", false, std::nullopt},
        {R"({"state": false, "code": "911a"})", false, std::nullopt},
        {R"({"state": false, "code": 910})", false, std::nullopt},
        {R"([{"state": false, "code": 911}])", false, std::nullopt},
        {"", false, std::nullopt},
        {"not json", false, std::nullopt},
    };
    for (const auto &c : cases) {
        const auto challenge = SecurityVerificationDetector::challenge(QByteArray::fromStdString(c.body));
        EXPECT_EQ(challenge.has_value(), c.challenge) << c.body;
        if (challenge) {
            EXPECT_EQ(challenge->serverVerifyURL, c.url) << c.body;
        }
    }
}

TEST(SecurityVerificationDetector, OnlyBodiesUpTo8191BytesAreInspected)
{
    auto padded = [](qsizetype size) {
        QByteArray body = R"({"state": false, "code": 911, "pad": ")";
        // The 2 stands for the closing quote and brace added next, so the body is exactly size
        // bytes long, provided that size covers at least the opening text and those two.
        body += QByteArray(size - body.size() - 2, 'x');
        body += "\"}";
        return body;
    };
    EXPECT_TRUE(SecurityVerificationDetector::challenge(padded(8191)).has_value());
    EXPECT_FALSE(SecurityVerificationDetector::challenge(padded(8192)).has_value());
}

TEST(SecurityVerificationGate, ConcurrentCallersShareOneRun)
{
    czk::SecurityVerificationGate gate;
    int runs = 0;
    auto operation = [&runs]() -> QCoro::Task<bool> {
        // Raised before the first suspension, so it counts runs started, not runs finished.
        ++runs;
        co_await platform::sleepFor(std::chrono::milliseconds(5));
        co_return true;
    };
    auto a = gate.run(operation);
    // Made while the first run is still asleep, so it joins that run instead of starting its own.
    auto b = gate.run(operation);
    EXPECT_TRUE(gate.isRunning());
    EXPECT_TRUE(platform::runSync(std::move(a)));
    EXPECT_TRUE(platform::runSync(std::move(b)));
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(gate.isRunning());

    // a caller that gives up leaves the run to the others, and the gate opens when it ends
    auto slow = [&runs]() -> QCoro::Task<bool> {
        ++runs;
        // Long enough that the run is still going when the first caller is cancelled below.
        co_await platform::sleepFor(std::chrono::milliseconds(300));
        co_return true;
    };
    platform::CancelToken leaving;
    auto left = gate.run(slow, leaving);
    auto stayed = gate.run(slow);
    // The caller that leaves is the one that started the run, which shows that the run does not
    // depend on its starter.
    leaving.cancel();
    EXPECT_THROW(platform::runSync(std::move(left)), platform::CancellationError);
    EXPECT_TRUE(platform::runSync(std::move(stayed)));
    EXPECT_EQ(runs, 2);
    EXPECT_FALSE(gate.isRunning());

    // a failed verification is not retried; the next call starts a new one
    auto refuse = []() -> QCoro::Task<bool> { co_return false; };
    EXPECT_FALSE(platform::runSync(gate.run(refuse)));
    EXPECT_TRUE(platform::runSync(gate.run(operation)));
    EXPECT_EQ(runs, 3);
}
