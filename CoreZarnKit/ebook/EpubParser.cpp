#include "CoreZarnKit/ebook/EpubParser.h"

#include "CoreZarnKit/ebook/BookFile.h"
#include "CoreZarnKit/ebook/BookPath.h"
#include "CoreZarnKit/ebook/EbookParseError.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/support/EbookText.h"
#include "platform/numeric/SaturatingCast.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

namespace czk {

namespace {

const QString kUntitled = QStringLiteral("未命名");

QString folderOf(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : path.left(slash);
}

bool isResourceExtension(const QString &lowerExtension)
{
    static const QStringList kExtensions = {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"), QStringLiteral("gif"),
                                            QStringLiteral("bmp"), QStringLiteral("webp"), QStringLiteral("svg")};
    return kExtensions.contains(lowerExtension);
}

// Optional parts (chapters, contents, cover, images) that cannot be read are passed over; a
// read that the book's budget refused fails the whole book, which is larger than it may be. So
// does a chapter read to open the book that is larger than one entry may be: the book cannot be
// opened at that chapter, and it is too large rather than damaged.
std::optional<QByteArray> optionalData(const ZipArchive &archive, const QString &name, ZipArchive::Budget *budget)
{
    try {
        return archive.data(name, budget);
    } catch (const EbookParseError &) {
        if (budget && budget->exhausted())
            throw EbookParseError::tooLarge(ZipArchive::kTooLargeText);
        return std::nullopt;
    }
}

std::optional<QString> optionalText(const ZipArchive &archive, const QString &name, ZipArchive::Budget *budget)
{
    try {
        return archive.text(name, budget);
    } catch (const EbookParseError &error) {
        if (budget && budget->exhausted())
            throw EbookParseError::tooLarge(ZipArchive::kTooLargeText);
        if (error.kind() == EbookParseError::Case::tooLarge)
            throw;
        return std::nullopt;
    }
}

// An entry of the contents tied to the chapter its link opens, with the anchor it names there.
TocNode linkedNode(const QString &title, const std::optional<QString> &link, qint64 level, QList<TocNode> children, const QString &base,
                   const QString &opf, const QHash<QString, qint64> &map, const QHash<QString, qint64> &names)
{
    TocNode node(TocNode::makeId(), title, EpubParser::chapterIndex(link, base, opf, map, names), level, std::move(children));
    if (link && node.chapterIndex >= 0) {
        if (const qsizetype hash = link->indexOf(QLatin1Char('#')); hash >= 0)
            node.fragment = QUrl::fromPercentEncoding(link->mid(hash + 1).toUtf8());
    }
    return node;
}

QList<TocNode> readNavList(const XmlDocument &doc, const XmlNode &list, qint64 level, const QString &base, const QString &opf,
                           const QHash<QString, qint64> &map, const QHash<QString, qint64> &names)
{
    QList<TocNode> nodes;
    for (const XmlNode &li : doc.nodes(QStringLiteral("./*[local-name()='li']"), list)) {
        QString title;
        std::optional<QString> link;
        if (const XmlNode a = doc.first(QStringLiteral("./*[local-name()='a']"), li); a.isElement()) {
            title = a.stringValue().trimmed();
            link = a.attribute(QStringLiteral("href"));
        } else if (const XmlNode span = doc.first(QStringLiteral("./*[local-name()='span']"), li); span.isElement()) {
            title = span.stringValue().trimmed();
        }
        if (title.isEmpty())
            title = kUntitled;
        QList<TocNode> children;
        if (const XmlNode ol = doc.first(QStringLiteral("./*[local-name()='ol']"), li); ol.isElement())
            children = readNavList(doc, ol, level + 1, base, opf, map, names);
        nodes.append(linkedNode(title, link, level, std::move(children), base, opf, map, names));
    }
    return nodes;
}

QList<TocNode> readNavPoints(const XmlDocument &doc, const XmlNode &parent, qint64 level, const QString &base, const QString &opf,
                             const QHash<QString, qint64> &map, const QHash<QString, qint64> &names)
{
    QList<TocNode> nodes;
    for (const XmlNode &point : doc.nodes(QStringLiteral("./*[local-name()='navPoint']"), parent)) {
        if (!point.isElement())
            continue;
        const XmlNode label = doc.first(QStringLiteral("./*[local-name()='navLabel']/*[local-name()='text']"), point);
        QString title = label.isNull() ? QString() : label.stringValue().trimmed();
        if (title.isEmpty())
            title = kUntitled;
        std::optional<QString> link;
        for (const XmlNode &content : doc.nodes(QStringLiteral("./*[local-name()='content']"), point)) {
            if (content.isElement()) {
                link = content.attribute(QStringLiteral("src"));
                break;
            }
        }
        QList<TocNode> children = readNavPoints(doc, point, level + 1, base, opf, map, names);
        nodes.append(linkedNode(title, link, level, std::move(children), base, opf, map, names));
    }
    return nodes;
}

} // namespace

QString EpubParser::normalizePath(const QString &path)
{
    // Most paths are already normal: no empty, "." or ".." piece.
    bool normal = !path.isEmpty();
    for (qsizetype start = 0; normal && start <= path.size();) {
        qsizetype end = path.indexOf(QLatin1Char('/'), start);
        if (end < 0)
            end = path.size();
        const QStringView piece = QStringView(path).mid(start, end - start);
        normal = !piece.isEmpty() && piece != u"." && piece != u"..";
        start = end + 1;
    }
    if (normal)
        return path;
    QStringList kept;
    for (const QString &piece : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (piece == u".")
            continue;
        if (piece == u"..") {
            if (!kept.isEmpty())
                kept.removeLast();
            continue;
        }
        kept.append(piece);
    }
    return kept.join(QLatin1Char('/'));
}

QString EpubParser::resolve(const QString &href, const QString &folder)
{
    if (href.startsWith(QLatin1Char('/')))
        return normalizePath(href.mid(1));
    if (!folder.isEmpty())
        return normalizePath(folder + QLatin1Char('/') + href);
    return normalizePath(href);
}

std::optional<QString> EpubParser::percentDecoded(const QString &text)
{
    if (!text.contains(QLatin1Char('%')))
        return text;
    const QByteArray utf8 = text.toUtf8();
    QByteArray bytes;
    bytes.reserve(utf8.size());
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        if (utf8[i] != '%') {
            bytes.append(utf8[i]);
            continue;
        }
        if (i + 2 >= utf8.size())
            return std::nullopt;
        const int high = hex(utf8[i + 1]);
        const int low = hex(utf8[i + 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes.append(char(high * 16 + low));
        i += 2;
    }
    return EbookText::decodeUtf8(bytes, true);
}

QString EpubParser::rootfilePath(const ZipArchive &archive, ZipArchive::Budget *budget)
{
    const QString containerPath = QStringLiteral("META-INF/container.xml");
    if (!archive.contains(containerPath))
        throw EbookParseError::corrupted(QStringLiteral("EPUB 缺少 META-INF/container.xml"));
    const std::unique_ptr<XmlDocument> doc = XmlDocument::fromDecodedBytes(archive.data(containerPath, budget));
    if (!doc)
        throw EbookParseError::corrupted(QStringLiteral("container.xml 不是合法 XML"));
    // The first rootfile element with a path, found without XPath (whose context costs more
    // than this small document).
    QString fullPath;
    doc->forEachElement([&](const XmlNode &element) {
        if (fullPath.isEmpty() && element.isElementNamed("rootfile"))
            fullPath = element.attribute(QByteArrayView("full-path")).value_or(QString());
    });
    if (!fullPath.isEmpty())
        return normalizePath(fullPath);
    throw EbookParseError::corrupted(QStringLiteral("container.xml 未找到 rootfile full-path"));
}

namespace {

// The elements of a package that its fields come from, found in one walk over its elements in
// document order (what "//*[local-name()='metadata']//*[local-name()='title']" and the like
// select); no text is read.
struct PackageElements {
    XmlNode title, creator, spine;
    QList<XmlNode> items, metas;
};

PackageElements packageElements(const XmlDocument &opf)
{
    const auto below = [](const XmlNode &node, const char *ancestor, bool parentOnly) {
        for (XmlNode up = node.parent(); !up.isNull(); up = up.parent()) {
            if (up.isElementNamed(ancestor))
                return true;
            if (parentOnly)
                return false;
        }
        return false;
    };
    PackageElements found;
    opf.forEachElement([&](const XmlNode &element) {
        if (element.isElementNamed("item")) {
            if (below(element, "manifest", true))
                found.items.append(element);
        } else if (element.isElementNamed("meta")) {
            if (below(element, "metadata", true))
                found.metas.append(element);
        } else if (element.isElementNamed("title")) {
            if (found.title.isNull() && below(element, "metadata", false))
                found.title = element;
        } else if (element.isElementNamed("creator")) {
            if (found.creator.isNull() && below(element, "metadata", false))
                found.creator = element;
        } else if (element.isElementNamed("spine")) {
            if (found.spine.isNull())
                found.spine = element;
        }
    });
    return found;
}

std::optional<QString> nonEmptyText(const XmlNode &node)
{
    if (node.isNull())
        return std::nullopt;
    const QString text = node.stringValue().trimmed();
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

// Whether UTF-8 text, lower-cased, starts with or contains an ASCII lower-case part. ASCII text
// is compared byte by byte; other text is lower-cased as a string first.
bool lowerStartsWith(QByteArrayView text, QByteArrayView part)
{
    if (std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
        return EbookText::fromUtf8(text).toLower().startsWith(QLatin1String(part));
    return text.size() >= part.size() && qstrnicmp(text.data(), part.size(), part.data(), part.size()) == 0;
}

bool lowerContains(QByteArrayView text, QByteArrayView part)
{
    if (std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
        return EbookText::fromUtf8(text).toLower().contains(QLatin1String(part));
    for (qsizetype i = 0; i + part.size() <= text.size(); ++i) {
        if (qstrnicmp(text.data() + i, part.size(), part.data(), part.size()) == 0)
            return true;
    }
    return false;
}

// A name compared with a literal in place (a package's thousand items make a call per
// comparison add up).
template<size_t N>
bool isName(QByteArrayView name, const char (&literal)[N])
{
    return name.size() == qsizetype(N - 1) && std::memcmp(name.data(), literal, N - 1) == 0;
}

// The navigation document and the cover the package names.
struct PackageFiles {
    std::optional<QString> navHref;
    std::optional<QString> coverHref;
};

// The manifest's items (their attributes as UTF-8, kept in one buffer) and the last cover meta's
// content, with the rules that pick from them: the manifest holds an item with an id and an href,
// a later item of an id replacing an earlier one; the navigation document and the cover are the
// last held items whose properties name them, else the cover is the item of the cover meta,
// else the first held image item whose id says cover.
class PackageItems {
public:
    // `append(name, to)` appends the value of the item's attribute `name` to `to`, or answers
    // false when the item has none.
    template<typename Append>
    void add(const Append &append)
    {
        Item item;
        item.id = keep(append, "id");
        item.href = keep(append, "href");
        item.mediaType = keep(append, "media-type");
        item.properties = keep(append, "properties");
        m_items.push_back(item);
    }
    // The same from a scanned element's attributes, read in one pass (a package of a thousand
    // chapters holds a thousand items). A value that is the package's own bytes is kept as a
    // view of them: the bytes scanned must outlive these items.
    void add(const XmlEvents::Attributes &attributes)
    {
        Item item;
        attributes.forEachUnprefixed([&](QByteArrayView name, int index) {
            Span *span = isName(name, "id")           ? &item.id
                         : isName(name, "href")       ? &item.href
                         : isName(name, "media-type") ? &item.mediaType
                         : isName(name, "properties") ? &item.properties
                                                      : nullptr;
            // The first of a name, as appendValue() finds it.
            if (!span || span->present())
                return;
            const XmlEvents::Attributes::Attribute &attribute = attributes.at(index);
            if (attribute.inDocument)
                *span = Span{attribute.value.data(), 0, qint32(attribute.value.size())};
            else
                *span = keep([&](QByteArrayView, QByteArray &to) { to.append(attribute.value); return true; }, name);
        });
        m_items.push_back(item);
    }
    void setCoverId(std::optional<QByteArray> id) { m_coverId = std::move(id); }
    void reserve(size_t items) { m_items.reserve(items); }

    // The item the manifest holds under an id.
    std::optional<EpubParser::ManifestItem> find(QByteArrayView id) const
    {
        for (auto it = m_items.crbegin(); it != m_items.crend(); ++it) {
            if (it->id.size == id.size() && held(*it) && sameFromTheEnd(bytes(it->id), id))
                return manifestItem(*it);
        }
        return std::nullopt;
    }
    // Every item the manifest holds, in document order (later items of an id included).
    QList<EpubParser::ManifestItem> held() const
    {
        QList<EpubParser::ManifestItem> items;
        items.reserve(qsizetype(m_items.size()));
        for (const Item &item : m_items) {
            if (held(item))
                items.append(manifestItem(item));
        }
        return items;
    }
    PackageFiles files() const
    {
        PackageFiles found;
        bool coverImageProperty = false;
        for (const Item &item : m_items) {
            if (!held(item) || item.properties.size <= 0)
                continue;
            bool nav = false, coverImage = false;
            for (const QByteArray &name : bytes(item.properties).toByteArray().split(' ')) {
                nav = nav || name == "nav";
                coverImage = coverImage || name == "cover-image";
            }
            if (nav)
                found.navHref = manifestItem(item).href;
            if (coverImage) {
                found.coverHref = manifestItem(item).href;
                coverImageProperty = true;
            }
        }
        if (coverImageProperty)
            return found;
        if (m_coverId) {
            if (const auto item = find(*m_coverId)) {
                found.coverHref = item->href;
                return found;
            }
        }
        for (const Item &item : m_items) {
            // Most items are chapters: their media type's first letter already says no.
            const QByteArrayView mediaType = bytes(item.mediaType);
            if (held(item) && !mediaType.isEmpty() && (mediaType.front() | 0x20) == 'i' && lowerStartsWith(mediaType, "image/")
                && lowerContains(bytes(item.id), "cover")) {
                found.coverHref = manifestItem(item).href;
                break;
            }
        }
        return found;
    }

private:
    // A value: the scanned bytes' own at `data`, else m_buffer's from `start`; none when its
    // size is negative. (A package is far below 2 GB: it may inflate to 256 MB at most.)
    struct Span {
        const char *data = nullptr;
        qint32 start = 0, size = -1;
        bool present() const { return size >= 0; }
    };
    struct Item {
        Span id, href, mediaType, properties;
    };

    template<typename Append>
    Span keep(const Append &append, QByteArrayView name)
    {
        const qsizetype start = m_buffer.size();
        if (m_buffer.capacity() - start < 1024)
            m_buffer.reserve(std::max<qsizetype>(4096, 2 * m_buffer.capacity()));
        if (!append(name, m_buffer))
            return {};
        return Span{nullptr, qint32(start), qint32(m_buffer.size() - start)};
    }
    QByteArrayView bytes(Span span) const
    {
        if (span.size <= 0)
            return {};
        return span.data ? QByteArrayView(span.data, span.size) : QByteArrayView(m_buffer).sliced(span.start, span.size);
    }
    // Ids of one length compared from their last byte, where a book's ids mostly differ.
    static bool sameFromTheEnd(QByteArrayView a, QByteArrayView b)
    {
        for (qsizetype i = a.size() - 1; i >= 0; --i) {
            if (a[i] != b[i])
                return false;
        }
        return true;
    }
    static bool held(const Item &item) { return item.id.size > 0 && item.href.size > 0; }
    EpubParser::ManifestItem manifestItem(const Item &item) const
    {
        const QString rawHref = EbookText::fromUtf8(bytes(item.href));
        return {EbookText::fromUtf8(bytes(item.id)),
                EpubParser::normalizePath(EpubParser::percentDecoded(rawHref).value_or(rawHref)),
                EbookText::fromUtf8(bytes(item.mediaType))};
    }

    QByteArray m_buffer;
    std::vector<Item> m_items;
    std::optional<QByteArray> m_coverId;
};

// The items and cover meta of a package's document.
PackageItems packageItems(const PackageElements &elements)
{
    PackageItems items;
    for (const XmlNode &node : elements.items) {
        items.add([&node](QByteArrayView name, QByteArray &to) {
            const std::optional<QString> value = node.attribute(name);
            if (value)
                to.append(value->toUtf8());
            return value.has_value();
        });
    }
    for (const XmlNode &meta : elements.metas) {
        if (meta.attribute(QByteArrayView("name")) == QStringLiteral("cover")) {
            const std::optional<QString> content = meta.attribute(QByteArrayView("content"));
            items.setCoverId(content ? std::optional<QByteArray>(content->toUtf8()) : std::nullopt);
        }
    }
    return items;
}

// The itemref elements anywhere in the spine, in document order.
QList<XmlNode> spineRefs(const XmlDocument &opf, const XmlNode &spine)
{
    QList<XmlNode> refs;
    if (spine.isNull())
        return refs;
    opf.forEachElement(
        [&](const XmlNode &element) {
            if (element.isElementNamed("itemref"))
                refs.append(element);
        },
        spine);
    return refs;
}

QString idref(const XmlNode &itemref)
{
    return itemref.attribute(QByteArrayView("idref")).value_or(QString());
}

const QString kEmptySpine = QStringLiteral("OPF spine 为空");

} // namespace

EpubParser::Package EpubParser::parsePackage(const XmlDocument &opf)
{
    const PackageElements elements = packageElements(opf);
    Package package;
    package.title = nonEmptyText(elements.title);
    package.author = nonEmptyText(elements.creator);
    const PackageItems items = packageItems(elements);
    const QList<ManifestItem> held = items.held();
    package.manifest.reserve(held.size());
    for (const ManifestItem &item : held)
        package.manifest.insert(item.id, item);
    const PackageFiles files = items.files();
    package.navHref = files.navHref;
    package.coverHref = files.coverHref;
    if (!elements.spine.isNull()) {
        package.ncxId = elements.spine.attribute(QByteArrayView("toc"));
        for (const XmlNode &itemref : spineRefs(opf, elements.spine)) {
            if (QString id = idref(itemref); !id.isEmpty())
                package.spine.append(std::move(id));
        }
    }
    if (package.spine.isEmpty())
        throw EbookParseError::corrupted(kEmptySpine);
    return package;
}

EpubParser::Body EpubParser::extractBody(const QString &html)
{
    const qsizetype open = html.indexOf(QStringLiteral("<body"), 0, Qt::CaseInsensitive);
    if (open < 0)
        return {html, 0};
    const qsizetype close = html.indexOf(QLatin1Char('>'), open);
    if (close < 0)
        return {html, 0};
    const qsizetype start = close + 1;
    const qint64 offset = EbookText::utf8Length(QStringView(html).left(start));
    const qsizetype end = html.lastIndexOf(QStringLiteral("</body>"), -1, Qt::CaseInsensitive);
    if (end >= start)
        return {html.mid(start, end - start), offset};
    return {html.mid(start), offset};
}

std::optional<QString> EpubParser::firstElementText(const QString &html, const QString &tag)
{
    const qsizetype open = html.indexOf(QLatin1Char('<') + tag, 0, Qt::CaseInsensitive);
    if (open < 0)
        return std::nullopt;
    const qsizetype close = html.indexOf(QLatin1Char('>'), open);
    if (close < 0)
        return std::nullopt;
    const qsizetype end = html.indexOf(QStringLiteral("</") + tag + QLatin1Char('>'), close + 1, Qt::CaseInsensitive);
    if (end < 0)
        return std::nullopt;
    return stripTags(html.mid(close + 1, end - close - 1)).trimmed();
}

QString EpubParser::stripTags(const QString &html)
{
    QString text;
    text.reserve(html.size());
    bool inTag = false;
    for (const QChar c : html) {
        if (c == u'<')
            inTag = true;
        else if (c == u'>')
            inTag = false;
        else if (!inTag)
            text += c;
    }
    text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    text.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    text.replace(QStringLiteral("&#39;"), QStringLiteral("'"));
    text.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
    return text.trimmed();
}

QString EpubParser::chapterTitle(const QString &html, qint64 number, const QString &path)
{
    for (const char *tag : {"h1", "h2", "h3", "h4", "h5", "h6", "title"}) {
        const auto text = firstElementText(html, QString::fromLatin1(tag));
        if (text && !text->isEmpty())
            return *text;
    }
    const QString fromPath = BookPath::withoutExtension(path);
    if (!fromPath.isEmpty())
        return fromPath;
    return AppLanguageBundle::localized(QStringLiteral("第 %1 章")).arg(number);
}

QHash<QString, qint64> EpubParser::byFileName(const QHash<QString, qint64> &hrefToIndex)
{
    QHash<QString, qint64> names;
    for (auto it = hrefToIndex.constBegin(); it != hrefToIndex.constEnd(); ++it) {
        const QString name = BookPath::lastComponent(it.key());
        const auto found = names.constFind(name);
        if (found == names.constEnd() || it.value() < found.value())
            names.insert(name, it.value());
    }
    return names;
}

qint64 EpubParser::chapterIndex(const std::optional<QString> &href, const QString &baseDirectory, const QString &opfDirectory,
                                const QHash<QString, qint64> &hrefToIndex)
{
    return chapterIndex(href, baseDirectory, opfDirectory, hrefToIndex, byFileName(hrefToIndex));
}

qint64 EpubParser::chapterIndex(const std::optional<QString> &href, const QString &baseDirectory, const QString &opfDirectory,
                                const QHash<QString, qint64> &hrefToIndex, const QHash<QString, qint64> &byFileName)
{
    if (!href || href->isEmpty())
        return -1;
    QString link = *href;
    if (const qsizetype hash = link.indexOf(QLatin1Char('#')); hash >= 0)
        link.truncate(hash);
    if (link.isEmpty())
        return -1;
    link = percentDecoded(link).value_or(link);
    if (hrefToIndex.isEmpty())
        return -1;

    const QString a = resolve(link, baseDirectory);
    if (const auto found = hrefToIndex.constFind(a); found != hrefToIndex.constEnd())
        return found.value();

    const QString prefix = opfDirectory + QLatin1Char('/');
    const QString b = !opfDirectory.isEmpty() && a.startsWith(prefix) ? a.mid(prefix.size()) : a;
    if (const auto found = hrefToIndex.constFind(b); found != hrefToIndex.constEnd())
        return found.value();

    if (const auto found = hrefToIndex.constFind(normalizePath(link)); found != hrefToIndex.constEnd())
        return found.value();

    // Last resort: the same file name in any folder; the earliest chapter wins.
    return byFileName.value(BookPath::lastComponent(a), -1);
}

QList<TocNode> EpubParser::navToc(const QString &text, const QString &baseDirectory, const QString &opfDirectory,
                                  const QHash<QString, qint64> &hrefToIndex)
{
    const std::unique_ptr<XmlDocument> doc = XmlDocument::fromText(text);
    if (!doc)
        return {};
    XmlNode chosen;
    XmlNode fallback;
    for (const XmlNode &nav : doc->nodes(QStringLiteral("//*[local-name()='nav']"))) {
        if (!nav.isElement())
            continue;
        std::optional<QString> type;
        for (const XmlNode::Attribute &attribute : nav.attributes()) {
            if (attribute.localName == u"type") {
                type = attribute.value;
                break;
            }
        }
        if (type == QStringLiteral("toc")) {
            chosen = nav;
            break;
        }
        if (fallback.isNull())
            fallback = nav;
    }
    if (chosen.isNull())
        chosen = fallback;
    if (chosen.isNull())
        return {};
    const XmlNode list = doc->first(QStringLiteral("./*[local-name()='ol']"), chosen);
    if (!list.isElement())
        return {};
    return readNavList(*doc, list, 0, baseDirectory, opfDirectory, hrefToIndex, byFileName(hrefToIndex));
}

QList<TocNode> EpubParser::ncxToc(const QString &text, const QString &baseDirectory, const QString &opfDirectory,
                                  const QHash<QString, qint64> &hrefToIndex)
{
    const std::unique_ptr<XmlDocument> doc = XmlDocument::fromText(text);
    if (!doc)
        return {};
    XmlNode navMap;
    for (const XmlNode &node : doc->nodes(QStringLiteral("//*[local-name()='navMap']"))) {
        if (node.isElement()) {
            navMap = node;
            break;
        }
    }
    if (navMap.isNull())
        return {};
    return readNavPoints(*doc, navMap, 0, baseDirectory, opfDirectory, hrefToIndex, byFileName(hrefToIndex));
}

namespace {

// What the parts of a book left unread need: the mapped file, its archive and what the book's
// reads may still expand to. Shared by the chapters and the resources of every copy of the
// document; the lock serialises their reads.
struct EpubSource {
    explicit EpubSource(const QString &path) : file(path) {}

    std::optional<QByteArray> data(const QString &name)
    {
        const std::lock_guard lock(mutex);
        try {
            return archive->data(name, &*budget);
        } catch (const EbookParseError &) {
            return std::nullopt;
        }
    }
    std::optional<QString> text(const QString &name) { return text(name, &*budget); }
    // A chapter after the first, read from what was set apart for the chapters, if anything was.
    std::optional<QString> chapterText(const QString &name) { return text(name, chapterBudget ? &*chapterBudget : &*budget); }

    const BookFile file;
    std::optional<ZipArchive> archive;
    std::optional<ZipArchive::Budget> budget;
    // What the chapters after the first may take, set apart from `budget` when the book opened.
    std::optional<ZipArchive::Budget> chapterBudget;
    std::mutex mutex;

private:
    std::optional<QString> text(const QString &name, ZipArchive::Budget *from)
    {
        const std::lock_guard lock(mutex);
        try {
            return archive->text(name, from);
        } catch (const EbookParseError &) {
            return std::nullopt;
        }
    }
};

struct SpineChapter {
    QString idref;
    // As the manifest gives it, and from the archive's root.
    QString href;
    QString fullPath;
    // A picture in the spine (a comic's JPEG page, an SVG page) rather than a document.
    bool picture = false;
};

// Which spine items are pages of the book: documents; and, in a book whose spine holds no
// document at all (a comic of JPEG pages, a book of SVG pages, which EPUB 3 allows), its
// pictures. Among documents a picture of the spine is skipped, as are stylesheets and fonts.
bool epubSpineDocument(const QString &mediaType)
{
    return mediaType.contains(u"html", Qt::CaseInsensitive);
}
bool epubSpinePicture(const QString &mediaType)
{
    return mediaType.startsWith(u"image/", Qt::CaseInsensitive);
}

// Pieces of an SVG page's text whose baselines lie closer than this (in the page's units) are on
// one line.
constexpr double kSameBaseline = 0.5;

// The first number of an SVG coordinate attribute ("12.5", "12.5px", "10 20 30").
std::optional<double> svgFirstNumber(const std::optional<QString> &value)
{
    if (!value)
        return std::nullopt;
    static const QRegularExpression number(QStringLiteral(R"(^\s*([-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?))"));
    const QRegularExpressionMatch found = number.match(*value);
    if (!found.hasMatch())
        return std::nullopt;
    bool ok = false;
    const double parsed = found.captured(1).toDouble(&ok);
    return ok && std::isfinite(parsed) ? std::optional(parsed) : std::nullopt;
}

// How far down a transform moves a <text>: the vertical part of its translation, as exporters
// write it ("matrix(1 0 0 1 72 144)", "translate(72 144)").
double svgTranslationDown(const std::optional<QString> &transform)
{
    if (!transform)
        return 0;
    static const QRegularExpression call(QStringLiteral(R"((matrix|translate)\s*\(([^)]*)\))"));
    double down = 0;
    for (QRegularExpressionMatchIterator it = call.globalMatch(*transform); it.hasNext();) {
        const QRegularExpressionMatch found = it.next();
        const QStringList values = found.captured(2).split(QRegularExpression(QStringLiteral(R"([\s,]+)")), Qt::SkipEmptyParts);
        const qsizetype at = found.captured(1) == u"matrix" ? 5 : 1;
        if (at < values.size()) {
            bool ok = false;
            const double value = values[at].toDouble(&ok);
            if (ok && std::isfinite(value))
                down += value;
        }
    }
    return down;
}

// The lines of an SVG page's text. A line is the text of the pieces (<text>, <tspan> and the
// like, in the order they are written) that stand on one baseline: exporters cut a line into
// several pieces to place its letters (a kerned "av" and "ec Thierry", each a <text> of its own),
// and the line is their text run together. A piece that sets its y, or moves by dy, to another
// baseline begins a new line. Blanks as SVG folds them: line breaks dropped, runs of blanks one.
class SvgLines {
public:
    void text(const XmlNode &element)
    {
        m_down = svgTranslationDown(element.attribute(QStringLiteral("transform")));
        m_y = 0;
        walk(element);
    }
    QStringList lines()
    {
        endLine();
        return std::move(m_lines);
    }

private:
    // The element's text at the current position, which it may set (y) or move (dy), and
    // which its pieces leave where they end, as SVG places text.
    void walk(const XmlNode &element)
    {
        m_y = svgFirstNumber(element.attribute(QStringLiteral("y"))).value_or(m_y);
        m_y += svgFirstNumber(element.attribute(QStringLiteral("dy"))).value_or(0);
        for (const XmlNode &child : element.children()) {
            if (child.isText()) {
                piece(child.stringValue(), m_y + m_down);
            } else if (child.isElement()) {
                const QString name = child.localName();
                // A title or description is not drawn.
                if (name == u"tspan" || name == u"textPath" || name == u"a")
                    walk(child);
            }
        }
    }
    void piece(QString text, double y)
    {
        text.remove(QLatin1Char('\n')).remove(QLatin1Char('\r')).replace(QLatin1Char('\t'), QLatin1Char(' '));
        if (text.trimmed().isEmpty()) {
            // Blanks between pieces stay on the line they follow.
            m_line += text;
            return;
        }
        if (m_baseline && std::abs(*m_baseline - y) > kSameBaseline)
            endLine();
        m_baseline = y;
        m_line += text;
    }
    void endLine()
    {
        const QString words = m_line.simplified();
        if (!words.isEmpty())
            m_lines.append(words);
        m_line.clear();
        m_baseline.reset();
    }

    QStringList m_lines;
    QString m_line;
    std::optional<double> m_baseline;
    // The current position's baseline in the <text>'s own units, and how far its transform
    // moves them down.
    double m_y = 0;
    double m_down = 0;
};

// An SVG page that is text alone (no picture in it) as a page of text: one paragraph per line.
// Set in the reader's type, its lines wrap within the page and take the theme's colours, where
// the picture would be cut at its frame when the reader has other fonts than its author, and
// stay in the author's ink on a night page. None when it holds a picture or no text, or does not
// parse.
std::optional<QString> epubSvgTextPage(const QString &svg)
{
    const std::unique_ptr<XmlDocument> doc = XmlDocument::fromText(svg);
    if (!doc || !doc->first(QStringLiteral("//*[local-name()='image']")).isNull())
        return std::nullopt;
    SvgLines lines;
    for (const XmlNode &text : doc->nodes(QStringLiteral("//*[local-name()='text']")))
        lines.text(text);
    const QStringList found = lines.lines();
    if (found.isEmpty())
        return std::nullopt;
    QString page = QStringLiteral("<html><head><title></title></head><body>");
    for (const QString &line : found)
        page += QStringLiteral("<p>") + line.toHtmlEscaped() + QStringLiteral("</p>");
    return page + QStringLiteral("</body></html>");
}

// The page a picture of the spine stands for: the picture alone. An SVG page that shows a
// picture of the book (its <image>) shows that one; an SVG of text alone is a page of its text;
// any other SVG is shown as a picture itself.
QString epubPicturePage(const SpineChapter &item, const std::optional<QString> &svg)
{
    QString source = BookPath::lastComponent(item.fullPath);
    if (svg) {
        if (std::optional<QString> text = epubSvgTextPage(*svg))
            return *std::move(text);
        static const QRegularExpression image(
            QStringLiteral(R"re(<(?:\w+:)?image\b[^>]*?\s(?:xlink:)?href\s*=\s*(?:"([^"]*)"|'([^']*)'))re"),
            QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch found = image.match(*svg);
        if (found.hasMatch()) {
            const QString href = found.captured(1).isEmpty() ? found.captured(2) : found.captured(1);
            if (!href.isEmpty() && !href.startsWith(u"data:", Qt::CaseInsensitive))
                source = href;
        }
    }
    return QStringLiteral("<html><head><title></title></head><body><img src=\"") + source.toHtmlEscaped()
           + QStringLiteral("\" alt=\"\"/></body></html>");
}

// Whether a spine item's page is made from its entry's text: a document, an SVG picture.
bool epubSpineReadsText(const SpineChapter &item)
{
    return !item.picture || item.fullPath.endsWith(u".svg", Qt::CaseInsensitive) || item.fullPath.endsWith(u".svgz", Qt::CaseInsensitive);
}

// The text of a spine item's page: a document's own, a picture's page made for it.
template<typename ReadText>
std::optional<QString> epubSpineText(const SpineChapter &item, ReadText read)
{
    if (!item.picture)
        return read();
    return epubPicturePage(item, epubSpineReadsText(item) ? read() : std::nullopt);
}

// The chapters after the first, found in the package when the book is first counted (or its
// contents made): the package (its document, or its bytes when opening only scanned them) is
// kept until then, and let go once they are found. Shared by every copy of the document; the
// lock serialises the finding.
class PackageRest {
public:
    PackageRest(std::shared_ptr<EpubSource> source, std::shared_ptr<const XmlDocument> opf, QByteArray opfBytes,
                QString opfDirectory, SpineChapter first, qsizetype firstPosition)
        : m_source(std::move(source)), m_opf(std::move(opf)), m_opfBytes(std::move(opfBytes)),
          m_opfDirectory(std::move(opfDirectory)), m_first(std::move(first)), m_firstPosition(firstPosition)
    {
    }

    // Every chapter, the first one first: the readable spine items after it whose entries
    // are there. A package whose rest does not read leaves the first chapter alone.
    const std::vector<SpineChapter> &chapters()
    {
        const std::lock_guard lock(m_mutex);
        if (m_chapters)
            return *m_chapters;
        std::vector<SpineChapter> found{m_first};
        if (!m_opf)
            m_opf = XmlDocument::fromDecodedBytes(m_opfBytes);
        if (m_opf) {
            try {
                const EpubParser::Package package = EpubParser::parsePackage(*m_opf);
                found.reserve(size_t(package.spine.size()));
                for (qsizetype n = m_firstPosition + 1; n < package.spine.size(); ++n) {
                    const auto item = package.manifest.constFind(package.spine[n]);
                    if (item == package.manifest.constEnd()
                        || (!epubSpineDocument(item->mediaType) && !(m_first.picture && epubSpinePicture(item->mediaType))))
                        continue;
                    QString fullPath = EpubParser::resolve(item->href, m_opfDirectory);
                    if (m_source->archive->contains(fullPath))
                        found.push_back({package.spine[n], item->href, std::move(fullPath), !epubSpineDocument(item->mediaType)});
                }
            } catch (const EbookParseError &) {
            }
        }
        m_chapters = std::move(found);
        m_opf.reset();
        m_opfBytes.clear();
        return *m_chapters;
    }

private:
    const std::shared_ptr<EpubSource> m_source;
    std::shared_ptr<const XmlDocument> m_opf;
    QByteArray m_opfBytes;
    const QString m_opfDirectory;
    const SpineChapter m_first;
    // The first chapter's place among the spine's item references that name an item.
    const qsizetype m_firstPosition;
    std::mutex m_mutex;
    std::optional<std::vector<SpineChapter>> m_chapters;
};

// A contents file: its path and, when it was read with the package, its bytes.
struct ContentsFile {
    QString path;
    std::optional<QByteArray> bytes;
};

// What the contents are made from when first counted or read.
struct ContentsSource {
    std::shared_ptr<EpubSource> source;
    std::shared_ptr<PackageRest> rest;
    EbookChapterList chapters;
    QString opfDirectory;
    std::optional<ContentsFile> nav;
    std::optional<ContentsFile> ncx;

    // Every href a chapter goes by, as the manifest gives it, from the archive's root and from
    // the package's folder; a later chapter of the same href wins.
    QHash<QString, qint64> hrefToIndex() const
    {
        const std::vector<SpineChapter> &spine = rest->chapters();
        QHash<QString, qint64> map;
        map.reserve(qsizetype(spine.size()) * 3);
        const QString prefix = opfDirectory + QLatin1Char('/');
        for (qint64 n = 0; n < qint64(spine.size()); ++n) {
            const SpineChapter &item = spine[size_t(n)];
            map.insert(item.href, n);
            map.insert(item.fullPath, n);
            if (!opfDirectory.isEmpty())
                map.insert(item.fullPath.startsWith(prefix) ? item.fullPath.mid(prefix.size()) : item.fullPath, n);
        }
        return map;
    }

    std::optional<QString> text(const ContentsFile &file) const
    {
        if (file.bytes)
            return ZipArchive::decodeText(*file.bytes);
        return source->text(file.path);
    }

    // The navigation document, else the NCX, else one entry per chapter (which reads every
    // chapter for its title).
    QList<TocNode> build() const
    {
        QList<TocNode> toc;
        if (nav) {
            if (const auto text = this->text(*nav))
                toc = EpubParser::navToc(*text, folderOf(nav->path), opfDirectory, hrefToIndex());
        }
        if (toc.isEmpty() && ncx) {
            if (const auto text = this->text(*ncx))
                toc = EpubParser::ncxToc(*text, folderOf(ncx->path), opfDirectory, hrefToIndex());
        }
        if (toc.isEmpty()) {
            for (qsizetype i = 0; i < chapters.size(); ++i)
                toc.append(TocNode(TocNode::makeId(), chapters[i].title, i, 0));
        }
        return toc;
    }
};

EbookChapter readChapter(const SpineChapter &item, qint64 number, const std::optional<QString> &text)
{
    if (!text) {
        // Found when the book was counted, the entry was there: it cannot be read now (damaged, or beyond what
        // the book may expand to). It stays in its place, empty.
        EbookChapter empty(item.idref, EpubParser::chapterTitle(QString(), number, item.fullPath), QString(), true,
                           LocatorScope::spine(item.idref), 0);
        empty.path = item.fullPath;
        return empty;
    }
    const EpubParser::Body body = EpubParser::extractBody(*text);
    // A picture page has no title of its own: one made from its file name would be set above
    // the picture on every page.
    EbookChapter chapter(item.idref, item.picture ? QString() : EpubParser::chapterTitle(*text, number, item.fullPath), body.markup,
                         true, LocatorScope::spine(item.idref), body.offset);
    chapter.path = item.fullPath;
    return chapter;
}

// What opening takes from the package: its texts, its contents files and cover, and the first
// chapter that reads (with its place among the spine's item references).
struct Opening {
    std::optional<QString> title;
    std::optional<QString> author;
    PackageFiles files;
    std::optional<EpubParser::ManifestItem> ncx;
    SpineChapter firstItem;
    EbookChapter first;
    qsizetype position = 0;
    // The spine's page-progression-direction is "rtl".
    bool rightToLeft = false;
};

// The package read whole (its document built): what opening takes from it. Throws as the
// package's parse does.
Opening openWhole(const XmlDocument &opf, const ZipArchive &archive, ZipArchive::Budget *budget, const QString &opfDirectory)
{
    const PackageElements elements = packageElements(opf);
    const PackageItems items = packageItems(elements);
    qsizetype position = -1;
    const auto refs = spineRefs(opf, elements.spine);
    // Documents first; the pictures only when no document reads.
    for (const bool pictures : {false, true}) {
    position = -1;
    for (const XmlNode &itemref : refs) {
        const QString id = idref(itemref);
        if (id.isEmpty())
            continue;
        ++position;
        const std::optional<EpubParser::ManifestItem> item = items.find(id.toUtf8());
        if (!item || !(pictures ? epubSpinePicture(item->mediaType) : epubSpineDocument(item->mediaType)))
            continue;
        const QString fullPath = EpubParser::resolve(item->href, opfDirectory);
        const SpineChapter chapter{id, item->href, fullPath, !epubSpineDocument(item->mediaType)};
        if (chapter.picture && !archive.contains(fullPath))
            continue;
        const auto text = epubSpineText(chapter, [&] { return optionalText(archive, fullPath, budget); });
        if (!text)
            continue;
        const std::optional<QString> ncxId = elements.spine.attribute(QByteArrayView("toc"));
        const std::optional<QString> direction = elements.spine.attribute(QByteArrayView("page-progression-direction"));
        return Opening{nonEmptyText(elements.title), nonEmptyText(elements.creator), items.files(),
                       ncxId ? items.find(ncxId->toUtf8()) : std::nullopt, chapter, readChapter(chapter, 1, text), position,
                       direction && direction->trimmed() == QStringLiteral("rtl")};
    }
    }
    if (position < 0)
        throw EbookParseError::corrupted(kEmptySpine);
    throw EbookParseError::empty();
}

// The package scanned up to the first spine item that names an HTML chapter whose entry is
// there: what opening takes from it, gathered by the rules of packageElements() without the
// document being built.
class OpeningScan : public XmlEvents {
public:
    // The package's size guesses how many items its manifest holds (some hundred bytes each,
    // with their spine's references), so that their list is made once.
    OpeningScan(const ZipArchive &archive, const QString &opfDirectory, qsizetype packageBytes)
        : m_archive(archive), m_opfDirectory(opfDirectory)
    {
        m_items.reserve(size_t(packageBytes / 100));
    }

    bool start(QByteArrayView name, const Attributes &attributes) override
    {
        const Kind parent = m_open.empty() ? Kind::other : m_open.back();
        Kind kind = Kind::other;
        if (isName(name, "metadata")) {
            kind = Kind::metadata;
            ++m_metadata;
        } else if (isName(name, "manifest")) {
            kind = Kind::manifest;
        } else if (isName(name, "item") && parent == Kind::manifest) {
            m_items.add(attributes);
        } else if (isName(name, "meta") && parent == Kind::metadata) {
            if (attributes.value("name").value_or(QByteArray()) == "cover")
                m_items.setCoverId(attributes.value("content"));
        } else if (isName(name, "title") && m_metadata > 0 && !m_title) {
            m_title.emplace();
            m_titleDepth = m_open.size() + 1;
        } else if (isName(name, "creator") && m_metadata > 0 && !m_creator) {
            m_creator.emplace();
            m_creatorDepth = m_open.size() + 1;
        } else if (isName(name, "spine") && !m_spineSeen) {
            m_spineSeen = true;
            m_spineDepth = m_open.size() + 1;
            m_ncxId = attributes.value("toc");
            m_rightToLeft = attributes.value("page-progression-direction").value_or(QByteArray()).trimmed() == "rtl";
        } else if (isName(name, "itemref") && m_spineDepth > 0) {
            if (!spineItem(attributes.value("idref").value_or(QByteArray())))
                return false;
        }
        m_open.push_back(kind);
        return true;
    }

    void end() override
    {
        const size_t depth = m_open.size();
        if (m_open.back() == Kind::metadata)
            --m_metadata;
        if (depth == m_titleDepth)
            m_titleDepth = 0;
        if (depth == m_creatorDepth)
            m_creatorDepth = 0;
        if (depth == m_spineDepth)
            m_spineDepth = 0;
        m_open.pop_back();
    }

    void text(QByteArrayView utf8) override
    {
        if (m_titleDepth)
            m_title->append(utf8);
        if (m_creatorDepth)
            m_creator->append(utf8);
    }

    // After a scan that stopped at a chapter: that chapter.
    const SpineChapter &chapter() const { return *m_chapter; }
    // What opening takes, the chapter read from `text`.
    Opening opening(const std::optional<QString> &text) const
    {
        const auto nonEmpty = [](const std::optional<QByteArray> &bytes) -> std::optional<QString> {
            if (!bytes)
                return std::nullopt;
            const QString trimmed = EbookText::fromUtf8(*bytes).trimmed();
            return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
        };
        return Opening{nonEmpty(m_title), nonEmpty(m_creator), m_items.files(), m_ncxId ? m_items.find(*m_ncxId) : std::nullopt,
                       *m_chapter, readChapter(*m_chapter, 1, text), m_position, m_rightToLeft};
    }

private:
    enum class Kind : unsigned char { other, metadata, manifest };

    // An item reference of the spine: false once it names a chapter whose entry is there.
    bool spineItem(const QByteArray &id)
    {
        if (id.isEmpty())
            return true;
        ++m_position;
        const std::optional<EpubParser::ManifestItem> item = m_items.find(id);
        if (!item || !epubSpineDocument(item->mediaType))
            return true;
        QString fullPath = EpubParser::resolve(item->href, m_opfDirectory);
        if (!m_archive.contains(fullPath))
            return true;
        m_chapter = SpineChapter{item->id, item->href, std::move(fullPath)};
        return false;
    }

    const ZipArchive &m_archive;
    const QString m_opfDirectory;
    std::vector<Kind> m_open;
    int m_metadata = 0;
    PackageItems m_items;
    std::optional<QByteArray> m_title, m_creator;
    size_t m_titleDepth = 0, m_creatorDepth = 0, m_spineDepth = 0;
    bool m_spineSeen = false;
    std::optional<QByteArray> m_ncxId;
    bool m_rightToLeft = false;
    qsizetype m_position = -1;
    std::optional<SpineChapter> m_chapter;
};

// The most times a book reads one entry: a chapter once, a picture under its full name and under
// its bare one.
constexpr qint64 kReadsPerEntry = 2;

// The chapters after the first are read when first shown, each once, and no read inflates more
// than its entry states it holds. An archive whose every entry, read as often as a book reads
// one, fits what the book may still expand to leaves nothing to settle. Otherwise the spine is
// looked through: chapters that together would take the book past its budget fail it now, as too
// large as one chapter past it fails it (rather than leave them blank when shown), and what
// they may take is set apart for them, so that the pictures and contents read in between never
// leave a chapter without room.
void settleChapterReads(EpubSource &source, PackageRest &rest)
{
    const ZipArchive &archive = *source.archive;
    ZipArchive::Budget &budget = *source.budget;
    if (archive.mostInflatedInAll() <= budget.remaining() / kReadsPerEntry)
        return;
    qint64 chapters = 0;
    const std::vector<SpineChapter> &spine = rest.chapters();
    for (size_t n = 1; n < spine.size(); ++n) {
        if (!epubSpineReadsText(spine[n]))
            continue;
        const qint64 most = archive.mostInflated(spine[n].fullPath);
        // Refused as damaged whatever the budget (a chapter passed over), unless it is past the
        // budget on its own.
        if (most > ZipArchive::kMaxEntryBytes && most <= budget.remaining())
            continue;
        chapters = platform::saturatingAdd(chapters, most);
    }
    if (!budget.take(chapters))
        throw EbookParseError::tooLarge(ZipArchive::kTooLargeText);
    source.chapterBudget.emplace(chapters);
}

EbookChapter placeholder(const QString &idref)
{
    return EbookChapter(idref, QString(), QString(), true, LocatorScope::spine(idref), 0);
}

} // namespace

EbookDocument EpubParser::parse(const QString &path, const QString &fileName) const
{
    // Opening reads the container, the package up to the first chapter that can be read, that
    // chapter, the contents file and the cover. The package's other chapters are found when the
    // book is first counted or its contents made, and read (as are the images) when first asked for,
    // from the file mapped for as long as any part of the document needs it.
    const auto source = std::make_shared<EpubSource>(path);
    if (!source->file.isOpen())
        throw EbookParseError::corrupted(QStringLiteral("无法读取 EPUB 文件：") + source->file.errorString());
    source->budget.emplace(m_expansionBudget.value_or(expansionBudget(source->file.bytes().size())));
    source->archive.emplace(source->file.bytes());
    const ZipArchive &archive = *source->archive;
    ZipArchive::Budget *budget = &*source->budget;
    const QString rootfile = rootfilePath(archive, budget);
    const QString opfDirectory = folderOf(rootfile);
    // The package is scanned up to its first chapter; one that the scan cannot settle (no
    // chapter there that reads, a DTD, damage) is read whole, which also gives its errors.
    const QByteArray opfBytes = archive.data(rootfile, budget);
    std::optional<Opening> opened;
    std::shared_ptr<const XmlDocument> opf;
    // The scan's items are views of these bytes, which outlive it.
    OpeningScan scan(archive, opfDirectory, opfBytes.size());
    if (XmlDocument::scanDecodedBytes(opfBytes, scan) == XmlDocument::Scan::stopped) {
        if (const auto text = epubSpineText(scan.chapter(), [&] { return optionalText(archive, scan.chapter().fullPath, budget); }))
            opened = scan.opening(text);
    }
    if (!opened) {
        opf = XmlDocument::fromDecodedBytes(opfBytes);
        if (!opf)
            throw EbookParseError::corrupted(QStringLiteral("OPF 不是合法 XML：") + rootfile);
        opened = openWhole(*opf, archive, budget, opfDirectory);
    }
    const SpineChapter firstItem = opened->firstItem;
    const auto rest = std::make_shared<PackageRest>(source, opf, opf ? QByteArray() : opfBytes, opfDirectory, firstItem,
                                                    opened->position);
    EbookChapterList chapters = EbookChapterList::deferred(
        {placeholder(firstItem.idref)},
        [source, rest, first = opened->first](qsizetype index) {
            if (index == 0)
                return first;
            const SpineChapter &item = rest->chapters()[size_t(index)];
            return readChapter(item, index + 1, epubSpineText(item, [&] { return source->chapterText(item.fullPath); }));
        },
        [rest] {
            QList<EbookChapter> more;
            const std::vector<SpineChapter> &spine = rest->chapters();
            more.reserve(qsizetype(spine.size()) - 1);
            for (size_t n = 1; n < spine.size(); ++n)
                more.append(placeholder(spine[n].idref));
            return more;
        });
    chapters.first();
    settleChapterReads(*source, *rest);

    // The contents file is read when the contents are first counted or read. One that would
    // take the book past what it may expand to fails the book now, as the package does: one
    // whose declared size does not fit what is left, or that declares none, is read now. The
    // NCX likewise when there is no navigation document to read.
    const auto contentsFile = [&](const QString &path) -> std::optional<ContentsFile> {
        if (archive.fitsBudget(path, *budget))
            return ContentsFile{path, std::nullopt};
        if (auto bytes = optionalData(archive, path, budget))
            return ContentsFile{path, std::move(bytes)};
        return std::nullopt;
    };
    ContentsSource contents{source, rest, chapters, opfDirectory, std::nullopt, std::nullopt};
    if (opened->files.navHref)
        contents.nav = contentsFile(resolve(*opened->files.navHref, opfDirectory));
    if (opened->ncx) {
        const QString ncxPath = resolve(opened->ncx->href, opfDirectory);
        contents.ncx = contents.nav ? ContentsFile{ncxPath, std::nullopt} : contentsFile(ncxPath).value_or(ContentsFile{ncxPath, std::nullopt});
    }
    EbookTocList toc = EbookTocList::deferred([contents = std::move(contents)] { return contents.build(); });

    std::optional<QByteArray> cover;
    if (opened->files.coverHref)
        cover = optionalData(archive, resolve(*opened->files.coverHref, opfDirectory), budget);

    QString title = opened->title.value_or(QString());
    if (title.isEmpty())
        title = BookPath::withoutExtension(fileName);
    if (title.isEmpty())
        title = BookPath::withoutExtension(QFileInfo(path).fileName());

    // Each image is kept under its full key and, for the first image of that file name that
    // reads, its bare name; a full key beats a bare one of the same text. The keys are made
    // when the resources are first looked into.
    EbookResourceMap resources;
    resources.setLoader([source](const QString &entry) -> std::optional<QByteArray> {
        std::optional<QByteArray> bytes = source->data(entry);
        if (bytes && bytes->isEmpty())
            return std::nullopt;
        return bytes;
    });
    resources.deferKeys([source] {
        QHash<QString, std::pair<QStringList, QStringList>> images;
        for (const QString &name : source->archive->entryNames()) {
            if (!isResourceExtension(BookPath::extension(name).toLower()))
                continue;
            images[EbookDocument::normalizedResourcePath(name)].first.append(name);
            images[BookPath::lastComponent(name).toLower()].second.append(name);
        }
        QList<EbookResourceMap::DeferredKey> keys;
        keys.reserve(images.size());
        for (auto it = images.begin(); it != images.end(); ++it)
            keys.append({it.key(), std::move(it->first), std::move(it->second)});
        return keys;
    });

    EbookDocument document;
    document.metadata = EbookMetadata(title, opened->author, cover, EbookFormat::epub);
    document.chapters = std::move(chapters);
    document.toc = std::move(toc);
    document.resources = std::move(resources);
    document.rightToLeft = opened->rightToLeft;
    return document;
}

} // namespace czk
