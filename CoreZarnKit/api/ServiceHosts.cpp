#include "CoreZarnKit/api/ServiceHosts.h"

#include "platform/defaults/UserDefaults.h"

#include <mutex>
#include <optional>

namespace czk {

namespace {
std::mutex g_mutex;
std::optional<ServiceHosts> g_current;

// Every single host of the table with its override name; a new host field joins this list.
struct HostField {
    const char *name;
    QString ServiceHosts::*member;
};
constexpr HostField kHostFields[] = {
    {"webAPI", &ServiceHosts::webAPI},       {"passport", &ServiceHosts::passport},
    {"message", &ServiceHosts::message},     {"life", &ServiceHosts::life},
    {"captcha", &ServiceHosts::captcha},     {"cloudDownload", &ServiceHosts::cloudDownload},
    {"qrcode", &ServiceHosts::qrcode},       {"auxiliary", &ServiceHosts::auxiliary},
    {"mainSite", &ServiceHosts::mainSite},
    {"proAPI", &ServiceHosts::proAPI},       {"upload", &ServiceHosts::upload},
    {"vip", &ServiceHosts::vip},             {"pay", &ServiceHosts::pay},
    {"account", &ServiceHosts::account},     {"version", &ServiceHosts::version},
    {"staticResources", &ServiceHosts::staticResources},
};
} // namespace

ServiceHosts ServiceHosts::fromOverrides(const QVariantMap &overrides)
{
    ServiceHosts hosts;
    auto apply = [&](const char *name, QString &field) {
        auto it = overrides.find(QString::fromLatin1(name));
        if (it != overrides.end() && it->typeId() == QMetaType::QString && !it->toString().isEmpty())
            field = it->toString();
    };
    apply("serviceDomain", hosts.serviceDomain);
    apply("intranetDomain", hosts.intranetDomain);
    apply("shareLinkDomain", hosts.shareLinkDomain);
    apply("makerDomain", hosts.makerDomain);
    apply("weiboShareHost", hosts.weiboShareHost);
    apply("qzoneShareHost", hosts.qzoneShareHost);
    apply("objectStorageDomain", hosts.objectStorageDomain);
    apply("objectStorageRegion", hosts.objectStorageRegion);
    apply("cashKeyMarker", hosts.cashKeyMarker);
    apply("cashKeyIVHex", hosts.cashKeyIVHex);
    apply("versionTokenSalt", hosts.versionTokenSalt);
    apply("versionAboutType", hosts.versionAboutType);
    apply("helpCommunityId", hosts.helpCommunityId);
    apply("regulationSite", hosts.regulationSite);
    apply("reportHotline", hosts.reportHotline);
    for (const auto &field : kHostFields)
        apply(field.name, hosts.*field.member);
    auto extra = overrides.find(QStringLiteral("extraDomains"));
    if (extra != overrides.end() && extra->canConvert<QStringList>())
        hosts.extraDomains = extra->toStringList();
    return hosts;
}

ServiceHosts ServiceHosts::current()
{
    std::lock_guard lock(g_mutex);
    if (!g_current) {
        g_current = fromOverrides(kOverrides.read(platform::UserDefaults::standard()));
    }
    return *g_current;
}

void ServiceHosts::setCurrent(const ServiceHosts &hosts)
{
    std::lock_guard lock(g_mutex);
    g_current = hosts;
}

QStringList ServiceHosts::serviceDomains() const
{
    QStringList domains{serviceDomain.toLower()};
    for (const auto &d : extraDomains)
        domains << d.toLower();
    return domains;
}

QStringList ServiceHosts::hostNames() const
{
    QStringList names;
    for (const auto &field : kHostFields)
        names << this->*field.member;
    return names;
}

bool ServiceHosts::isInDomains(const QString &host, const QStringList &domains)
{
    const QString h = host.toLower();
    if (h.isEmpty())
        return false;
    for (const QString &domain : domains) {
        const QString d = domain.toLower();
        if (!d.isEmpty() && (h == d || h.endsWith(QLatin1Char('.') + d)))
            return true;
    }
    return false;
}

} // namespace czk
