/*
 * Converts a segment to a JSON object and back under the same four keys.
 */
#include "CoreZarnKit/download/DownloadSegment.h"

#include "CoreZarnKit/support/StrictJson.h"

namespace czk {

nlohmann::json DownloadSegment::toJson() const
{
    return {{"index", index}, {"start", start}, {"end", end}, {"received", received}};
}

DownloadSegment DownloadSegment::decode(const nlohmann::json &value)
{
    using namespace strict;
    requireObject(value, "segment");
    // Filled by position: all four fields are qint64, so a swapped order would still compile.
    return {requiredInteger(value, "index"), requiredInteger(value, "start"), requiredInteger(value, "end"),
            requiredInteger(value, "received")};
}

} // namespace czk
