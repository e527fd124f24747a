/*
 * Compares labels and reads and writes their JSON. Reading is lenient about members: a missing
 * one, or a name or color that is not a string, leaves the field at its default. A value that is
 * not an object is refused, and decodeList passes that failure on, so one such element rejects the
 * list.
 */
#include "CoreZarnKit/files/FileLabel.h"

#include "CoreZarnKit/support/FlexibleScalars.h"
#include "CoreZarnKit/support/NumericText.h"
#include "CoreZarnKit/support/StrictJson.h"

namespace czk {

bool sameText(const QString &a, const QString &b)
{
    // Equal texts skip the costly normalising. Otherwise "é" as one code point and as "e" plus a
    // combining accent both decompose to the same two code points and match.
    if (a == b)
        return true;
    // Only texts outside plain ASCII can be canonically equivalent without being equal.
    return a.normalized(QString::NormalizationForm_D) == b.normalized(QString::NormalizationForm_D);
}

bool FileLabel::operator==(const FileLabel &other) const
{
    return sameText(id, other.id) && sameText(name, other.name) && sameText(color, other.color)
           && fileCount == other.fileCount && createTime == other.createTime;
}

FileLabel FileLabel::decode(const nlohmann::json &value)
{
    strict::requireObject(value, "label");
    FileLabel label;
    auto member = [&](const char *key) { return strict::optionalMember(value, key); };
    if (const auto *id = member("id"))
        label.id = FlexibleID::decode(*id).value;
    if (const auto *name = member("name"); name && name->is_string())
        label.name = strict::toQString(*name);
    if (const auto *color = member("color"); color && color->is_string())
        label.color = strict::toQString(*color);
    if (const auto *count = member("file_count"))
        label.fileCount = jsonWholeNumber(*count).value_or(0);
    // A whole number is tried first, then numeric text; text that does not parse gives 0.
    if (const auto *created = member("create_time")) {
        if (auto whole = jsonWholeNumber(*created))
            label.createTime = *whole;
        else if (created->is_string())
            label.createTime = parseNumericText(strict::toQString(*created)).value_or(0);
    }
    return label;
}

QList<FileLabel> FileLabel::decodeList(const nlohmann::json &value)
{
    if (!value.is_array())
        throw JsonDecodingError("labels are not an array");
    QList<FileLabel> labels;
    labels.reserve(static_cast<qsizetype>(value.size()));
    for (const auto &element : value)
        labels.append(decode(element));
    return labels;
}

nlohmann::json FileLabel::toJson() const
{
    // Uses the member names decode looks up, so stored labels are read by the same function.
    return nlohmann::json{{"id", id.toStdString()},
                          {"name", name.toStdString()},
                          {"color", color.toStdString()},
                          {"file_count", fileCount},
                          {"create_time", createTime}};
}

} // namespace czk
