#pragma once

#include <QString>

#include <optional>

namespace quorvel {

// The tabs of the purchase centre.
enum class PurchaseTab { membership, storage };

// "space" gives the storage tab; none or any other anchor the membership tab.
inline PurchaseTab purchaseTab(const std::optional<QString> &anchor)
{
    return anchor == QStringLiteral("space") ? PurchaseTab::storage : PurchaseTab::membership;
}

} // namespace quorvel
