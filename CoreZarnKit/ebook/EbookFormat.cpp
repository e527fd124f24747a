/*
 * Translates book formats to and from raw strings, and file extensions to formats. Raw strings are
 * matched exactly, while extensions are lower-cased first and several may share one format.
 */
#include "CoreZarnKit/ebook/EbookFormat.h"

namespace czk {

QString toRaw(EbookFormat format)
{
    switch (format) {
    case EbookFormat::epub: return QStringLiteral("EPUB");
    case EbookFormat::txt: return QStringLiteral("TXT");
    case EbookFormat::mobi: return QStringLiteral("MOBI");
    case EbookFormat::azw3: return QStringLiteral("AZW3");
    case EbookFormat::fb2: return QStringLiteral("FB2");
    case EbookFormat::cbz: return QStringLiteral("CBZ");
    }
    return {};
}

std::optional<EbookFormat> ebookFormatFromRaw(const QString &raw)
{
    // A format missing from this list would still have a raw string but could not be read back
    // from it.
    for (const EbookFormat format : {EbookFormat::epub, EbookFormat::txt, EbookFormat::mobi, EbookFormat::azw3, EbookFormat::fb2, EbookFormat::cbz}) {
        if (toRaw(format) == raw)
            return format;
    }
    return std::nullopt;
}

std::optional<EbookFormat> ebookFormatFromFileExtension(const QString &extension)
{
    // "PRC" becomes "prc" and so gives mobi; a leading dot is not stripped, so ".prc" gives none.
    const QString ext = extension.toLower();
    if (ext == u"epub")
        return EbookFormat::epub;
    if (ext == u"txt")
        return EbookFormat::txt;
    if (ext == u"mobi" || ext == u"prc" || ext == u"pdb")
        return EbookFormat::mobi;
    if (ext == u"azw" || ext == u"azw3")
        return EbookFormat::azw3;
    if (ext == u"fb2" || ext == u"fbz")
        return EbookFormat::fb2;
    if (ext == u"cbz")
        return EbookFormat::cbz;
    return std::nullopt;
}

} // namespace czk
