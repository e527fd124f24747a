/*
 * Turns one shared entry and the user's rights into the actions, texts and thumbnail values a row
 * shows, and picks the destination that opens it. The extension tables serve two paths: route()
 * tests them to choose a destination, and siblings() and audioSiblings() filter the folder with
 * them, so a change to a table moves both. Action ids such as "download" link the list builders to
 * the icon and title lookups. No state is kept beyond constant tables built on first use.
 */
#include "Quorvel/features/familyshare/ShareDetailItems.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/foundation/components/DisplayFormatters.h"
#include "Quorvel/foundation/components/filelist/FileTypeIcon.h"
#include "Quorvel/foundation/ui/DocumentLocation.h"

#include <QSet>

#include <algorithm>

namespace quorvel::ShareDetailItems {

namespace {

// Entries here and in the three tables below are lower case without a dot, the form extensionOf()
// yields; "MP3" or ".mp3" would never match.
const QSet<QString> &audioExtensions()
{
    static const QSet<QString> table{"mp3", "wav", "flac", "aac", "ogg", "wma", "m4a", "ape", "m4b", "opus",
                                     "aiff", "aif", "mid", "amr", "mka", "ac3", "alac", "dsf", "dff", "wv"};
    return table;
}

const QSet<QString> &imageExtensions()
{
    static const QSet<QString> table{"jpg", "jpeg", "png", "gif", "bmp", "webp", "tiff", "tif", "heic", "heif", "svg",
                                     "ico", "raw", "dng", "psd", "jfif", "avif", "tga", "cr2", "nef", "arw"};
    return table;
}

const QSet<QString> &previewExtensions()
{
    static const QSet<QString> table{"pdf", "txt", "md", "log", "json", "xml", "csv", "swift", "py",
                                     "js",  "html", "htm", "css", "sh", "yml", "yaml", "ini", "conf"};
    return table;
}

const QSet<QString> &officeExtensions()
{
    static const QSet<QString> table{"doc", "docx", "xls", "xlsx", "ppt", "pptx"};
    return table;
}

// Null for routes without a table of their own, such as video, which depends on the isVideo flag.
// siblings() answers null with an empty list.
const QSet<QString> *tableOf(Route kind)
{
    switch (kind) {
    case Route::audio:
        return &audioExtensions();
    case Route::image:
        return &imageExtensions();
    case Route::preview:
        return &previewExtensions();
    case Route::office:
        return &officeExtensions();
    default:
        return nullptr;
    }
}

bool offersDownload(const czk::ShareDetailFile &file, Rights rights)
{
    return rights.canDownload && !file.isFolder && !file.isViolation();
}

bool offersTransfer(const czk::ShareDetailFile &file, Rights rights)
{
    return rights.canTransfer && !file.isViolation();
}

// Of the same kind, by the extension alone, and fit to be shown.
bool isSibling(const czk::ShareDetailFile &file, const QSet<QString> &table)
{
    return !file.isFolder && !file.isViolation() && table.contains(extensionOf(file.name));
}

} // namespace

QStringList offeredActions(const czk::ShareDetailFile &file, Rights rights)
{
    QStringList actions;
    if (offersDownload(file, rights))
        actions << QStringLiteral("download");
    if (offersTransfer(file, rights))
        actions << QStringLiteral("transfer");
    // A violation does not block deletion: such a file with all three rights set offers "delete"
    // and "report" only.
    if (rights.canDelete)
        actions << QStringLiteral("delete");
    actions << QStringLiteral("report");
    return actions;
}

QStringList menuEntries(const czk::ShareDetailFile &file, Rights rights)
{
    QStringList entries;
    if (file.isFolder)
        entries << QStringLiteral("open");
    else if (offersDownload(file, rights))
        entries << QStringLiteral("download");
    if (offersTransfer(file, rights))
        entries << QStringLiteral("transfer");
    entries << QStringLiteral("divider");
    if (rights.canDelete)
        entries << QStringLiteral("delete");
    entries << QStringLiteral("report");
    return entries;
}

QString actionIcon(const QString &action)
{
    static const QHash<QString, QString> icons{{"download", "client_download"},
                                               {"transfer", "client_move_to"},
                                               {"delete", "client_delete"},
                                               {"report", "client_report"}};
    return icons.value(action);
}

QString actionTitle(const QString &action)
{
    static const QHash<QString, QString> titles{
        {"open", "打开"}, {"download", "下载"}, {"transfer", "转存"}, {"delete", "删除"}, {"report", "举报"}};
    // The titles are untranslated keys, so the caller still has to look them up; an id not in the
    // table, such as "divider", yields an empty string.
    return titles.value(action);
}

std::optional<Notice> reviewNotice(const czk::ShareDetailFile &file)
{
    const auto status = file.reviewStatus();
    if (!status)
        return std::nullopt;
    switch (*status) {
    case czk::ShareFileReviewStatus::processing:
        return Notice{czk::AppLanguageBundle::localized(QStringLiteral("系统处理中，处理完成后即可共享")), false};
    case czk::ShareFileReviewStatus::reviewing:
        return Notice{czk::AppLanguageBundle::localized(QStringLiteral("人工审核中")), false};
    case czk::ShareFileReviewStatus::violation:
        return Notice{czk::AppLanguageBundle::localized(QStringLiteral("文件内含违规内容")), true};
    }
    return std::nullopt;
}

QString sizeText(const czk::ShareDetailFile &file)
{
    return file.isFolder ? czk::AppLanguageBundle::localized(QStringLiteral("文件夹")) : formatFileSize(file.size);
}

QString sizeTimeLine(const czk::ShareDetailFile &file)
{
    return sizeText(file) + QStringLiteral(" · ") + formatDateTime(file.modTime);
}

QVariantMap thumb(const czk::ShareDetailFile &file, double size)
{
    // The optional is tested before it is dereferenced; a missing, invalid or empty address ends
    // as an empty QUrl.
    const bool hasPicture = !file.isFolder && file.thumbURL && file.thumbURL->isValid() && !file.thumbURL->isEmpty();
    const bool strip = file.isVideo && file.playLong > 0;
    // Sizes scale with the side within bounds: at 40 the font is 8, the padding 0.8 and the radius
    // 6.4; at 20 the font would be 4 and the padding 0.4, so they are held at 6 and 0.5; from 45
    // up the font stays at 9.
    return {{QStringLiteral("thumbUrl"), hasPicture ? *file.thumbURL : QUrl()},
            {QStringLiteral("assetName"), FileTypeIcon::assetName(file.isFolder, file.ext)},
            {QStringLiteral("durationText"), strip ? formatDuration(file.playLong) : QString()},
            {QStringLiteral("durationFontSize"), std::max(6.0, std::min(0.2 * size, 9.0))},
            {QStringLiteral("durationPadding"), std::max(0.02 * size, 0.5)},
            {QStringLiteral("radius"), 0.16 * size}};
}

QString extensionOf(const QString &name)
{
    // "a.tar.gz" gives "gz" and ".profile" gives "profile"; a name ending in a dot gives an empty
    // string, which no table contains.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot + 1).toLower();
}

// The order decides overlaps. A violation stops before any viewer, and audio extensions come
// before the isVideo flag, so "talk.m4a" opens as audio even with the flag set, while "clip.gif"
// with the flag opens as video.
Route route(const czk::ShareDetailFile &file)
{
    if (file.isFolder)
        return Route::enter;
    if (file.isViolation())
        return Route::violation;
    const QString ext = extensionOf(file.name);
    if (audioExtensions().contains(ext))
        return Route::audio;
    if (file.isVideo)
        return Route::video;
    if (imageExtensions().contains(ext))
        return Route::image;
    if (previewExtensions().contains(ext))
        return Route::preview;
    if (officeExtensions().contains(ext))
        return Route::office;
    return Route::unsupported;
}

std::pair<QList<czk::FileItem>, qsizetype> siblings(const QList<czk::ShareDetailFile> &files,
                                                    const czk::ShareDetailFile &file, Route kind)
{
    QList<czk::FileItem> items;
    qsizetype index = -1;
    if (const QSet<QString> *table = tableOf(kind)) {
        for (const auto &entry : files) {
            if (!isSibling(entry, *table))
                continue;
            // The size before the append is the position this entry is about to take. With a.jpg,
            // a folder, b.png and c.pdf, the image list is a.jpg and b.png, and b.png gets 1. The
            // first match wins if an fid repeats.
            if (index < 0 && entry.fid == file.fid)
                index = items.size();
            items << czk::fileItem(entry);
        }
    }
    // The position is 0 for an empty list too, so check the list before indexing with it.
    return {items, std::max<qsizetype>(index, 0)};
}

QList<czk::ShareDetailFile> audioSiblings(const QList<czk::ShareDetailFile> &files)
{
    QList<czk::ShareDetailFile> tracks;
    std::copy_if(files.begin(), files.end(), std::back_inserter(tracks),
                 [](const auto &entry) { return isSibling(entry, audioExtensions()); });
    return tracks;
}

std::optional<QUrl> locateAddress(const czk::ShareDetailFile &file, const QString &shareId, const QString &mainSite)
{
    if (file.pickCode.isEmpty())
        return std::nullopt;
    czk::FileItem item = czk::fileItem(file);
    // Overrides whatever extension fileItem() set, so the address is built from the same
    // name-based extension that route() tests.
    item.ext = extensionOf(file.name);
    return documentLocationURL(item, DocumentLocationUse::view, mainSite, shareId);
}

} // namespace quorvel::ShareDetailItems
