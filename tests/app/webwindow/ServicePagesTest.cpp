// Every page of the service the program builds an address of, from the code that builds it, is
// a page of the stand-in, fetched over HTTPS with the session's cookies: an HTML page titled by
// what it is, never the service's "not found". (Pages of other sites, handed to the browser, are
// not the service's: the regulator's rules, the social sites' share pages.)
#include "tests/app/purchase/PurchaseCenterFixture.h"

#include "CoreZarnKit/api/ServiceHosts.h"
#include "Quorvel/features/clouddownload/AddCloudTaskForm.h"
#include "Quorvel/features/clouddownload/CloudDownloadScreen.h"
#include "Quorvel/features/login/LoginPages.h"
#include "Quorvel/features/purchase/PurchaseAgreements.h"
#include "Quorvel/features/purchase/PurchasePayment.h"
#include "Quorvel/features/purchase/PurchaseSecurityKey.h"
#include "Quorvel/foundation/chrome/MainSiteURL.h"
#include "Quorvel/foundation/components/ShareLinkCommon.h"
#include "Quorvel/shell/mainwindow/AppMenuCommands.h"
#include "platform/net/HttpExchange.h"
#include "platform/net/NetworkAccess.h"

#include <QRegularExpression>

namespace quorvel::test {
namespace {

class ServicePagesTest : public PurchaseCenterTest {};

TEST_F(ServicePagesTest, EveryPageTheProgramLinksIsAPageOfTheService)
{
    const czk::ServiceHosts hosts = env().screenServices().hosts;
    struct Link {
        QString what;
        QUrl url;
    };
    std::vector<Link> links = {
        {QStringLiteral("login: agreement"), LoginPages::agreementAddress(hosts)},
        {QStringLiteral("login: privacy"), LoginPages::privacyAddress(hosts)},
        {QStringLiteral("login: account security"), LoginPages::accountSecurityAddress(LoginPages::accountSecurityHost(env().screenServices().defaults))},
        {QStringLiteral("help menu: help"), mainSiteURL(hosts.mainSite, AppMenuCommands::kHelpPath)},
        {QStringLiteral("help menu: contact"), mainSiteURL(hosts.mainSite, AppMenuCommands::kContactPath)},
        {QStringLiteral("cloud download: quota"), mainSiteURL(hosts.mainSite, CloudDownloadScreen::kQuotaHelpPath)},
        {QStringLiteral("cloud download: agreement"), mainSiteURL(hosts.mainSite, AddCloudTaskForm::kAgreementPath)},
        {QStringLiteral("share: agreement"), sharelinkcommon::agreementPageUrl(hosts.staticResources)},
        {QStringLiteral("security key settings"), PurchaseSecurityKey::keySettingsURL(hosts)},
    };
    // The purchase centre's pages, as its model opens them (on the VIP and the space tabs).
    PurchaseCenterModel &model = openModel(czk::PurchaseTab::vip, false);
    model.agreements().openAgreement();
    model.agreements().openAgreement(model.agreements().autoRenewAgreementURL());
    model.agreements().openHelpCenter();
    model.agreements().openCart();
    model.payment().openKeySettings();
    model.catalogue().selectTab(czk::PurchaseTab::space);
    model.agreements().openAgreement();
    ASSERT_EQ(m_pages.size(), 6u);
    for (const Page &page : m_pages)
        links.push_back({QStringLiteral("purchase centre: ") + page.title, page.url});

    QString cookies;
    for (const auto &[name, value] : env().session()->cookies)
        cookies += name + QLatin1Char('=') + value + QStringLiteral("; ");
    auto manager = platform::makeNetworkAccessManager();
    static const QRegularExpression title(QStringLiteral("<title>([^<]+)</title>"));
    for (const Link &link : links) {
        SCOPED_TRACE(link.what.toStdString() + " " + link.url.toString().toStdString());
        ASSERT_EQ(link.url.scheme(), QStringLiteral("https"));
        platform::HttpRequest request;
        request.url = link.url;
        request.setHeader("Cookie", cookies.toUtf8());
        const platform::HttpResponse answer = run(platform::exchange(*manager, request));
        EXPECT_EQ(answer.status, 200);
        EXPECT_TRUE(answer.header("Content-Type").startsWith("text/html")) << answer.header("Content-Type").constData();
        EXPECT_FALSE(answer.body.contains("not found")) << answer.body.left(200).constData();
        EXPECT_TRUE(title.match(QString::fromUtf8(answer.body)).hasMatch()) << answer.body.left(200).constData();
    }
}

} // namespace
} // namespace quorvel::test
