#include "CoreZarnKit/account/UserInfo.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"

namespace czk {

std::optional<QString> UserInfo::vipDisplayName() const
{
    if (hasLongTermValidity())
        return AppLanguageBundle::localized(QStringLiteral("长期VIP"));
    return vipName;
}

} // namespace czk
