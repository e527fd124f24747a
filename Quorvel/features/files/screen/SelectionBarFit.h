#pragma once

#include <QList>
#include <QString>

#include <functional>

namespace quorvel {

// The selection bar's operations (`SelOp`): shown as buttons while they fit, the rest in its
// overflow menu.
enum class SelOpGroup { core, info, advanced };

struct SelOp {
    QString id;
    // A string-table key.
    QString title;
    // An asset's raw value or a system symbol.
    QString icon;
    SelOpGroup group = SelOpGroup::core;
    std::function<void()> action;
};

struct SelectionBarFit {
    QList<SelOp> shown;
    QList<SelOp> overflow;
};

// `FilesView.fitSelectionBarOps(_:width:reserve:)`: walking the operations in order, each
// takes 14 points per character of its title plus 48; they are shown while their running sum
// stays within the width less the reserve and 325; the first that passes it and all after it
// overflow. The bar reserves 132 while it also shows its duplicate lookup button, else 0.
inline constexpr double kSelectionBarFixedWidth = 325;
inline constexpr double kSelectionBarDuplicateLookupReserve = 132;
SelectionBarFit fitSelectionBarOps(const QList<SelOp> &ops, double width, double reserve);

} // namespace quorvel
