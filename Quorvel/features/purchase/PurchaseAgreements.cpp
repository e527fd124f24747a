/*
 * Builds the titles and web addresses of the purchase centre's agreement and service pages and
 * opens them. The hosts are read from the centre's services and the tab from its catalogue on each
 * call, so title and address follow the tab shown and nothing is cached. Pages open through the
 * centre's openPage, except the refund regulation, which goes to the openExternally hook. The one
 * state kept is the acceptance flag, which beginCheckout() clears for each new checkout.
 */
#include "Quorvel/features/purchase/PurchaseAgreements.h"

#include "CoreZarnKit/api/ServiceHosts.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/features/purchase/PurchaseCatalogue.h"
#include "Quorvel/features/purchase/PurchaseCenterModel.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"

namespace quorvel {

using czk::AppLanguageBundle;
using czk::PurchaseTab;

namespace {

// The path must begin with a slash: QUrl treats a relative path after a host as invalid.
QUrl serviceURL(const QString &host, const QString &path, const QString &query = {})
{
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(host);
    url.setPath(path);
    // Setting an empty, non-null query would leave a bare question mark at the end of the address.
    if (!query.isEmpty())
        url.setQuery(query);
    return url;
}

} // namespace

PurchaseAgreements::PurchaseAgreements(PurchaseCenterModel &center) : QObject(&center), m_center(center) {}

void PurchaseAgreements::setAccepted(bool on)
{
    if (setIfChanged(m_accepted, on))
        emit acceptedChanged();
}

QString PurchaseAgreements::agreementTitle() const
{
    return AppLanguageBundle::localized(m_center.catalogue().activeTab() == PurchaseTab::space ? QStringLiteral("《Zarn空间服务协议》")
                                                                                   : QStringLiteral("《QuorvelVIP会员服务协议》"));
}

QUrl PurchaseAgreements::agreementURL() const
{
    // Uses the same tab test as agreementTitle(); change both together, or the title will name
    // another agreement than the one opened.
    return serviceURL(hosts().vip, m_center.catalogue().activeTab() == PurchaseTab::space ? QStringLiteral("/space_card_agreement.html")
                                                                              : QStringLiteral("/agreement.html"));
}

QUrl PurchaseAgreements::autoRenewAgreementURL() const
{
    return serviceURL(hosts().vip, QStringLiteral("/autorenewagreement.html"));
}

QUrl PurchaseAgreements::regulationURL() const
{
    return serviceURL(hosts().regulationSite, QStringLiteral("/zhengce/zhengceku/2020-11/03/content_5557118.htm"));
}

QUrl PurchaseAgreements::helpCenterURL() const
{
    return serviceURL(hosts().mainSite, QStringLiteral("/community/") + hosts().helpCommunityId);
}

QUrl PurchaseAgreements::cartURL() const
{
    return serviceURL(hosts().vip, QStringLiteral("/"), QStringLiteral("ct=tpl&ac=tpl&tpl=h5_wallet_exchange_202503"));
}

const czk::ServiceHosts &PurchaseAgreements::hosts() const
{
    return m_center.services().screen.hosts;
}

// The default is worked out when the call is made, so it follows the tab shown at that moment.
void PurchaseAgreements::openAgreement(const std::optional<QUrl> &url)
{
    m_center.openPage(QStringLiteral("服务协议"), url.value_or(agreementURL()));
}

void PurchaseAgreements::openHelpCenter()
{
    m_center.openPage(QStringLiteral("帮助中心"), helpCenterURL());
}

void PurchaseAgreements::openRefundNotice()
{
    m_center.hooks().openExternally(regulationURL());
}

void PurchaseAgreements::openCart()
{
    m_center.openPage(QStringLiteral("购物车"), cartURL());
}

} // namespace quorvel
