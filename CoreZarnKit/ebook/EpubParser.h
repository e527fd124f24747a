#pragma once

#include "CoreZarnKit/ebook/EbookParsing.h"
#include "CoreZarnKit/ebook/XmlDocument.h"
#include "CoreZarnKit/ebook/ZipArchive.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace czk {

// EPUB 2 and 3 books: the package found through META-INF/container.xml, one HTML chapter per
// readable spine item (its body markup, offset by the bytes before it), the contents from the
// navigation document, else the NCX, else the chapters, the cover and every image. Only the
// first chapter is read when the book opens; the others and the images when first used.
class EpubParser : public EbookParsing {
public:
    struct ManifestItem {
        QString id;
        // Percent-decoded and normalised, relative to the package document's folder.
        QString href;
        QString mediaType;
    };
    struct Package {
        std::optional<QString> title;
        std::optional<QString> author;
        QHash<QString, ManifestItem> manifest;
        QStringList spine;
        std::optional<QString> ncxId;
        std::optional<QString> navHref;
        std::optional<QString> coverHref;
    };
    struct Body {
        QString markup;
        // UTF-8 bytes of the file's text before the body.
        qint64 offset = 0;
    };

    // `expansionBudget` replaces the budget of ZIP expansion that the file's size gives.
    explicit EpubParser(std::optional<qint64> expansionBudget = std::nullopt) : m_expansionBudget(expansionBudget) {}

    EbookDocument parse(const QString &path, const QString &fileName) const override;

    // "." pieces dropped, ".." climbing, empty pieces dropped; never a leading or closing "/".
    static QString normalizePath(const QString &path);
    // An href against a folder ("/" hrefs from the archive root), normalised.
    static QString resolve(const QString &href, const QString &folder);
    // Percent-decoding; none when a sequence is invalid or the bytes are not UTF-8.
    static std::optional<QString> percentDecoded(const QString &text);
    // The package document's path; throws EbookParseError.
    static QString rootfilePath(const ZipArchive &archive, ZipArchive::Budget *budget);
    // Throws EbookParseError when the spine names nothing.
    static Package parsePackage(const XmlDocument &opf);
    static Body extractBody(const QString &html);
    static QString chapterTitle(const QString &html, qint64 number, const QString &path);
    static std::optional<QString> firstElementText(const QString &html, const QString &tag);
    static QString stripTags(const QString &html);

    static QList<TocNode> navToc(const QString &text, const QString &baseDirectory, const QString &opfDirectory,
                                 const QHash<QString, qint64> &hrefToIndex);
    static QList<TocNode> ncxToc(const QString &text, const QString &baseDirectory, const QString &opfDirectory,
                                 const QHash<QString, qint64> &hrefToIndex);
    // The chapter a link opens, or -1.
    static qint64 chapterIndex(const std::optional<QString> &href, const QString &baseDirectory, const QString &opfDirectory,
                               const QHash<QString, qint64> &hrefToIndex);
    // The same with the earliest chapter of each file name at hand (see byFileName), for
    // contents with many links.
    static qint64 chapterIndex(const std::optional<QString> &href, const QString &baseDirectory, const QString &opfDirectory,
                               const QHash<QString, qint64> &hrefToIndex, const QHash<QString, qint64> &byFileName);
    // The earliest chapter position of every last path component of the map's keys.
    static QHash<QString, qint64> byFileName(const QHash<QString, qint64> &hrefToIndex);

private:
    std::optional<qint64> m_expansionBudget;
};

} // namespace czk
