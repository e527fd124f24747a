/*
 * Turns the raw texts and numbers of share records into enums and privilege masks, and masks back
 * into text. Privilege text is split at commas and each piece is trimmed, parsed strictly and ORed
 * into the mask, so order and duplicates do not matter. An unreadable piece is skipped and leaves
 * the others in force.
 */
#include "CoreZarnKit/sharedfolder/ShareRecords.h"

#include "CoreZarnKit/support/Blanks.h"

#include <charconv>
#include <string>

namespace czk {

std::optional<FamilyShareKind> familyShareKindFromRaw(const QString &raw)
{
    if (raw == QLatin1String("mine"))
        return FamilyShareKind::mine;
    if (raw == QLatin1String("others"))
        return FamilyShareKind::others;
    return std::nullopt;
}

QString rawValue(FamilyShareKind kind)
{
    return kind == FamilyShareKind::others ? QStringLiteral("others") : QStringLiteral("mine");
}

std::optional<ShareMemberRole> shareMemberRoleFromRaw(qint64 raw)
{
    if (raw == 1)
        return ShareMemberRole::creator;
    if (raw == 2)
        return ShareMemberRole::member;
    return std::nullopt;
}

QString trimmedSpacesAndTabs(QStringView text)
{
    return trimmedWhere(text, [](QChar c) { return c == u' ' || c == u'\t'; }).toString();
}

namespace {

// A decimal integer with an optional sign and digits only, within range.
std::optional<qint64> decimal(const QString &piece)
{
    const std::string text = piece.toStdString();
    const char *begin = text.data();
    const char *end = begin + text.size();
    // from_chars takes a "-" itself but no "+".
    if (begin != end && *begin == '+' && begin + 1 != end && begin[1] != '-')
        ++begin;
    qint64 value = 0;
    const auto [ptr, error] = std::from_chars(begin, end, value);
    // A number too large for 64 bits or a character left over after it refuses the whole piece:
    // "4x" gives nothing, not 4.
    if (error != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

} // namespace

SharePrivilege SharePrivilege::fromCommaSeparated(const std::optional<QString> &text)
{
    // For example " 1, 4,x,4" gives mask 5.
    SharePrivilege result;
    if (!text)
        return result;
    for (const QString &rawPiece : text->split(u',', Qt::SkipEmptyParts)) {
        if (const auto value = decimal(trimmedSpacesAndTabs(rawPiece)))
            result.m_raw |= *value;
    }
    return result;
}

QString SharePrivilege::commaSeparated() const
{
    // Mask 13 gives "1,4,8".
    QStringList parts;
    for (const qint64 bit : {base, upload, download, copy}) {
        if (m_raw & bit)
            parts.append(QString::number(bit));
    }
    return parts.join(u',');
}

SharePrivilege SharePrivilege::effective() const
{
    // The tests below read the untouched mask, not result, from which base is already gone: 8
    // becomes 12, while 9 becomes 8 because base was set.
    SharePrivilege result(m_raw & ~base);
    if (contains(copy) && !contains(base) && !contains(download))
        result.m_raw |= download;
    return result;
}

} // namespace czk
