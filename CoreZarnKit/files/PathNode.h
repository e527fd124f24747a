#pragma once

#include <QList>
#include <QString>

#include <nlohmann/json.hpp>

namespace czk {

// One step of a folder path; a path is a list of them from the top of the drive down.
struct PathNode {
    QString id;
    QString name;

    bool operator==(const PathNode &other) const;

    // The stored form: {"id", "name"}, both required strings; throws JsonDecodingError.
    static PathNode decode(const nlohmann::json &value);
    nlohmann::json toJson() const;
};

} // namespace czk
