/*
 * Looks through a folder's listing, newest upload first, for an entry that matches a given upload
 * by size, hash and name. The drive and share listings are fetched differently but reduced to the
 * same page form, so one loop in find serves both. The search ends at the first match, at the end
 * of the listing or after kMaxPages, so an empty result can also mean that the file lies further
 * down.
 */
#include "CoreZarnKit/upload/UploadedFileLookup.h"

#include "CoreZarnKit/fileops/FileService.h"
#include "CoreZarnKit/files/FileSort.h"
#include "CoreZarnKit/sharedfolder/FamilyShareService.h"

#include <QList>

#include <algorithm>

namespace czk {

namespace {

// The order both listings are asked for: newest upload first.
const QString kUploadTimeOrder = QStringLiteral("user_ptime");

struct Page {
    QList<UploadedFileLookup::Entry> entries;
    qint64 totalCount = 0;
    // The listing answered for another folder than the one asked for (it is gone).
    bool otherFolder = false;
};

QCoro::Task<Page> drivePage(APIClient &client, QString directoryId, qint64 offset)
{
    FileService files(client);
    const FilePage listed = co_await files.listDirectory(
        directoryId, offset, UploadedFileLookup::kPageSize,
        FileSort{*FileSort::fieldFromRaw(kUploadTimeOrder), false}, FileTypeFilter::all, QString(), false, false,
        false, 0, false);
    Page page;
    page.totalCount = listed.totalCount;
    // Folder "0" answered in place of another one: its entries must not be matched, or a like file
    // there would pass for the upload.
    page.otherFolder = directoryId != QLatin1String("0") && listed.directoryId == QLatin1String("0");
    for (const FileItem &item : listed.items)
        page.entries.append({item.name, item.isFolder, item.size, item.sha1, item.pickCode});
    co_return page;
}

QCoro::Task<Page> sharePage(APIClient &client, QString shareId, QString directoryId, qint64 offset)
{
    FamilyShareService shares(client);
    const ShareFileListPage listed =
        co_await shares.fetchFiles(directoryId, shareId, offset, UploadedFileLookup::kPageSize, false, kUploadTimeOrder, 0);
    Page page;
    page.totalCount = listed.totalCount;
    for (const ShareDetailFile &file : listed.files) {
        page.entries.append({file.name, file.isFolder, file.size,
                             file.sha1.isEmpty() ? std::nullopt : std::optional<QString>(file.sha1),
                             file.pickCode.isEmpty() ? std::nullopt : std::optional<QString>(file.pickCode)});
    }
    co_return page;
}

// Whether `name` is the drive's free name "stem (N).ext" for `wanted` (N from 1, with no
// leading zero).
bool isFreeNameFor(const QString &name, const QString &wanted)
{
    // Only the last dot splits, and a leading dot does not: "a.tar.gz" gives the stem "a.tar",
    // while ".profile" is all stem.
    const qsizetype dot = wanted.lastIndexOf(u'.');
    const QString stem = dot > 0 ? wanted.left(dot) : wanted;
    const QString extension = dot > 0 ? wanted.mid(dot) : QString();
    const QString opening = stem + QStringLiteral(" (");
    const QString closing = QStringLiteral(")") + extension;
    // The length test leaves at least one character for the number, so front() below is valid. For
    // "a.txt" the fixed parts take 3 + 5 characters: "a ().txt" with 8 is refused, "a (1).txt"
    // with 9 goes on.
    if (name.size() <= opening.size() + closing.size() || !name.startsWith(opening) || !name.endsWith(closing))
        return false;
    const QStringView number = QStringView(name).mid(opening.size(), name.size() - opening.size() - closing.size());
    return number.front() != u'0'
        && std::all_of(number.begin(), number.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace

bool UploadedFileLookup::isUploadedFile(const Entry &entry, const Upload &upload)
{
    if (entry.isFolder || entry.size != upload.size)
        return false;
    // Without a hash only the exact name counts; a numbered name of equal size could be a
    // different file.
    if (!entry.sha1 || entry.sha1->isEmpty())
        return entry.name == upload.name;
    return entry.sha1->compare(upload.sha1, Qt::CaseInsensitive) == 0
        && (entry.name == upload.name || isFreeNameFor(entry.name, upload.name));
}

QCoro::Task<std::optional<UploadedFileLookup::Entry>> UploadedFileLookup::find(Upload upload,
                                                                               platform::CancelToken token)
{
    qint64 offset = 0;
    for (qint64 pages = 0; pages < kMaxPages; ++pages) {
        token.throwIfCancelled();
        const Page page = upload.shareId ? co_await sharePage(m_client, *upload.shareId, upload.directoryId, offset)
                                         : co_await drivePage(m_client, upload.directoryId, offset);
        // The page requests are not given the token, so a cancellation during one is noticed here.
        token.throwIfCancelled();
        if (page.otherFolder)
            co_return std::nullopt;
        for (const Entry &entry : page.entries) {
            if (isUploadedFile(entry, upload))
                co_return entry;
        }
        // Advances by the entries received, not by kPageSize, so a short page skips nothing. An
        // empty page has to end the loop, as the offset would no longer move.
        offset += page.entries.size();
        if (page.entries.isEmpty() || offset >= page.totalCount)
            break;
    }
    co_return std::nullopt;
}

} // namespace czk
