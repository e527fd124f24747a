/*
 * Builds a picture book from a zip archive: entries with an image extension are filtered out of
 * the directory, sorted by name and become the pages, and the open archive goes to the book along
 * with them.
 */
#include "CoreZarnKit/ebook/CbzParser.h"

#include "CoreZarnKit/ebook/BookPath.h"
#include "CoreZarnKit/ebook/EbookParseError.h"
#include "CoreZarnKit/ebook/ZipArchive.h"
#include "CoreZarnKit/support/EbookText.h"

#include <algorithm>

namespace czk {

// The match is exact, so the caller must pass the extension in lower case and without a dot; "JPG"
// gives false.
bool CbzParser::isPageExtension(const QString &lowerExtension)
{
    static const QStringList kPageExtensions = {
        QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"), QStringLiteral("gif"), QStringLiteral("webp"),
        QStringLiteral("bmp"), QStringLiteral("tif"), QStringLiteral("tiff"), QStringLiteral("heic"),
    };
    return kPageExtensions.contains(lowerExtension);
}

std::shared_ptr<EbookImageBook> CbzParser::parse(const QString &path, std::shared_ptr<PreviewAssetLease> lease, const QString &fileName) const
{
    // Only the directory is read now; each page's entry is read from the file when it is
    // shown, so that a comic of any size costs the pages being shown.
    ZipArchive archive = ZipArchive::fromFile(path);
    QStringList names;
    for (const QString &name : archive.entryNames()) {
        if (name.endsWith(QLatin1Char('/')))
            continue;
        const QString last = BookPath::lastComponent(name);
        // Side files such as "._01.jpg" carry an image extension, so the extension test alone
        // would let them in as pages.
        if (last.startsWith(QLatin1Char('.')) || last.startsWith(QStringLiteral("__MACOSX")))
            continue;
        if (!isPageExtension(BookPath::extension(name).toLower()))
            continue;
        names.append(name);
    }
    // Whole entry names are compared, folders included; the stable sort keeps archive order for
    // names that compare equal.
    std::stable_sort(names.begin(), names.end(), [](const QString &a, const QString &b) { return EbookText::naturalCompare(a, b) < 0; });
    // Checked after filtering, so an archive holding only other files counts as empty too.
    if (names.isEmpty())
        throw EbookParseError::empty();

    QString title = BookPath::withoutExtension(fileName);
    if (title.isEmpty())
        title = BookPath::withoutExtension(path);
    return std::make_shared<EbookImageBook>(title, names, std::move(archive), std::move(lease));
}

} // namespace czk
