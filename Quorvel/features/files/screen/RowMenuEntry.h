#pragma once

#include <QList>
#include <QString>

#include <functional>

namespace quorvel {

// One entry of a file's context menu, of a row's more menu or of the selection bar's "更多"
// menu: a button, a submenu of further entries, or a divider. The title is a key of the string
// tables, the icon an asset's raw value or a system symbol (empty: text only). The menu views
// draw a list of entries; the entries hold what each button does.
struct RowMenuEntry {
    enum class Kind { button, submenu, divider };

    Kind kind = Kind::divider;
    QString title;
    QString icon;
    // Drawn in the danger colour.
    bool destructive = false;
    std::function<void()> action;
    QList<RowMenuEntry> children;

    static RowMenuEntry button(QString title, QString icon, std::function<void()> action, bool destructive = false)
    {
        return {Kind::button, std::move(title), std::move(icon), destructive, std::move(action), {}};
    }
    static RowMenuEntry submenu(QString title, QString icon, QList<RowMenuEntry> children)
    {
        return {Kind::submenu, std::move(title), std::move(icon), false, {}, std::move(children)};
    }
    static RowMenuEntry divider() { return {}; }
};

} // namespace quorvel
