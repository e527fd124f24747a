// The fault proxy in front of the stand-in service (tests/service/faultproxy.py), seen from a
// client of its own socket.
#include "tests/support/FaultProxy.h"
#include "tests/support/StandInService.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

using quorvel::test::FaultProxy;
using quorvel::test::ProxiedRequest;
using quorvel::test::StandInService;
using namespace std::chrono_literals;

// A connection to the proxy's plain port that sends one request whole.
class RawClient {
public:
    RawClient(int port, const QByteArray &request)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        EXPECT_GE(m_fd, 0);
        // Only a safety net for a proxy that never answers: the reads end on the answer.
        const timeval limit{30, 0};
        ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::connect(m_fd, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);
        EXPECT_EQ(::send(m_fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL), request.size());
    }
    ~RawClient() { leave(); }
    RawClient(const RawClient &) = delete;
    RawClient &operator=(const RawClient &) = delete;

    void leave()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }
    // Everything the proxy sends until it closes the connection.
    QByteArray readToEnd()
    {
        QByteArray answer;
        char buffer[4096];
        ssize_t n = 0;
        while ((n = ::recv(m_fd, buffer, sizeof buffer, 0)) > 0)
            answer.append(buffer, qsizetype(n));
        return answer;
    }

private:
    int m_fd = -1;
};

// A request the proxy stalls (before passing it on, or in the middle of its body for some
// seconds) reaches the service after the stall while its client waits, and never once the client
// has given up on it: a request that the program timed out and closed, passed on seconds later,
// came in the middle of a later case of a fault table and was counted there.
TEST(FaultProxyTest, AStalledRequestReachesTheServiceOnlyWhileItsClientWaits)
{
    StandInService &service = StandInService::shared();
    FaultProxy proxy(service);
    struct Row {
        const char *name;
        const char *rule;
        bool clientLeaves;
    };
    const Row rows[] = {
        {"before the answer, the client waits", R"({"fault": "stall", "after": -1, "seconds": 0.3})", false},
        {"before the answer, the client leaves", R"({"fault": "stall", "after": -1, "seconds": 0.3})", true},
        {"mid-body, the client waits", R"({"fault": "stall", "request_after": 4, "seconds": 0.3})", false},
        {"mid-body, the client leaves", R"({"fault": "stall", "request_after": 4, "seconds": 0.3})", true},
    };
    const QByteArray body = "0123456789";
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        service.reset();
        proxy.reset();
        proxy.addRules(row.rule);
        RawClient client(proxy.route().httpPort,
                         "POST /__test/echo HTTP/1.1\r\nHost: webapi.zarn.example\r\nConnection: close\r\n"
                         "Content-Length: "
                             + QByteArray::number(body.size()) + "\r\n\r\n" + body);
        const auto entry = [&]() -> std::optional<ProxiedRequest> {
            const auto log = proxy.log();
            return log.empty() ? std::nullopt : std::optional(log.front());
        };
        // The proxy holds the request in its stall.
        ASSERT_TRUE(quorvel::test::waitUntil([&] {
            const auto seen = entry();
            return seen && seen->fault == QStringLiteral("stall") && seen->requestBytes >= 4;
        }, 10s));
        if (row.clientLeaves) {
            client.leave();
            ASSERT_TRUE(quorvel::test::waitUntil([&] { return !entry()->open; }, 10s)) << "the stall ended";
            EXPECT_TRUE(service.requestsTo(QStringLiteral("/__test/echo")).empty()) << "passed on after its client left";
        } else {
            EXPECT_TRUE(client.readToEnd().startsWith("HTTP/1.1 200"));
            const auto seen = service.requestsTo(QStringLiteral("/__test/echo"));
            ASSERT_EQ(seen.size(), 1u);
            EXPECT_EQ(seen[0].body, body);
        }
    }
}

} // namespace
