/*
 * Turns the shared-folder tabs into fixed words and back, the reverse lookups comparing with what
 * toRaw gives, so that both directions share one spelling.
 */
#include "Quorvel/features/familyshare/FamilyShareEnums.h"

namespace quorvel {

QString toRaw(ShareTypeTab tab)
{
    switch (tab) {
    case ShareTypeTab::all:
        return QStringLiteral("all");
    case ShareTypeTab::others:
        return QStringLiteral("others");
    case ShareTypeTab::mine:
        return QStringLiteral("mine");
    }
    return {};
}

std::optional<ShareTypeTab> shareTypeTabFromRaw(const QString &raw)
{
    // A new tab must join this list too, or its word is not recognised. The match is exact: "All"
    // or an empty word gives none.
    for (const ShareTypeTab tab : {ShareTypeTab::all, ShareTypeTab::others, ShareTypeTab::mine}) {
        if (toRaw(tab) == raw)
            return tab;
    }
    return std::nullopt;
}

QString toRaw(ShareManageTab tab)
{
    return tab == ShareManageTab::members ? QStringLiteral("members") : QStringLiteral("activity");
}

std::optional<ShareManageTab> shareManageTabFromRaw(const QString &raw)
{
    for (const ShareManageTab tab : {ShareManageTab::members, ShareManageTab::activity}) {
        if (toRaw(tab) == raw)
            return tab;
    }
    return std::nullopt;
}

} // namespace quorvel
