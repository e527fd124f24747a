/*
 * Converts locator formats and kinds to their raw strings and back, and picks a format from a file
 * extension. Reading a raw string searches the values through toRaw(), so each spelling stands in
 * one place.
 */
#include "CoreZarnKit/ebook/LocatorFormat.h"

namespace czk {

QString toRaw(LocatorFormat format)
{
    switch (format) {
    case LocatorFormat::epub: return QStringLiteral("epub");
    case LocatorFormat::txt: return QStringLiteral("txt");
    case LocatorFormat::mobi: return QStringLiteral("mobi");
    case LocatorFormat::azw: return QStringLiteral("azw");
    case LocatorFormat::azw3: return QStringLiteral("azw3");
    case LocatorFormat::fb2: return QStringLiteral("fb2");
    case LocatorFormat::pdf: return QStringLiteral("pdf");
    case LocatorFormat::cbz: return QStringLiteral("cbz");
    }
    return {};
}

// Letter case counts: "epub" matches and "EPUB" does not. A format missing from kAllLocatorFormats
// could be written but not read back.
std::optional<LocatorFormat> locatorFormatFromRaw(const QString &raw)
{
    for (const LocatorFormat format : kAllLocatorFormats) {
        if (toRaw(format) == raw)
            return format;
    }
    return std::nullopt;
}

std::optional<LocatorFormat> locatorFormatFromExtension(const QString &extension)
{
    const QString ext = extension.toLower();
    if (ext == u"epub")
        return LocatorFormat::epub;
    if (ext == u"txt")
        return LocatorFormat::txt;
    // Several extensions share a format, so the original one cannot be regained: "PRC" gives mobi,
    // whose raw value is "mobi". The extension comes without its dot; ".mobi" matches nothing.
    if (ext == u"mobi" || ext == u"prc" || ext == u"pdb")
        return LocatorFormat::mobi;
    if (ext == u"azw")
        return LocatorFormat::azw;
    if (ext == u"azw3")
        return LocatorFormat::azw3;
    if (ext == u"fb2" || ext == u"fbz")
        return LocatorFormat::fb2;
    if (ext == u"pdf")
        return LocatorFormat::pdf;
    if (ext == u"cbz")
        return LocatorFormat::cbz;
    return std::nullopt;
}

QString toRaw(LocatorKind kind)
{
    switch (kind) {
    case LocatorKind::point: return QStringLiteral("point");
    case LocatorKind::page: return QStringLiteral("page");
    case LocatorKind::range: return QStringLiteral("range");
    }
    return {};
}

std::optional<LocatorKind> locatorKindFromRaw(const QString &raw)
{
    // The kinds are listed here by hand, so a new one must be added to this list as well as to
    // toRaw().
    for (const LocatorKind kind : {LocatorKind::point, LocatorKind::page, LocatorKind::range}) {
        if (toRaw(kind) == raw)
            return kind;
    }
    return std::nullopt;
}

} // namespace czk
