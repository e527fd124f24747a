/*
 * Keeps where the user is in a share and how its folder is shown: the path, the listing, search
 * text, type filter, sort and view mode. The model moves the path first, loads the folder that
 * currentCid() then names, and hands the entries to showFolder(). What the views read is computed
 * from this state at each call, with visibleFiles() as the single place that filters and sorts.
 * Changes by the user are announced through the model's publishList(), while showFolder() and
 * startAtRoot() leave that to the caller.
 */
#include "Quorvel/features/share/receive/ShareReceiveBrowsing.h"

#include "CoreZarnKit/files/FileItemOrdering.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/foundation/components/DisplayFormatters.h"
#include "Quorvel/foundation/components/ShareLinkCommon.h"
#include "Quorvel/foundation/components/filelist/FileTypeIcon.h"
#include "Quorvel/features/share/ShareReceiveViewModel.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"

#include <QSet>

#include <algorithm>
#include <limits>

namespace quorvel {

namespace {

using czk::AppLanguageBundle;
using czk::FileTypeFilter;
using czk::ShareDetailFile;

// The sets are built once, on first use, and handed out by reference. They hold lower-case
// extensions without a dot, so the caller must lower-case what it looks up.
const QSet<QString> &extensions(FileTypeFilter filter)
{
    static const auto make = [](std::initializer_list<const char *> list) {
        QSet<QString> set;
        for (const char *ext : list)
            set.insert(QString::fromLatin1(ext));
        return set;
    };
    static const QSet<QString> none;
    static const QSet<QString> document = make({"doc", "docx", "xls", "xlsx", "ppt", "pptx", "pdf", "txt", "md", "rtf",
                                                "csv", "pages", "numbers", "key", "wps", "html", "htm"});
    static const QSet<QString> image = make({"jpg", "jpeg", "png", "gif", "bmp", "webp", "heic", "heif", "tiff", "tif",
                                             "svg", "raw", "ico"});
    static const QSet<QString> audio = make({"mp3", "flac", "wav", "aac", "ogg", "m4a", "wma", "ape", "dsf", "dts",
                                             "aiff", "amr"});
    static const QSet<QString> video = make({"mp4", "mkv", "avi", "mov", "flv", "wmv", "rmvb", "rm", "m4v", "ts", "webm",
                                             "mpg", "mpeg", "3gp", "vob", "m2ts", "f4v"});
    static const QSet<QString> archive = make({"zip", "rar", "7z", "tar", "gz", "bz2", "xz", "iso", "cab", "z"});
    static const QSet<QString> application = make({"exe", "apk", "dmg", "pkg", "app", "msi", "ipa", "deb", "rpm"});
    static const QSet<QString> book = make({"epub", "mobi", "azw", "azw3", "azw4", "fb2", "lit", "prc"});
    switch (filter) {
    case FileTypeFilter::document:
        return document;
    case FileTypeFilter::image:
        return image;
    case FileTypeFilter::audio:
        return audio;
    case FileTypeFilter::video:
        return video;
    case FileTypeFilter::archive:
        return archive;
    case FileTypeFilter::application:
        return application;
    case FileTypeFilter::book:
        return book;
    // There is no default branch, so a compiler that checks enum switches can point out a filter
    // added without a set. `all` yields the empty set, but passesFilter() answers before asking
    // for it.
    case FileTypeFilter::all:
        break;
    }
    return none;
}

bool passesFilter(const ShareDetailFile &file, FileTypeFilter filter)
{
    if (filter == FileTypeFilter::all)
        return true;
    // Any type filter hides the folders, so they can be opened from the list only under `all`.
    if (file.isFolder)
        return false;
    // The service's video mark is enough without a known extension. It only adds to the video
    // filter: a marked file still passes another filter if its extension belongs there.
    if (filter == FileTypeFilter::video && file.isVideo)
        return true;
    return extensions(filter).contains(file.ext.toLower());
}

// Spaces and tabs only: a line break typed into the field still counts.
QString trimBlanks(const QString &text)
{
    // For " a" followed by a tab, start stops at 1 and end at 2, leaving "a". A text of blanks
    // alone lets start reach end and gives an empty keyword, which turns the search off.
    qsizetype start = 0;
    qsizetype end = text.size();
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (start < end && blank(text.at(start)))
        ++start;
    while (end > start && blank(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

// Negative, zero or positive for ascending order; the caller turns it round for descending.
int compareKey(const ShareDetailFile &a, const ShareDetailFile &b, czk::FileSort::Field field)
{
    switch (field) {
    case czk::FileSort::Field::name:
        return czk::naturalCompare(a.name, b.name);
    case czk::FileSort::Field::size:
        return a.size < b.size ? -1 : (a.size > b.size ? 1 : 0);
    // Every field other than name and size is compared by modification time, the creation-time
    // choice included.
    default: {
        // An entry without a time counts as the oldest: first when ascending, last when
        // descending. Two such entries are equal and keep their served order.
        const qint64 left = a.modTime ? a.modTime->toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
        const qint64 right = b.modTime ? b.modTime->toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
        return left < right ? -1 : (left > right ? 1 : 0);
    }
    }
}

// The entry's detail line: "文件夹" or its size, then its modification time.
QString detailLine(const ShareDetailFile &file)
{
    const QString first = file.isFolder ? AppLanguageBundle::localized(QStringLiteral("文件夹")) : formatFileSize(file.size);
    return first + QStringLiteral(" · ") + formatDateTime(file.modTime);
}

} // namespace

// Runs while the model itself is being constructed, so the reference may only be stored here.
ShareReceiveBrowsing::ShareReceiveBrowsing(ShareReceiveViewModel &receive) : m_receive(receive) {}

QString ShareReceiveBrowsing::currentCid() const
{
    // Before the first load has named the root the path is empty, and the root id makes that load
    // list the top of the share.
    return m_pathStack.isEmpty() ? kRootId : m_pathStack.last().cid;
}

void ShareReceiveBrowsing::showFolder(QList<ShareDetailFile> files)
{
    m_files = std::move(files);
    // Search and filter belong to one folder and start afresh with each listing, a reload of the
    // same folder included. Sort and view mode carry over.
    m_searchText.clear();
    m_typeFilter = FileTypeFilter::all;
}

void ShareReceiveBrowsing::startAtRoot(const QString &name)
{
    // An existing path is kept, so a repeated call can't throw the user back to the root.
    if (m_pathStack.isEmpty())
        m_pathStack = {czk::ShareCrumb{kRootId, name}};
}

bool ShareReceiveBrowsing::enterFolder(const QString &fid)
{
    // Looks through the whole listing, not just the visible entries. An unknown id or a file
    // returns false, and the model then loads nothing.
    const auto found = std::find_if(m_files.cbegin(), m_files.cend(), [&](const ShareDetailFile &f) { return f.fid == fid; });
    if (found == m_files.cend() || !found->isFolder)
        return false;
    // The crumb must be in place before the model loads, because the request reads currentCid().
    // Until the answer comes, the old entries stay listed under the new path.
    m_pathStack.append(czk::ShareCrumb{found->fid, found->name});
    m_receive.publishList();
    return true;
}

bool ShareReceiveBrowsing::backTo(int index)
{
    // The last crumb is the open folder, so it's no way back: with three crumbs only 0 and 1 are
    // accepted. An empty path refuses every index.
    if (index < 0 || index >= m_pathStack.size() - 1)
        return false;
    // Keeps the chosen crumb as the new last one: index 1 of three leaves two.
    m_pathStack = m_pathStack.mid(0, index + 1);
    m_receive.publishList();
    return true;
}

void ShareReceiveBrowsing::setSearchText(const QString &text)
{
    // Keeps the text as typed, so the field reads back what was entered; blanks are trimmed only
    // for matching. An unchanged text publishes nothing.
    if (setIfChanged(m_searchText, text))
        m_receive.publishList();
}

void ShareReceiveBrowsing::setViewMode(czk::ShareViewMode mode)
{
    if (setIfChanged(m_viewMode, mode))
        m_receive.publishList();
}

void ShareReceiveBrowsing::setSort(int field, bool ascending)
{
    // Accepts the whole range of the enum, wider than the three fields the panel offers, and
    // ignores numbers outside it. Without the check the cast could yield a value that names no
    // field.
    if (field < int(czk::FileSort::Field::name) || field > int(czk::FileSort::Field::starTime))
        return;
    m_sortField = czk::FileSort::Field(field);
    m_sortAsc = ascending;
    m_receive.publishList();
}

void ShareReceiveBrowsing::setTypeFilter(czk::FileTypeFilter filter)
{
    if (setIfChanged(m_typeFilter, filter))
        m_receive.publishList();
}

// Filters, searches and sorts a fresh copy at each call, leaving the listing in its served order.
// Callers that need the result more than once should keep it.
QList<ShareDetailFile> ShareReceiveBrowsing::visibleFiles() const
{
    QList<ShareDetailFile> shown;
    const QString keyword = trimBlanks(m_searchText);
    for (const ShareDetailFile &file : m_files) {
        if (!passesFilter(file, m_typeFilter))
            continue;
        // The search ignores case and matches anywhere in the name, within the open folder only.
        if (!keyword.isEmpty() && !file.name.contains(keyword, Qt::CaseInsensitive))
            continue;
        shown.append(file);
    }
    const bool foldersFirst = m_typeFilter == FileTypeFilter::all;
    const auto field = m_sortField;
    const bool ascending = m_sortAsc;
    // Stable, so equal entries keep the served order in both directions: sizes 5, 9, 5 sorted
    // descending give 9 and then the two fives as they came. The strict comparison matters, since
    // sorting requires that equal entries never count as before each other.
    std::stable_sort(shown.begin(), shown.end(), [&](const ShareDetailFile &a, const ShareDetailFile &b) {
        // Decided before the direction is applied, so folders stay on top in descending order too.
        if (foldersFirst && a.isFolder != b.isFolder)
            return a.isFolder;
        const int order = compareKey(a, b, field);
        return ascending ? order < 0 : order > 0;
    });
    return shown;
}

qint64 ShareReceiveBrowsing::folderCount() const
{
    // Counts the full listing, matching the unfiltered total that summaryText() puts beside it.
    return std::count_if(m_files.cbegin(), m_files.cend(), [](const ShareDetailFile &f) { return f.isFolder; });
}

QVariantList ShareReceiveBrowsing::rows() const
{
    QVariantList rows;
    for (const ShareDetailFile &file : visibleFiles()) {
        // A folder gets an empty thumb even if it carries an address, leaving the view its icon.
        const bool thumb = file.thumbURL && !file.isFolder;
        rows << QVariantMap{
            {QStringLiteral("fid"), file.fid},
            {QStringLiteral("name"), file.name},
            {QStringLiteral("isFolder"), file.isFolder},
            {QStringLiteral("detail"), detailLine(file)},
            {QStringLiteral("sizeText"),
             file.isFolder ? AppLanguageBundle::localized(QStringLiteral("文件夹")) : formatFileSize(file.size)},
            {QStringLiteral("icon"), FileTypeIcon::assetName(file.isFolder, file.ext.toLower())},
            {QStringLiteral("thumb"), thumb ? file.thumbURL->toString() : QString()},
        };
    }
    return rows;
}

QVariantList ShareReceiveBrowsing::crumbs() const
{
    QVariantList crumbs;
    for (qsizetype i = 0; i < m_pathStack.size(); ++i)
        // The root is the share, named by the service in the language of the moment.
        crumbs << QVariantMap{{QStringLiteral("name"), i == 0 ? sharelinkcommon::shownTitle(m_pathStack.at(i).name)
                                                              : m_pathStack.at(i).name},
                              {QStringLiteral("last"), i == m_pathStack.size() - 1}};
    return crumbs;
}

QString ShareReceiveBrowsing::emptyText() const
{
    // The search text is judged before the type filter, so with both set the message speaks of the
    // search. The views are expected to show it when no entry is visible; the method itself
    // doesn't check that.
    if (!m_searchText.isEmpty())
        return AppLanguageBundle::localized(QStringLiteral("未找到匹配的文件"));
    if (m_typeFilter != FileTypeFilter::all)
        return AppLanguageBundle::localized(QStringLiteral("没有该类型的文件"));
    return AppLanguageBundle::localized(QStringLiteral("此文件夹为空"));
}

} // namespace quorvel
