/*
 * Packs a folder's sort into one line of text and parses it back, with FileSort supplying the
 * field's wire value.
 */
#include "CoreZarnKit/files/FolderSortPreference.h"

#include <QStringList>

namespace czk {

QString FolderSortPreference::storedText() const
{
    return FileSort::toRaw(sort.field) + (sort.ascending ? QStringLiteral("|1|") : QStringLiteral("|0|"))
           + (folderFirst ? u'1' : u'0');
}

std::optional<FolderSortPreference> FolderSortPreference::fromStoredText(const QString &text)
{
    // Keeping empty parts makes "file_name||1" three pieces, read as descending with folders
    // first; "file_name|1" has two and is refused.
    const QStringList pieces = text.split(u'|', Qt::KeepEmptyParts);
    if (pieces.size() != 3)
        return std::nullopt;
    const auto field = FileSort::fieldFromRaw(pieces[0]);
    if (!field)
        return std::nullopt;
    return FolderSortPreference{FileSort{*field, pieces[1] == QLatin1String("1")}, pieces[2] == QLatin1String("1")};
}

} // namespace czk
