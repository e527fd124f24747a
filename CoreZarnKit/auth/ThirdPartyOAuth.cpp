/*
 * Builds the address of the authorisation page and reads the callback address back into a
 * credential. parseCallback first applies isCallbackURL, then collects the query items, and last
 * picks the one code the asked provider uses.
 */
#include "CoreZarnKit/auth/ThirdPartyOAuth.h"

#include <QUrlQuery>

#include <map>

namespace czk {

QUrl ThirdPartyOAuth::authorizeURL(ThirdPartyProvider provider, const ServiceHosts &hosts)
{
    return QUrl(QStringLiteral("https://") + hosts.passport + QStringLiteral("/third_party_login/") + toRaw(provider)
                + QStringLiteral("?service=desktop"));
}

bool ThirdPartyOAuth::isCallbackURL(const QUrl &url)
{
    if (url.scheme().isEmpty() || url.host().isEmpty())
        return false;
    return url.scheme().toLower() == callbackScheme && url.host().toLower() == callbackHost;
}

std::optional<ThirdPartyCredential> ThirdPartyOAuth::parseCallback(const QUrl &url, ThirdPartyProvider provider)
{
    if (!isCallbackURL(url) || !url.isValid())
        return std::nullopt;
    // Later items replace earlier ones; an item without a value removes its name.
    std::map<QString, QString> items;
    // The query is split while still percent-encoded, so a %26 or %3D inside a value is not taken
    // for a separator; names and values are decoded after the split.
    const QString query = url.query(QUrl::FullyEncoded);
    for (const QString &item : query.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
        const qsizetype eq = item.indexOf(QLatin1Char('='));
        auto decode = [](const QString &part) {
            return QUrl::fromPercentEncoding(part.toUtf8());
        };
        if (eq < 0) {
            items.erase(decode(item));
            continue;
        }
        // Only the first equals sign separates, so code=a=b gives the value a=b.
        items[decode(item.left(eq))] = decode(item.mid(eq + 1));
    }
    auto value = [&](const char *name) -> QString {
        auto it = items.find(QString::fromLatin1(name));
        return it == items.end() ? QString() : it->second;
    };
    // A callback that names no provider passes this test; a named one must equal toRaw exactly,
    // case included.
    const QString named = value("provider");
    if (!named.isEmpty() && named != toRaw(provider))
        return std::nullopt;
    if (provider == ThirdPartyProvider::alipay) {
        const QString authCode = value("auth_code");
        if (authCode.isEmpty())
            return std::nullopt;
        return ThirdPartyCredential{std::nullopt, authCode};
    }
    const QString code = value("code");
    if (code.isEmpty())
        return std::nullopt;
    return ThirdPartyCredential{code, std::nullopt};
}

} // namespace czk
