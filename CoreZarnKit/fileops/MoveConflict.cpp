#include "CoreZarnKit/fileops/MoveConflict.h"

#include "CoreZarnKit/fileops/FileLabel.h"
#include "CoreZarnKit/fileops/MoveConflictCheck.h"
#include "CoreZarnKit/files/FlexibleScalars.h"
#include "CoreZarnKit/files/StrictJson.h"

namespace czk {

namespace {

const nlohmann::json *member(const nlohmann::json &object, const char *key)
{
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

QString stringOrEmpty(const nlohmann::json &object, const char *key)
{
    const auto *value = member(object, key);
    return value && value->is_string() ? strict::toQString(*value) : QString();
}

} // namespace

QString MoveConflict::toRaw(Kind kind)
{
    switch (kind) {
    case Kind::fileFile:
        return QStringLiteral("file_file");
    case Kind::folderFolder:
        return QStringLiteral("folder_folder");
    case Kind::fileFolder:
        return QStringLiteral("file_folder");
    case Kind::folderFile:
        return QStringLiteral("folder_file");
    }
    return {};
}

std::optional<MoveConflict::Kind> MoveConflict::kindFromRaw(const QString &raw)
{
    for (auto kind : {Kind::fileFile, Kind::folderFolder, Kind::fileFolder, Kind::folderFile}) {
        if (toRaw(kind) == raw)
            return kind;
    }
    return std::nullopt;
}

bool MoveConflict::operator==(const MoveConflict &o) const
{
    return sameText(sourceFid, o.sourceFid) && sameText(sourceName, o.sourceName)
           && sourceIsFolder == o.sourceIsFolder && sameText(targetName, o.targetName) && kind == o.kind;
}

MoveConflict MoveConflict::decode(const nlohmann::json &value)
{
    strict::requireObject(value, "move conflict");
    MoveConflict conflict;
    if (const auto *fid = member(value, "source_fid"))
        conflict.sourceFid = FlexibleString::decode(*fid).value;
    conflict.sourceName = stringOrEmpty(value, "source_name");
    // A folder is type 0; a null or unreadable type reads as 0 too, only a missing one not.
    if (const auto *type = member(value, "source_type"))
        conflict.sourceIsFolder = FlexibleInt::decode(*type).value == 0;
    conflict.targetName = stringOrEmpty(value, "target_name");
    conflict.kind = kindFromRaw(stringOrEmpty(value, "conflict_type")).value_or(Kind::fileFile);
    return conflict;
}

MoveConflictCheck MoveConflictCheck::decode(const nlohmann::json &value)
{
    strict::requireObject(value, "move conflict check");
    MoveConflictCheck check;
    if (const auto *has = member(value, "has_conflict"); has && has->is_boolean())
        check.hasConflict = has->get<bool>();
    if (const auto *total = member(value, "move_total"))
        check.moveTotal = FlexibleInt::decode(*total).value;
    if (const auto *list = member(value, "conflict_list"); list && list->is_array()) {
        QList<MoveConflict> conflicts;
        bool readable = true;
        for (const auto &element : *list) {
            if (!element.is_object()) {
                readable = false;
                break;
            }
            conflicts.append(MoveConflict::decode(element));
        }
        if (readable)
            check.conflicts = std::move(conflicts);
    }
    return check;
}

void from_json(const nlohmann::json &value, MoveConflictCheck &out)
{
    out = MoveConflictCheck::decode(value);
}

} // namespace czk
