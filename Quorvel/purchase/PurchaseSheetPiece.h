#pragma once

#include <QString>

namespace quorvel {

// A highlighted or plain piece of a joined text of the purchase sheets.
struct PurchaseSheetPiece {
    QString text;
    bool strong = false;
    bool operator==(const PurchaseSheetPiece &) const = default;
};

} // namespace quorvel
