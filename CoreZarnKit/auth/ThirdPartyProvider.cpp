/*
 * Maps each provider to its fixed text, its shown name and its SMS template, and maps the fixed
 * text back by trying toRaw on each listed provider.
 */
#include "CoreZarnKit/auth/ThirdPartyProvider.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"

namespace czk {

// These texts also go into the authorisation address and the SMS template name, and callbacks are
// compared with them, so changing one changes all three.
QString toRaw(ThirdPartyProvider provider)
{
    switch (provider) {
    case ThirdPartyProvider::wechat:
        return QStringLiteral("wechat");
    case ThirdPartyProvider::qq:
        return QStringLiteral("qq");
    case ThirdPartyProvider::alipay:
        return QStringLiteral("alipay");
    }
    return {};
}

std::optional<ThirdPartyProvider> thirdPartyProviderFromRaw(const QString &raw)
{
    for (auto provider : allThirdPartyProviders()) {
        if (toRaw(provider) == raw)
            return provider;
    }
    return std::nullopt;
}

QString displayName(ThirdPartyProvider provider)
{
    switch (provider) {
    case ThirdPartyProvider::wechat:
        return AppLanguageBundle::localized(QStringLiteral("微信"));
    case ThirdPartyProvider::qq:
        return QStringLiteral("QQ");
    case ThirdPartyProvider::alipay:
        return AppLanguageBundle::localized(QStringLiteral("支付宝"));
    }
    return {};
}

QString bindSMSTemplate(ThirdPartyProvider provider)
{
    return QStringLiteral("bind_") + toRaw(provider);
}

} // namespace czk
