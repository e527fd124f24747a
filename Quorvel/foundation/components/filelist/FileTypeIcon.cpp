/*
 * Picks an icon's asset name by lookup in tables that are built together on first use and only
 * read afterwards. An entry is tested from the most special rule to the most general, and one that
 * no earlier rule settles falls through to the extension lookup, which ends in "unknow". The list
 * of names is put together from the same tables plus names written out by hand, so a rule that
 * returns a new name may need an entry there too.
 */
#include "Quorvel/foundation/components/filelist/FileTypeIcon.h"

#include <QHash>
#include <QSet>

#include <vector>

namespace quorvel {

namespace {

// Lookup keys are extensions in lower case, folder names as written, or definition codes; the
// values are asset names. ownIconOrder repeats ownIcons as a list because a QSet keeps no order.
struct Tables {
    QSet<QString> ownIcons;
    QHash<QString, QString> aliases;
    QHash<QString, QString> groups;
    QHash<QString, QString> specialFolders;
    QHash<qint64, QString> definitions;
    QStringList ownIconOrder;
};

// Extensions that are their own asset name, in their stored order.
constexpr const char *kOwnIcons[] = {
    "aac",   "aif",     "aiff", "amr",  "ape",  "au",   "awb",    "caf",     "cda",  "dsf",  "dts",  "flac", "it",
    "m4a",   "mid",     "midi", "mp1",  "mp2",  "mp3",  "mpa",    "mpc",     "ogg",  "ra",   "ram",  "rmi",  "s3m",
    "snd",   "stm",     "tak",  "tta",  "voc",  "vqf",  "wav",    "wma",     "xm",   "aep",  "asf",  "avi",  "divx",
    "dv",    "dvix",    "f4v",  "flc",  "fli",  "flv",  "gp3",    "m2ts",    "m4v",  "mkv",  "mod",  "mov",  "mp4",
    "mpe",   "mpeg",    "mpg",  "mpg4", "mts",  "qt",   "rm",     "rmvb",    "ts",   "vob",  "webm", "wmv",  "wmx",
    "wvx",   "ai",      "bmp",  "cdr",  "dds",  "emf",  "gif",    "heic",    "jpeg", "jpg",  "png",  "ppm",  "psb",
    "psd",   "raw",     "svg",  "tif",  "tiff", "webp", "cad",    "dwg",     "vsd",  "doc",  "docx", "md",   "odt",
    "pages", "pdf",     "rtf",  "txt",  "wps",  "wri",  "csv",    "et",      "mdb",  "numbers", "ods", "pxl", "ttbl",
    "xlam",  "xls",     "xlsb", "xlsx", "xltm", "dps",  "keynote", "odp",    "pot",  "ppa",  "pps",  "ppsx", "ppt",
    "ttpl",  "chm",     "epub", "umd",  "bt",   "dmg",  "img",    "iso",     "mac",  "mdf",  "rar",  "apk",  "crx",
    "deb",   "exe",     "ipa",  "jar",  "msi",  "pkg",  "sis",    "ass",     "cue",  "idx",  "lrc",  "srt",  "ssa",
    "sub",   "sup",     "m3u",  "m3u8", "fla",  "rp",   "sketch", "xd",      "oplx", "xmind", "bat", "htm",  "html",
    "ini",   "json",    "reg",  "mpp",  "dat",
};

const Tables &tables()
{
    // C++ initialises a function's static once even when several threads arrive together, so no
    // lock is needed, and the reference stays valid after the call.
    static const Tables built = [] {
        Tables t;
        for (const char *ext : kOwnIcons) {
            t.ownIcons.insert(QString::fromLatin1(ext));
            t.ownIconOrder << QString::fromLatin1(ext);
        }
        // Each asset comes first, then the extensions that borrow it; the loop below turns this
        // round, so "zip" leads to "rar". Inserting an extension a second time would replace its
        // earlier asset.
        const std::vector<std::pair<const char *, std::vector<const char *>>> aliases{
            {"heic", {"livp"}},
            {"rar", {"zip", "7z", "tar", "gz", "tgz", "bz2", "xz", "z", "cab", "rar5"}},
            {"ppt", {"pptx"}},
            {"pps", {"ppsm"}},
            {"pot", {"potx"}},
            {"xlsx", {"xlsm"}},
            {"xls", {"xlt"}},
            {"xltm", {"xltx"}},
            {"docx", {"docm", "dotx"}},
            {"doc", {"dot"}},
            {"epub", {"azw3", "cbr", "cbz", "mobi", "azw", "fb2", "lit", "prc", "pdb"}},
            {"keynote", {"key"}},
            {"jpeg", {"jpe"}},
            {"gp3", {"3gp", "3gpp"}},
            {"other_code", {"xml", "yml", "yaml", "js",  "ts2",   "css", "py", "java", "c",   "cpp", "h",
                            "go",  "rb",  "php",  "sh", "swift", "kt",  "rs", "conf", "cfg", "log"}},
        };
        for (const auto &[asset, extensions] : aliases)
            for (const char *ext : extensions)
                t.aliases.insert(QString::fromLatin1(ext), QString::fromLatin1(asset));
        // Tested in this order; the sets do not overlap.
        const std::vector<std::pair<const char *, std::vector<const char *>>> groups{
            {"other_audio", {"m4b", "opus", "mka"}},
            {"other_video", {"3g2", "ogv", "mxf", "vp9", "rec", "swf"}},
            {"other_image", {"ico", "dng", "jfif", "avif", "exr", "tga", "pcx"}},
            {"other_code", {"m", "scss", "less", "vue", "jsx", "tsx", "toml"}},
        };
        for (const auto &[asset, extensions] : groups)
            for (const char *ext : extensions)
                t.groups.insert(QString::fromLatin1(ext), QString::fromLatin1(asset));
        const std::vector<std::pair<const char *, std::vector<const char *>>> folders{
            {"folder_offline", {"云下载"}},
            {"folder_receive", {"最近接收"}},
            {"folder_photo", {"手机相册", "相册", "我的相册"}},
            {"folder_backup", {"手机备份", "文件夹备份", "电脑备份", "微信文件"}},
            {"folder_collect", {"云收藏", "我的收藏"}},
            {"folder_familyshare", {"家庭共享"}},
        };
        // The folder names are not ASCII, so they need fromUtf8; fromLatin1 would turn each byte
        // into a character and no name would match.
        for (const auto &[asset, names] : folders)
            for (const char *name : names)
                t.specialFolders.insert(QString::fromUtf8(name), QString::fromLatin1(asset));
        t.definitions = {{1, QStringLiteral("standard")}, {2, QStringLiteral("high")},  {3, QStringLiteral("ultra")},
                         {4, QStringLiteral("p1080")},    {5, QStringLiteral("k4")},    {100, QStringLiteral("original")}};
        return t;
    }();
    return built;
}

} // namespace

QString FileTypeIcon::assetName(const czk::FileItem &item)
{
    if (item.isMultiFile)
        return QStringLiteral("multiple_files");
    const Tables &t = tables();
    if (item.isFolder) {
        if (item.isShared)
            return QStringLiteral("folder_familyshare");
        // The whole name must match: 相册 gives "folder_photo", while the same name with a digit
        // added gives "folder".
        return t.specialFolders.value(item.name, QStringLiteral("folder"));
    }
    // A known code wins over the extension: an mkv with code 2 gets "high". With an unlisted code
    // such as 7 the extension decides.
    if (item.videoDefinition) {
        const auto found = t.definitions.constFind(*item.videoDefinition);
        if (found != t.definitions.constEnd())
            return *found;
    }
    return assetName(false, item.ext);
}

QString FileTypeIcon::assetName(bool isFolder, const QString &ext)
{
    if (isFolder)
        return QStringLiteral("folder");
    const Tables &t = tables();
    const QString lower = ext.toLower();
    // Own icons are tested first, so an alias for an extension in that list would never be used.
    if (t.ownIcons.contains(lower))
        return lower;
    if (const auto alias = t.aliases.constFind(lower); alias != t.aliases.constEnd())
        return *alias;
    return t.groups.value(lower, QStringLiteral("unknow"));
}

QStringList FileTypeIcon::allAssetNames()
{
    const Tables &t = tables();
    // Aliases need no step of their own, since each leads to an own icon or to "other_code", which
    // is added at the end.
    QStringList names = t.ownIconOrder;
    names << QStringLiteral("folder") << QStringLiteral("folder_familyshare");
    QStringList specials = t.specialFolders.values();
    specials.removeDuplicates();
    // QHash gives its values in no fixed order, so sorting keeps the list the same from run to
    // run.
    specials.sort();
    // "folder_familyshare" is both the shared folder icon and a special folder's, and the test
    // keeps it from being listed twice.
    for (const QString &special : specials)
        if (!names.contains(special))
            names << special;
    names << QStringLiteral("multiple_files");
    // These codes must match the definitions table: one missing there would add an empty name, and
    // one missing here would leave its icon out of the list.
    for (qint64 code : {1, 2, 3, 4, 5, 100})
        names << t.definitions.value(code);
    names << QStringLiteral("other_audio") << QStringLiteral("other_video") << QStringLiteral("other_image")
          << QStringLiteral("other_code") << QStringLiteral("unknow");
    return names;
}

} // namespace quorvel
