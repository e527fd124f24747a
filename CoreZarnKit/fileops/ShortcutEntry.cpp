/*
 * Reads one shortcut from JSON, checking that it is an object before its two members are read.
 */
#include "CoreZarnKit/fileops/ShortcutEntry.h"

#include "CoreZarnKit/support/StrictJson.h"

namespace czk {

ShortcutEntry ShortcutEntry::decode(const nlohmann::json &value)
{
    strict::requireObject(value, "shortcut");
    return {strict::requiredString(value, "file_id"), strict::requiredString(value, "file_name")};
}

} // namespace czk
