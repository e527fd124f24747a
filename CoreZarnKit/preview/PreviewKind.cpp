/*
 * Sorts cloud files into preview kinds by extension and finds where a preview starts among its
 * siblings. Classification reads one table shared by every call, filled on first use and constant
 * afterwards; the start is a plain search over the request's own list.
 */
#include "CoreZarnKit/preview/PreviewKind.h"

#include <QHash>
#include <QString>

#include <vector>

namespace czk {

namespace {

using Table = QHash<QString, PreviewKind>;

const Table &kindsByExtension()
{
    // A function-local static is initialised once even when several threads arrive together, and
    // the table is only read from then on, so lookups need no lock.
    static const Table table = [] {
        const std::vector<std::pair<PreviewKind, std::vector<const char *>>> lists{
            {PreviewKind::image,
             {"jpg", "jpeg", "png", "gif", "bmp", "webp", "heic", "heif", "tif", "tiff", "svg", "ico", "livp"}},
            {PreviewKind::video, {"mp4", "mov", "m4v",  "mkv", "avi", "wmv", "flv", "ts",  "webm", "rmvb", "iso", "asf",
                                  "rm",  "mpg", "mpeg", "mpe", "3gp", "vob", "m2ts", "mts", "f4v", "ogv", "divx"}},
            {PreviewKind::audio, {"mp3", "wav", "flac", "m4a", "m4b", "aac", "ogg", "oga", "opus", "ape", "wma",
                                  "aiff", "aif", "aifc", "caf", "dsf", "dff", "dsd", "ac3", "dts", "tak", "tta",
                                  "wv", "mka", "mpc", "ra", "amr", "w64", "mp2", "spx", "3ga"}},
            {PreviewKind::pdf, {"pdf"}},
            {PreviewKind::book, {"epub", "fb2", "fbz", "mobi", "azw", "azw3", "prc", "pdb", "cbz"}},
            {PreviewKind::text, {"txt", "md", "log", "json", "xml", "csv", "swift", "py", "js", "html", "css", "sh",
                                 "yml", "yaml", "ini", "conf"}},
        };
        Table built;
        // insert() replaces an earlier value, so an extension put in two lists would take the kind
        // of the later one.
        for (const auto &[kind, extensions] : lists)
            for (const char *ext : extensions)
                built.insert(QString::fromLatin1(ext), kind);
        return built;
    }();
    return table;
}

} // namespace

PreviewKind PreviewKinds::forItem(const FileItem &item)
{
    if (item.isFolder)
        return PreviewKind::unsupported;
    const Table &table = kindsByExtension();
    // Keys are lower case and carry no dot: "MP4" is found as "mp4", ".mp4" would miss.
    const auto found = table.constFind(item.ext.toLower());
    if (found != table.constEnd())
        return *found;
    // An absent play length counts as 0.
    return item.playDuration.value_or(0) > 0 ? PreviewKind::video : PreviewKind::unsupported;
}

std::optional<qsizetype> PreviewRequest::startIndex() const
{
    for (qsizetype i = 0; i < siblings.size(); ++i)
        if (siblings[i].id == item.id)
            return i;
    return std::nullopt;
}

} // namespace czk
