#pragma once

#include <QString>

namespace quorvel {

// A highlighted or plain run of a joined text of the purchase sheets.
struct PurchaseSheetTextRun {
    QString text;
    bool strong = false;
    bool operator==(const PurchaseSheetTextRun &) const = default;
};

} // namespace quorvel
