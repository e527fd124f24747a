#pragma once

#include <QString>

#include <optional>

namespace czk {

// What a batch label request does with the named labels; its text is the "action" sent.
enum class FileLabelAction { add, reset, remove };

inline QString toRaw(FileLabelAction action)
{
    switch (action) {
    case FileLabelAction::add:
        return QStringLiteral("add");
    case FileLabelAction::reset:
        return QStringLiteral("reset");
    case FileLabelAction::remove:
        return QStringLiteral("remove");
    }
    return {};
}

inline std::optional<FileLabelAction> fileLabelActionFromRaw(const QString &raw)
{
    for (auto action : {FileLabelAction::add, FileLabelAction::reset, FileLabelAction::remove}) {
        if (toRaw(action) == raw)
            return action;
    }
    return std::nullopt;
}

} // namespace czk
