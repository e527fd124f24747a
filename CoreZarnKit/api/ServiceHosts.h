#pragma once

#include "platform/defaults/Preference.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace czk {

// The host names of the service deployment the client talks to, in one table with the
// production values as defaults. A deployment (or a test) replaces single entries through
// the user default "serviceHosts" (a dictionary from the member names below to host names)
// or the whole table with fromOverrides(). The connection to every host can additionally be
// routed elsewhere (platform::ServiceRoute), which keeps these names on the wire.
struct ServiceHosts {
    // The service's own domain; hosts ending in ".<serviceDomain>" are its hosts.
    QString serviceDomain = QStringLiteral("zarn.example");
    // Where the intranet environment moves the service domain's hosts.
    QString intranetDomain = QStringLiteral("zarn-intranet.example");
    // Further domains of the service (content delivery among them), after serviceDomain.
    QStringList extraDomains = {QStringLiteral("zarncdn.example"), QStringLiteral("zarnimg.example"),
                                QStringLiteral("zarnapi.example")};
    // The domain of share short links and the maker's other domain: pasted text that names
    // either (or serviceDomain) is read as a share link, and copied links are built on them.
    QString shareLinkDomain = QStringLiteral("zarnlink.example");
    QString makerDomain = QStringLiteral("zarnsoft.example");
    // The share pages of the two social sites that shared-folder invitations can be posted to.
    QString weiboShareHost = QStringLiteral("service.weibo.com");
    QString qzoneShareHost = QStringLiteral("sns.qzone.qq.com");

    // Single hosts; each is listed in kHostFields (ServiceHosts.cpp) for overrides and hostNames().
    QString webAPI = QStringLiteral("webapi.zarn.example");
    QString passport = QStringLiteral("passportapi.zarn.example");
    QString message = QStringLiteral("msg.zarn.example");
    QString life = QStringLiteral("life.zarn.example");
    QString captcha = QStringLiteral("captcha.zarn.example");
    QString cloudDownload = QStringLiteral("clouddownload.zarn.example");
    // QR-code login and the authorisation of web logins.
    QString qrcode = QStringLiteral("qrcodeapi.zarn.example");
    // The auxiliary web host (folder play lengths, rename sessions).
    QString auxiliary = QStringLiteral("aps.zarn.example");
    // The main site, whose root path takes a few old-style calls (hidden mode).
    QString mainSite = QStringLiteral("www.zarn.example");
    // The pro API host (the user's upload key).
    QString proAPI = QStringLiteral("proapi.zarn.example");
    // The upload host (upload initialisation, storage credentials).
    QString upload = QStringLiteral("uplb.zarn.example");
    // The shop (catalog, pre-orders, renewals, coupons), the payments (orders, cashier, wallet)
    // and the account host (secret-token check, user profiles).
    QString vip = QStringLiteral("vip.zarn.example");
    QString pay = QStringLiteral("pay.zarn.example");
    QString account = QStringLiteral("my.zarn.example");
    // The version host (version check, version page).
    QString version = QStringLiteral("version.zarn.example");
    // The static resources of the service's web pages (the share agreement page).
    QString staticResources = QStringLiteral("static.zarn.example");

    // Beside the hosts, two values the client shares with the pay service: the eight-character
    // marker of the wallet-balance proof's key material and the proof cipher's 16-byte IV (as
    // 32 hex digits). Settings, overridable like the hosts, so that no build carries them alone.
    QString cashKeyMarker = QStringLiteral("&qv8Zt3m");
    QString cashKeyIVHex = QStringLiteral("3f9a1c7e52b04d86e17a2c5b90d4f638");
    // Shared with the version host: the 19-character salt of the version check's token and the
    // three-digit product code the version page is asked for with.
    QString versionTokenSalt = QStringLiteral("q7Rv2!mZ8x#Lp4Wc9sT");
    QString versionAboutType = QStringLiteral("306");
    // The purchase centre's help page is the community of this id on the main site; the
    // membership rules it links to are on the regulator's site.
    QString helpCommunityId = QStringLiteral("56291");
    QString regulationSite = QStringLiteral("www.gov.example");
    // The report hotline named in the purchase centre's usage notice.
    QString reportHotline = QStringLiteral("400-800-1234");

    // The object-storage provider's domain and the region label of the drive's buckets: a
    // bucket is reached at "<bucket>.<region>.<domain>" unless its credentials name an endpoint.
    QString objectStorageDomain = QStringLiteral("objectstore.example");
    QString objectStorageRegion = QStringLiteral("oss-cn-shenzhen");

    bool operator==(const ServiceHosts &) const = default;

    // The defaults with the entries of the map (member name → host) replaced; unknown names
    // and non-text values are ignored.
    static ServiceHosts fromOverrides(const QVariantMap &overrides);
    // The user default of a deployment's hosts: member name → host name.
    static inline const platform::Preference<QVariantMap> kOverrides{QStringLiteral("serviceHosts")};
    // The table of the program: the defaults with the user default "serviceHosts" applied.
    static ServiceHosts current();
    // Replaces the program's table (start-up and tests).
    static void setCurrent(const ServiceHosts &hosts);

    // The four domains whose http redirects are upgraded: serviceDomain, then extraDomains.
    QStringList serviceDomains() const;
    // Every single host of the table (web API, passport, message, ...), as configured.
    QStringList hostNames() const;

    // Whether the host is one of the domains or lies below one ("cdn.zarn.example" for
    // "zarn.example", never "evilzarn.example"), without regard to case. An empty host or
    // domain matches nothing.
    static bool isInDomains(const QString &host, const QStringList &domains);
};

} // namespace czk
