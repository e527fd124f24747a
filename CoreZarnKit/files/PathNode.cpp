#include "CoreZarnKit/files/PathNode.h"

#include "CoreZarnKit/files/FileLabel.h"
#include "CoreZarnKit/support/StrictJson.h"

namespace czk {

bool PathNode::operator==(const PathNode &other) const
{
    return sameText(id, other.id) && sameText(name, other.name);
}

PathNode PathNode::decode(const nlohmann::json &value)
{
    strict::requireObject(value, "path node");
    return {strict::requiredString(value, "id"), strict::requiredString(value, "name")};
}

nlohmann::json PathNode::toJson() const
{
    return nlohmann::json{{"id", id.toStdString()}, {"name", name.toStdString()}};
}

} // namespace czk
