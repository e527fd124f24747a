#pragma once

#include <QString>

#include <optional>

namespace czk {

// How a move resolves one name conflict; its text is the "action" of the conflict policy.
enum class MoveConflictAction { replace, keepBoth, merge };

inline QString toRaw(MoveConflictAction action)
{
    switch (action) {
    case MoveConflictAction::replace:
        return QStringLiteral("replace");
    case MoveConflictAction::keepBoth:
        return QStringLiteral("keep_both");
    case MoveConflictAction::merge:
        return QStringLiteral("merge");
    }
    return {};
}

inline std::optional<MoveConflictAction> moveConflictActionFromRaw(const QString &raw)
{
    for (auto action : {MoveConflictAction::replace, MoveConflictAction::keepBoth, MoveConflictAction::merge}) {
        if (toRaw(action) == raw)
            return action;
    }
    return std::nullopt;
}

} // namespace czk
