/*
 * Converts a cached listing page to its stored JSON object and back, leaving entries to FileItem
 * and path nodes to PathNode. Both directions use the same five member names, so a renamed key has
 * to change in both. A single bad entry or node makes the whole page unreadable, as its exception
 * is not caught here.
 */
#include "CoreZarnKit/files/CachedFileList.h"

#include "CoreZarnKit/support/StrictJson.h"

namespace czk {

nlohmann::json CachedFileList::toJson() const
{
    nlohmann::json itemArray = nlohmann::json::array();
    for (const auto &item : items)
        itemArray.push_back(item.toJson());
    nlohmann::json pathArray = nlohmann::json::array();
    for (const auto &node : path)
        pathArray.push_back(node.toJson());
    return nlohmann::json{{"items", std::move(itemArray)},
                          {"totalCount", totalCount},
                          {"path", std::move(pathArray)},
                          {"serverUtime", serverUtime},
                          {"savedAt", strict::referenceSeconds(savedAt)}};
}

CachedFileList CachedFileList::decode(const nlohmann::json &value)
{
    using namespace strict;
    requireObject(value, "cached page");
    CachedFileList page;
    for (const auto &item : requiredArray(value, "items"))
        page.items.append(FileItem::decode(item));
    page.totalCount = requiredInteger(value, "totalCount");
    for (const auto &node : requiredArray(value, "path"))
        page.path.append(PathNode::decode(node));
    page.serverUtime = requiredInteger(value, "serverUtime");
    // The number is read as optional, so its absence has to be rejected by hand. A number that is
    // present can still lie outside what a date can hold, which is the second check.
    const auto savedAt = optionalNumber(value, "savedAt");
    if (!savedAt)
        throw JsonDecodingError("member \"savedAt\" is missing");
    auto date = dateFromReferenceSeconds(*savedAt);
    if (!date)
        throw JsonDecodingError("member \"savedAt\" is not a representable date");
    page.savedAt = *date;
    return page;
}

} // namespace czk
