/*
 * Builds a duplicate-copy record from the service's short member names, reading each one
 * separately so that a missing one leaves a default. The folder holding the copy comes from a
 * nested object, where both members must read well or neither is kept. The from_json overload
 * passes straight to decode, so lists of copies read through the JSON library follow the same
 * rules.
 */
#include "CoreZarnKit/fileops/DuplicateFile.h"

#include "CoreZarnKit/support/FlexibleScalars.h"
#include "CoreZarnKit/support/NumericText.h"
#include "CoreZarnKit/support/StrictJson.h"

namespace czk {

DuplicateFile DuplicateFile::decode(const nlohmann::json &value)
{
    strict::requireObject(value, "duplicate");
    DuplicateFile copy;
    if (const auto *fid = findMember(value, "fid"))
        copy.id = FlexibleString::decode(*fid).value;
    copy.sha1 = lenientString(value, "sha1").value_or(QString());
    copy.pickCode = lenientString(value, "pc").value_or(QString());
    copy.name = lenientString(value, "fn").value_or(QString());
    copy.icon = lenientString(value, "ico").value_or(QString());
    if (const auto *te = findMember(value, "te"))
        copy.uploadTime = dateFromUnixSecondsText(FlexibleString::decode(*te).value);
    // A size text that is not a number gives 0, the same as a missing size.
    if (const auto *fs = findMember(value, "fs"))
        copy.size = parseNumericText(FlexibleString::decode(*fs).value).value_or(0);
    if (const auto *c = findMember(value, "c"))
        copy.status = FlexibleInt::decode(*c).value;
    // "paths": the holding folder, its two members read strictly among themselves.
    if (const auto *paths = findMember(value, "paths"); paths && paths->is_object()) {
        try {
            // Both values are read before either is stored, so a bad name cannot leave a folder id
            // without its name.
            std::optional<QString> parentId;
            if (const auto *fid = strict::optionalMember(*paths, "file_id"))
                parentId = FlexibleString::decode(*fid).value;
            const auto parentName = strict::optionalString(*paths, "file_name");
            copy.parentId = parentId.value_or(QStringLiteral("0"));
            copy.parentName = parentName.value_or(QString());
        } catch (const JsonDecodingError &) {
            // A failure here costs the folder only; the copy itself is still returned, with the
            // same "0" and empty name as when no folder is given.
            copy.parentId = QStringLiteral("0");
            copy.parentName.clear();
        }
    }
    return copy;
}

void from_json(const nlohmann::json &value, DuplicateFile &out)
{
    out = DuplicateFile::decode(value);
}

} // namespace czk
