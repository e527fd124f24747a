/*
 * Works out which page numbers a pager shows, and sorts files into categories by extension. The
 * two parts are independent and keep no changing state. In the second, ofPath tests an extension
 * against fixed sets, while rawValue and fromRawValue convert between a category and its text.
 */
#include "CoreZarnKit/clouddownload/CloudPageStrip.h"

namespace czk {

QList<int> CloudPageStrip::items(int pageCount, int page)
{
    const int n = pageCount;
    const int p = page;
    // Up to five pages are listed without gaps; zero or fewer give an empty list.
    if (n <= 5) {
        QList<int> all;
        for (int i = 1; i <= n; ++i)
            all.append(i);
        return all;
    }
    // With 10 pages, page 3 gives 1 2 3 4 gap 10, page 5 gives 1 gap 4 5 6 gap 10, and page 8
    // gives 1 gap 7 8 9 10. Pages below 1 or past the end fall into the first or last form.
    if (p <= 3)
        return {1, 2, 3, 4, kGap, n};
    if (p < n - 2)
        return {1, kGap, p - 1, p, p + 1, kGap, n};
    return {1, kGap, n - 3, n - 2, n - 1, n};
}

namespace BtFileCategories {

QString rawValue(BtFileCategory category)
{
    switch (category) {
    case BtFileCategory::video:
        return QStringLiteral("视频");
    case BtFileCategory::audio:
        return QStringLiteral("音乐");
    case BtFileCategory::image:
        return QStringLiteral("图片");
    case BtFileCategory::other:
        break;
    }
    return QStringLiteral("其他");
}

// Searches by exact text through rawValue, so the texts must stay distinct.
std::optional<BtFileCategory> fromRawValue(const QString &raw)
{
    for (const BtFileCategory category : all) {
        if (rawValue(category) == raw)
            return category;
    }
    return std::nullopt;
}

// Entries must be lower case, because ofPath lowers the extension before looking it up.
const QSet<QString> &videoExtensions()
{
    static const QSet<QString> set{"mp4", "mkv", "avi", "mov", "wmv", "flv", "rmvb", "rm", "m4v", "mpg", "mpeg", "ts",
                                   "webm", "3gp", "vob", "m2ts", "mts", "f4v", "asf", "ogv", "divx", "mpe", "wmp"};
    return set;
}

const QSet<QString> &audioExtensions()
{
    static const QSet<QString> set{"mp3", "flac", "wav", "aac", "ape", "m4a", "ogg", "wma", "alac",
                                   "aiff", "aif", "dsf", "dff", "opus", "mid", "wv", "amr"};
    return set;
}

const QSet<QString> &imageExtensions()
{
    static const QSet<QString> set{"jpg", "jpeg", "png", "gif", "bmp", "webp", "tiff", "tif", "heic",
                                   "heif", "svg", "ico", "raw", "cr2", "nef", "arw", "dng", "psd"};
    return set;
}

BtFileCategory ofPath(const QString &path)
{
    // The last component's text after its last dot; the folders in front play no part, and a
    // name that only starts with a dot (".mkv") has no extension.
    QString trimmed = path;
    // Without this, "Movie.MKV/" would yield an empty last component. A lone "/" is kept and ends
    // as `other`.
    while (trimmed.size() > 1 && trimmed.endsWith(u'/'))
        trimmed.chop(1);
    const QString name = trimmed.section(u'/', -1);
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString extension = dot <= 0 ? QString() : name.mid(dot + 1).toLower();
    if (extension.isEmpty())
        return BtFileCategory::other;
    if (videoExtensions().contains(extension))
        return BtFileCategory::video;
    if (audioExtensions().contains(extension))
        return BtFileCategory::audio;
    if (imageExtensions().contains(extension))
        return BtFileCategory::image;
    return BtFileCategory::other;
}

} // namespace BtFileCategories

} // namespace czk
