#include "tests/support/StandInService.h"

#include "Quorvel/shell/app/APIClientHooks.h"
#include "platform/async/RunSync.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using quorvel::test::StandInService;

namespace {

// Stands in for the verification panel: finishes with a fixed text.
class FakePresenter : public quorvel::SecurityVerificationPresenter {
public:
    bool presented = false;
    int calls = 0;
    std::optional<QString> result;
    QUrl lastUrl;
    bool isPresented() const override { return presented; }
    QCoro::Task<std::optional<QString>> present(QUrl url, platform::CancelToken) override
    {
        ++calls;
        lastUrl = url;
        co_return result;
    }
};

czk::URLRequest request(const QByteArray &method, const QString &url)
{
    czk::URLRequest r;
    r.httpMethod = method;
    r.url = QUrl(url);
    return r;
}

} // namespace

TEST(APIClientHooks, SpaceUsageNoticeFollowsPostsToTheSpaceChangingCalls)
{
    quorvel::AppEvents events;
    int notices = 0;
    QObject::connect(&events, &quorvel::AppEvents::spaceUsageChanged, [&] { ++notices; });
    quorvel::postSpaceUsageChangeIfNeeded(request("POST", "https://webapi.zarn.example/rb/clean"), events);
    quorvel::postSpaceUsageChangeIfNeeded(request("POST", "https://webapi.zarn.example/multimedia/watch"), events);
    quorvel::postSpaceUsageChangeIfNeeded(request("GET", "https://webapi.zarn.example/rb/clean"), events);
    quorvel::postSpaceUsageChangeIfNeeded(request("POST", "https://webapi.zarn.example/rb/clean/x"), events);
    czk::URLRequest noUrl;
    noUrl.httpMethod = "POST";
    quorvel::postSpaceUsageChangeIfNeeded(noUrl, events);
    EXPECT_EQ(notices, 2);
}

TEST(APIClientHooks, VerificationGoesThroughThePanelUnlessItIsAlreadyUp)
{
    auto &service = StandInService::shared();
    service.reset();
    service.routeAllHosts();
    czk::ClientInfo info;
    info.deviceId = QStringLiteral("0123456789abcdef0123456789abcdef");
    czk::APIClient client(std::make_shared<czk::SessionStore>(std::make_unique<czk::InMemorySessionStorage>()), info,
                          czk::RequestThrottle::makeDefault());
    FakePresenter presenter;
    quorvel::AppEvents events;
    quorvel::installAPIClientHooks(client, events, &presenter);

    presenter.presented = true;
    EXPECT_FALSE(platform::runSync(client.performSecurityVerification(), 10s));
    EXPECT_EQ(presenter.calls, 0) << "a panel already shown answers nothing at once";

    presenter.presented = false;
    presenter.result = QStringLiteral("forged");
    EXPECT_FALSE(platform::runSync(client.performSecurityVerification(), 10s));
    EXPECT_EQ(presenter.calls, 1);
    EXPECT_EQ(presenter.lastUrl, QUrl(QStringLiteral("https://captcha.zarn.example/?ac=ali_captcha&client=os_mac")));
    const auto log = service.requests();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].path, QStringLiteral("/user/ali_captcha"));
}
