#pragma once

#include "CoreZarnKit/fileops/MoveConflict.h"

#include <QList>

#include <nlohmann/json.hpp>

namespace czk {

// The result of the conflict check before a move.
struct MoveConflictCheck {
    bool hasConflict = false;
    qint64 moveTotal = 0;
    QList<MoveConflict> conflicts;

    bool operator==(const MoveConflictCheck &) const = default;

    // Lenient: only JSON true is a conflict; a "conflict_list" that is not an array of
    // objects reads as empty. Throws JsonDecodingError only when the value is not an object.
    static MoveConflictCheck decode(const nlohmann::json &value);
};

void from_json(const nlohmann::json &value, MoveConflictCheck &out);

} // namespace czk
