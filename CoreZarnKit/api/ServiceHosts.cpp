#include "CoreZarnKit/api/ServiceHosts.h"

#include "platform/defaults/UserDefaults.h"

#include <mutex>
#include <optional>

namespace czk {

namespace {
std::mutex g_mutex;
std::optional<ServiceHosts> g_current;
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
    apply("webAPI", hosts.webAPI);
    apply("passport", hosts.passport);
    apply("message", hosts.message);
    apply("life", hosts.life);
    apply("captcha", hosts.captcha);
    apply("cloudDownload", hosts.cloudDownload);
    apply("qrcode", hosts.qrcode);
    apply("auxiliary", hosts.auxiliary);
    apply("mainSite", hosts.mainSite);
    auto extra = overrides.find(QStringLiteral("extraDomains"));
    if (extra != overrides.end() && extra->canConvert<QStringList>())
        hosts.extraDomains = extra->toStringList();
    return hosts;
}

ServiceHosts ServiceHosts::current()
{
    std::lock_guard lock(g_mutex);
    if (!g_current) {
        const auto overrides = platform::UserDefaults::standard().dictionary(QStringLiteral("serviceHosts"));
        g_current = fromOverrides(overrides.value_or(QVariantMap()));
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

} // namespace czk
