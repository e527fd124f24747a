#pragma once

#include "tests/support/StandInService.h"

#include "platform/async/RunSync.h"
#include "platform/net/HttpExchange.h"
#include "platform/net/NetworkAccess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace quorvel::test {

// A test that sends requests through the program's own HTTP exchange to the stand-in
// service, whose log and scripts are cleared before every test.
class StandInExchangeTest : public ::testing::Test {
protected:
    void SetUp() override { service().reset(); }
    static StandInService &service() { return StandInService::shared(); }

    platform::HttpResponse send(platform::HttpRequest request, platform::CancelToken token = {})
    {
        return platform::runSync(platform::exchange(*m_manager, std::move(request), token), std::chrono::seconds(10));
    }

    std::unique_ptr<QNetworkAccessManager> m_manager = platform::makeNetworkAccessManager();
};

} // namespace quorvel::test
