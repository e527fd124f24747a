#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace czk {

// The accounts of other services a user may sign in with.
enum class ThirdPartyProvider { wechat, qq, alipay };

inline const QList<ThirdPartyProvider> &allThirdPartyProviders()
{
    static const QList<ThirdPartyProvider> all{ThirdPartyProvider::wechat, ThirdPartyProvider::qq,
                                               ThirdPartyProvider::alipay};
    return all;
}

// "wechat", "qq", "alipay".
QString toRaw(ThirdPartyProvider provider);
// Exact, case-sensitive; nothing for any other text.
std::optional<ThirdPartyProvider> thirdPartyProviderFromRaw(const QString &raw);
// The provider's name in the interface language ("QQ" is the same in every language).
QString displayName(ThirdPartyProvider provider);
// The SMS template of the code that binds a mobile number to the provider's account.
QString bindSMSTemplate(ThirdPartyProvider provider);

} // namespace czk
