#pragma once

#include "CoreZarnKit/purchase/PurchaseCatalog.h"

#include <QByteArray>
#include <QDateTime>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <optional>

namespace czk {

// A list of texts the service sends as an array (elements read as FlexibleString) or as one
// text (one element, none when empty); anything else is the empty list.
struct FlexibleStringList {
    QStringList values;
    static FlexibleStringList decode(const nlohmann::json &json);
};

// Reads the shop's product-list answer into a catalog. Pure; may run on any thread.
namespace PurchaseCatalogDecoder {

// Throws APIError: decoding "product_list 解析失败：…" for a document of the wrong shape,
// notLoggedIn / server for a refusal ("product_list 返回失败" when not even the envelope reads).
PurchaseCatalog decode(const QByteArray &body, const QDateTime &fetchedAt);

// The HTML guidance text as display lines.
QStringList guideLines(const std::optional<QString> &html);

} // namespace PurchaseCatalogDecoder

} // namespace czk
