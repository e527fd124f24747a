/*
 * Recognises download links by their prefix and decodes ed2k links, keeping no changing state.
 */
#include "CoreZarnKit/clouddownload/DownloadLinkScheme.h"

#include "CoreZarnKit/support/PercentDecoding.h"

namespace czk {

namespace {
const QString kEd2kPrefix = QStringLiteral("ed2k://");
} // namespace

const QStringList &DownloadLinkScheme::schemes()
{
    static const QStringList list{QStringLiteral("magnet"), QStringLiteral("ed2k"), QStringLiteral("thunder")};
    return list;
}

std::optional<QString> DownloadLinkScheme::recognize(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    const QString trimmed = text->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    // Lower case serves the comparison alone; the link is returned with its own letters, so
    // "MAGNET:?xt=Ab" comes back as written.
    const QString lower = trimmed.toLower();
    for (const QString &prefix : {QStringLiteral("magnet:?"), kEd2kPrefix, QStringLiteral("thunder://")}) {
        if (lower.startsWith(prefix))
            return trimmed;
    }
    return std::nullopt;
}

QString DownloadLinkScheme::decodeEd2k(const QString &text)
{
    // The text is not trimmed here, so a leading space makes an ed2k link come back unchanged.
    if (!text.toLower().startsWith(kEd2kPrefix))
        return text;
    return percentDecodedUTF8(text).value_or(text);
}

} // namespace czk
