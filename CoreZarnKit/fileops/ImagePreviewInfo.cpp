/*
 * Decodes the preview answer of an image and picks a thumbnail and a preview address from it. The
 * sizes are not members of the answer: they are read out of the addresses themselves. sizeVariants
 * collects the addresses that name a size, both pickers choose among these, and both fall back to
 * url when none fits. from_json lets nlohmann::json convert to the type through the same decode.
 */
#include "CoreZarnKit/fileops/ImagePreviewInfo.h"

#include "CoreZarnKit/support/FlexibleScalars.h"
#include "CoreZarnKit/support/StrictJson.h"

namespace czk {

namespace {

// Gives nothing both when the text cannot be read and when it does not make a URL, so one bad
// address leaves the other members intact.
std::optional<QUrl> urlMember(const nlohmann::json &object, const char *key)
{
    const auto text = lenientString(object, key);
    return text ? strict::urlFromText(*text) : std::nullopt;
}

// The size a candidate's last path component names, or nothing.
std::optional<qint64> variantSize(const QUrl &url)
{
    const QString last = url.fileName(QUrl::FullyDecoded);
    // The size is the last piece between underscores: "abc_800" gives 800 and "800" alone does
    // too. "abc_800.jpg" gives nothing, because "800.jpg" is not a number.
    const QStringList pieces = last.split(u'_', Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return std::nullopt;
    bool ok = false;
    const qint64 size = pieces.last().toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return size;
}

} // namespace

ImagePreviewInfo ImagePreviewInfo::decode(const nlohmann::json &value)
{
    strict::requireObject(value, "image preview");
    ImagePreviewInfo info;
    info.url = urlMember(value, "url");
    if (auto all = value.find("all_url"); all != value.end() && all->is_array()) {
        // The list is taken only if all its elements are strings: ["a", 5] leaves allURL empty.
        // Among strings, one that makes no URL is merely skipped.
        bool allStrings = true;
        for (const auto &element : *all)
            allStrings = allStrings && element.is_string();
        if (allStrings) {
            for (const auto &element : *all) {
                if (auto url = strict::urlFromText(strict::toQString(element)))
                    info.allURL.append(*url);
            }
        }
    }
    info.originURL = urlMember(value, "origin_url");
    info.sourceURL = urlMember(value, "source_url");
    info.fileName = lenientString(value, "file_name");
    info.fileSha1 = lenientString(value, "file_sha1");
    info.pickCode = lenientString(value, "pick_code");
    return info;
}

QList<std::pair<QUrl, qint64>> ImagePreviewInfo::sizeVariants() const
{
    // url comes first, and both pickers replace their choice only on a strict comparison, so among
    // equal sizes the earlier candidate wins.
    QList<QUrl> candidates;
    if (url)
        candidates.append(*url);
    candidates.append(allURL);
    QList<std::pair<QUrl, qint64>> variants;
    for (const auto &candidate : candidates) {
        if (auto size = variantSize(candidate))
            variants.append({candidate, *size});
    }
    return variants;
}

std::optional<QUrl> ImagePreviewInfo::thumbnailURL() const
{
    std::optional<std::pair<QUrl, qint64>> best;
    for (const auto &variant : sizeVariants()) {
        // Sizes below 1 do not count: of 0, 200 and 800 this picks 200.
        if (variant.second >= 1 && (!best || variant.second < best->second))
            best = variant;
    }
    return best ? std::optional<QUrl>(best->first) : url;
}

std::optional<QUrl> ImagePreviewInfo::previewURL() const
{
    std::optional<std::pair<QUrl, qint64>> largest;
    for (const auto &variant : sizeVariants()) {
        if (variant.second < 1)
            continue;
        // A size of 800 ends the search at once, even if a larger one was seen before. Without it,
        // 480 and 1440 give 1440.
        if (variant.second == 800)
            return variant.first;
        if (!largest || variant.second > largest->second)
            largest = variant;
    }
    return largest ? std::optional<QUrl>(largest->first) : url;
}

void from_json(const nlohmann::json &value, ImagePreviewInfo &out)
{
    out = ImagePreviewInfo::decode(value);
}

} // namespace czk
