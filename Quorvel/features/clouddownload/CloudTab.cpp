/*
 * Translates a tab to and from its raw text, and to the status filter the service is asked with.
 */
#include "Quorvel/features/clouddownload/CloudTab.h"

namespace quorvel {

QString toRaw(CloudTab tab)
{
    switch (tab) {
    case CloudTab::downloading:
        return QStringLiteral("downloading");
    case CloudTab::failed:
        return QStringLiteral("failed");
    case CloudTab::completed:
        return QStringLiteral("completed");
    }
    return {};
}

std::optional<CloudTab> cloudTabFromRaw(const QString &raw)
{
    // Searching through toRaw keeps both directions in step. The match is exact, so "Failed" gives
    // nullopt.
    for (CloudTab tab : kCloudTabs) {
        if (toRaw(tab) == raw)
            return tab;
    }
    return std::nullopt;
}

czk::CloudTaskStat statOf(CloudTab tab)
{
    switch (tab) {
    case CloudTab::downloading:
        return czk::CloudTaskStat::downloading;
    case CloudTab::failed:
        return czk::CloudTaskStat::failed;
    // The one differing name: the completed tab asks for finished tasks.
    case CloudTab::completed:
        return czk::CloudTaskStat::finished;
    }
    return czk::CloudTaskStat::all;
}

} // namespace quorvel
