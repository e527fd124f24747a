#pragma once

#include "CoreZarnKit/clouddownload/CloudTask.h"

#include <QString>

#include <array>
#include <optional>

namespace quorvel {

// The tabs of the cloud download screen, in their order.
enum class CloudTab { downloading, failed, completed };

inline constexpr std::array<CloudTab, 3> kCloudTabs{CloudTab::downloading, CloudTab::failed, CloudTab::completed};

QString toRaw(CloudTab tab);
std::optional<CloudTab> cloudTabFromRaw(const QString &raw);
// The list filter the service is asked with.
czk::CloudTaskStat statOf(CloudTab tab);

} // namespace quorvel
