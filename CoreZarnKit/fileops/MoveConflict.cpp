/*
 * Decodes the answer of the move conflict check and converts conflict kinds to and from their wire
 * text. MoveConflictCheck::decode reads the summary members and hands each listed object to
 * MoveConflict::decode, which fills unreadable fields with defaults. A value that is not an object
 * fails in either decoder.
 */
#include "CoreZarnKit/fileops/MoveConflict.h"

#include "CoreZarnKit/fileops/MoveConflictCheck.h"
#include "CoreZarnKit/files/FileLabel.h"
#include "CoreZarnKit/support/FlexibleScalars.h"
#include "CoreZarnKit/support/StrictJson.h"

namespace czk {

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
    // Searches through toRaw, so the texts stand in one place. A new kind needs a case there and
    // an entry in this list, or its text will not be recognised.
    for (auto kind : {Kind::fileFile, Kind::folderFolder, Kind::fileFolder, Kind::folderFile}) {
        if (toRaw(kind) == raw)
            return kind;
    }
    return std::nullopt;
}

// Compares all the fields, although sourceFid alone is the identity: two records of one source
// with different target names are unequal.
bool MoveConflict::operator==(const MoveConflict &o) const
{
    return sameText(sourceFid, o.sourceFid) && sameText(sourceName, o.sourceName)
           && sourceIsFolder == o.sourceIsFolder && sameText(targetName, o.targetName) && kind == o.kind;
}

MoveConflict MoveConflict::decode(const nlohmann::json &value)
{
    strict::requireObject(value, "move conflict");
    MoveConflict conflict;
    if (const auto *fid = findMember(value, "source_fid"))
        conflict.sourceFid = FlexibleString::decode(*fid).value;
    conflict.sourceName = lenientString(value, "source_name").value_or(QString());
    // A folder is type 0; a null or unreadable type reads as 0 too, only a missing one not.
    if (const auto *type = findMember(value, "source_type"))
        conflict.sourceIsFolder = FlexibleInt::decode(*type).value == 0;
    conflict.targetName = lenientString(value, "target_name").value_or(QString());
    // A missing or unknown type becomes fileFile, which isTypeMismatch does not count as a
    // mismatch.
    conflict.kind = kindFromRaw(lenientString(value, "conflict_type").value_or(QString())).value_or(Kind::fileFile);
    return conflict;
}

MoveConflictCheck MoveConflictCheck::decode(const nlohmann::json &value)
{
    strict::requireObject(value, "move conflict check");
    MoveConflictCheck check;
    // Only a JSON boolean is accepted; a 1 or "true" leaves the member at its default.
    if (const auto *has = findMember(value, "has_conflict"); has && has->is_boolean())
        check.hasConflict = has->get<bool>();
    if (const auto *total = findMember(value, "move_total"))
        check.moveTotal = FlexibleInt::decode(*total).value;
    if (const auto *list = findMember(value, "conflict_list"); list && list->is_array()) {
        QList<MoveConflict> conflicts;
        // The list is built aside and taken over whole or not at all: one element that is not an
        // object discards the conflicts read before it. hasConflict and moveTotal keep their
        // values, so hasConflict can be true beside a list that was not filled.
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
