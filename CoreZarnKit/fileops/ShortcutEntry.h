#pragma once

#include <QString>

#include <nlohmann/json.hpp>

namespace czk {

// One folder shortcut of the user. Identity is `fileId`. Read strictly: both members are
// required strings (JsonDecodingError otherwise).
struct ShortcutEntry {
    QString fileId;
    QString fileName;

    bool operator==(const ShortcutEntry &) const = default;

    static ShortcutEntry decode(const nlohmann::json &value);
};

} // namespace czk
