/*
 * Turns a FictionBook file, plain or zipped, into chapters of simple HTML with contents, metadata,
 * a cover and pictures. The bytes are unpacked, read as XML under several encodings in turn and
 * checked for the root element. The main body is then walked depth first: a section becomes one
 * chapter and one contents node, so both lists are built in the same pass and the nodes refer to
 * chapters by index. Block and inline renderers call each other recursively to make the markup.
 * Source offsets are computed last, because they depend on the finished markup of the earlier
 * chapters.
 */
#include "CoreZarnKit/ebook/Fb2Parser.h"

#include "CoreZarnKit/ebook/BookPath.h"
#include "CoreZarnKit/ebook/EbookParseError.h"
#include "CoreZarnKit/ebook/ZipArchive.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/support/EbookText.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <memory>

namespace czk {

namespace {

// Doubles as the mark of a missing title: bookTitle returns it, parse then tries the file name,
// and sectionTitle refuses it as a chapter name.
const QString kUntitled = QStringLiteral("未命名");

QString escapeText(QString text)
{
    // The ampersand has to go first, or it would escape the entities made by the next two lines.
    // With this order "a<b" ends as "a&lt;b"; with the ampersand last it would end as
    // "a&amp;lt;b".
    text.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    text.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    text.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    return text;
}

QList<XmlNode> childElements(const XmlNode &node)
{
    QList<XmlNode> result;
    for (const XmlNode &child : node.children()) {
        if (child.isElement())
            result.append(child);
    }
    return result;
}

QString bookTitle(const XmlDocument &doc)
{
    // Matching on local-name() finds the elements whatever namespace or prefix the file declares,
    // or none at all. The same pattern is used in the other queries here.
    const XmlNode node = doc.first(QStringLiteral("//*[local-name()='description']/*[local-name()='title-info']/*[local-name()='book-title']"));
    const QString title = node.isNull() ? QString() : node.stringValue().trimmed();
    return title.isEmpty() ? kUntitled : title;
}

// Reads the first author of title-info. The name parts are joined in the fixed order of the list
// below, not in file order, with blank ones left out so that no double spaces appear. The nickname
// counts when all three are blank.
std::optional<QString> authorName(const XmlDocument &doc)
{
    const XmlNode author = doc.first(QStringLiteral("//*[local-name()='description']/*[local-name()='title-info']/*[local-name()='author']"));
    if (!author.isElement())
        return std::nullopt;
    QStringList parts;
    for (const char *part : {"first-name", "middle-name", "last-name"}) {
        const QList<XmlNode> found = author.childElements(QString::fromLatin1(part));
        if (!found.isEmpty()) {
            const QString value = found.first().stringValue().trimmed();
            if (!value.isEmpty())
                parts.append(value);
        }
    }
    const QString joined = parts.join(QLatin1Char(' ')).trimmed();
    if (!joined.isEmpty())
        return joined;
    const QList<XmlNode> nickname = author.childElements(QStringLiteral("nickname"));
    if (!nickname.isEmpty()) {
        const QString value = nickname.first().stringValue().trimmed();
        if (!value.isEmpty())
            return value;
    }
    return std::nullopt;
}

std::optional<QString> hrefAttribute(const XmlNode &element)
{
    const QList<XmlNode::Attribute> attributes = element.attributes();
    for (const XmlNode::Attribute &attribute : attributes) {
        // Compares the local name, so the attribute is found under whatever prefix the file binds
        // to the link namespace. Empty values are passed over in favour of a later href.
        if (attribute.localName == u"href" && !attribute.value.isEmpty())
            return attribute.value;
    }
    return element.attribute(QStringLiteral("href"));
}

// Base64 that ignores every character outside its alphabet; none when nothing decodes.
std::optional<QByteArray> decodeBase64(const QString &text)
{
    QByteArray clean;
    clean.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Line breaks and indentation inside the data are dropped here because the decoding below
        // is strict and stops at characters outside the alphabet. The padding sign is kept.
        if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '+' || u == '/' || u == '=')
            clean.append(char(u));
    }
    const auto result = QByteArray::fromBase64Encoding(clean, QByteArray::AbortOnBase64DecodingErrors);
    if (!result || result.decoded.isEmpty())
        return std::nullopt;
    return result.decoded;
}

// Follows the first coverpage image to a binary with the same id. When several binaries share the
// id, one that does not decode is passed over and the next is tried. A missing link or no usable
// binary gives no cover, which is not an error.
std::optional<QByteArray> coverImage(const XmlDocument &doc)
{
    XmlNode image;
    for (const XmlNode &node : doc.nodes(QStringLiteral(
             "//*[local-name()='description']/*[local-name()='title-info']/*[local-name()='coverpage']/*[local-name()='image']"))) {
        if (node.isElement()) {
            image = node;
            break;
        }
    }
    if (image.isNull())
        return std::nullopt;
    std::optional<QString> link = hrefAttribute(image);
    if (!link)
        return std::nullopt;
    // The cover's link is accepted with or without the hash: "#c.jpg" and "c.jpg" both lead to the
    // id "c.jpg". Pictures of the text go through linkedBinary, which insists on the hash.
    if (link->startsWith(QLatin1Char('#')))
        link->remove(0, 1);
    if (link->isEmpty())
        return std::nullopt;
    for (const XmlNode &binary : doc.nodes(QStringLiteral("//*[local-name()='binary']"))) {
        if (!binary.isElement() || binary.attribute(QStringLiteral("id")) != *link)
            continue;
        if (auto decoded = decodeBase64(binary.stringValue().trimmed()))
            return decoded;
    }
    return std::nullopt;
}

// pictureTag writes exactly these two strings and pictureTagBytes searches for them, so the tag's
// form may change only here. An id "a.png" makes a tag of 10 + 5 + 3 = 18 bytes.
constexpr QStringView kPictureTagStart = u"<img src=\"";
constexpr QStringView kPictureTagEnd = u"\"/>";

// The id of the <binary> a picture of the text shows: its local link ("#id"); none for a link
// outside the book.
std::optional<QString> linkedBinary(const XmlNode &image)
{
    const std::optional<QString> link = hrefAttribute(image);
    if (!link || !link->startsWith(QLatin1Char('#')) || link->size() == 1)
        return std::nullopt;
    return link->mid(1);
}

// A picture of the text: the <binary> it links to, shown where the image stands as the other
// formats' pictures are (the binaries go into the book's resources under their ids); a link
// outside the book shows nothing. The tag takes no bytes of the positions (pictureTagBytes): a
// position names the same text as in a reader that shows no pictures.
QString pictureTag(const XmlNode &image)
{
    const std::optional<QString> id = linkedBinary(image);
    if (!id)
        return {};
    // Escaping the id also turns its quotation marks into entities, so the first closing string
    // pictureTagBytes finds after a start is the real end of the tag.
    return kPictureTagStart.toString() + id->toHtmlEscaped() + kPictureTagEnd.toString();
}

// The UTF-8 bytes of the picture tags of a rendered body: every "<img" in it is one of
// pictureTag's, the book's own text being escaped.
qint64 pictureTagBytes(const QString &body)
{
    qint64 bytes = 0;
    for (qsizetype at = body.indexOf(kPictureTagStart); at >= 0; at = body.indexOf(kPictureTagStart, at)) {
        const qsizetype end = body.indexOf(kPictureTagEnd, at + kPictureTagStart.size());
        if (end < 0)
            break;
        const qsizetype after = end + kPictureTagEnd.size();
        // Positions in the string count UTF-16 units while source offsets count UTF-8 bytes, so an
        // id with non-ASCII letters has to be measured, not subtracted.
        bytes += EbookText::utf8Length(QStringView(body).mid(at, after - at));
        at = after;
    }
    return bytes;
}

// The pictures the text shows: each binary an image of the main body links to, the first of an
// id that decodes, under its id.
EbookResourceMap pictures(const XmlDocument &doc, const XmlNode &body)
{
    // Ids still waiting for a picture. An id leaves the set once a binary has decoded, so later
    // binaries with that id are ignored, while a failed one leaves the way open for the next.
    QSet<QString> linked;
    // The leading dot keeps the search under the given body, so images of other bodies and of the
    // coverpage do not add entries. The binaries below are searched in the whole document, since
    // they stand outside the body.
    for (const XmlNode &image : doc.nodes(QStringLiteral(".//*[local-name()='image']"), body)) {
        if (const std::optional<QString> id = linkedBinary(image))
            linked.insert(*id);
    }
    EbookResourceMap resources;
    if (linked.isEmpty())
        return resources;
    for (const XmlNode &binary : doc.nodes(QStringLiteral("//*[local-name()='binary']"))) {
        const std::optional<QString> id = binary.isElement() ? binary.attribute(QStringLiteral("id")) : std::nullopt;
        if (!id || !linked.contains(*id))
            continue;
        if (auto decoded = decodeBase64(binary.stringValue().trimmed())) {
            resources.insert(EbookDocument::normalizedResourcePath(*id), *decoded);
            linked.remove(*id);
        }
    }
    return resources;
}

// Picks the first body that is not named "notes"; one with another name, an empty name or none
// qualifies. If all are notes, the first body is used, so such a file still opens. A null node
// means there is no body, and parse turns that into an error.
XmlNode mainBody(const XmlDocument &doc)
{
    const QList<XmlNode> bodies = doc.nodes(QStringLiteral("//*[local-name()='FictionBook']/*[local-name()='body']"));
    for (const XmlNode &body : bodies) {
        if (!body.isElement())
            continue;
        const auto name = body.attribute(QStringLiteral("name"));
        if (!name || name->isEmpty() || *name != u"notes")
            return body;
    }
    if (!bodies.isEmpty() && bodies.first().isElement())
        return bodies.first();
    return {};
}

// Names a chapter from the first source that gives text: the title's paragraphs joined by spaces
// ("Part One" and "Dawn" give "Part One Dawn"), the title's whole text, the book's title for the
// opening chapter, and last a numbered name. The number counts chapters of every depth, so an
// untitled section that is third in reading order gets 3 even when nested.
QString sectionTitle(const XmlNode &section, qint64 chapterNumber, const QString &title, qint64 level)
{
    const QList<XmlNode> titles = section.childElements(QStringLiteral("title"));
    if (!titles.isEmpty()) {
        QStringList paragraphs;
        for (const XmlNode &p : titles.first().childElements(QStringLiteral("p"))) {
            const QString text = p.stringValue().trimmed();
            if (!text.isEmpty())
                paragraphs.append(text);
        }
        const QString joined = paragraphs.join(QLatin1Char(' ')).trimmed();
        if (!joined.isEmpty())
            return joined;
        const QString whole = titles.first().stringValue().trimmed();
        if (!whole.isEmpty())
            return whole;
    }
    if (chapterNumber == 1 && level == 0 && !title.isEmpty() && title != kUntitled)
        return title;
    return AppLanguageBundle::localized(QStringLiteral("第 %1 节")).arg(chapterNumber);
}

QString renderSectionBody(const XmlNode &section)
{
    QString html;
    for (const XmlNode &child : childElements(section)) {
        const QString name = child.localName();
        // Nested sections become chapters of their own in buildSection, and rendering them here
        // would show their text twice. The title already serves as the chapter's name.
        if (name != u"section" && name != u"title")
            html += Fb2Parser::renderBlock(child);
    }
    return html;
}

// Used when the body has no section of its own. The title and epigraph of the body stay out of the
// text.
QString renderBodyWithoutSections(const XmlNode &body)
{
    QString html;
    for (const XmlNode &child : childElements(body)) {
        const QString name = child.localName();
        if (name != u"title" && name != u"epigraph")
            html += Fb2Parser::renderBlock(child);
    }
    return html;
}

// Adds the section's chapter, then those of its subsections, and returns the contents node holding
// them. Chapters therefore stand in reading order: section A with a child B, followed by C, gives
// indexes 0, 1 and 2, with B at level 1 under A.
TocNode buildSection(const XmlNode &section, qint64 level, QList<EbookChapter> &chapters, const QString &title)
{
    // Taken before anything is appended, so it is the position the new chapter will get. It must
    // not be read from the size again later, because the recursion below lengthens the list.
    const qint64 index = chapters.size();
    const QString name = sectionTitle(section, index + 1, title, level);
    chapters.append(EbookChapter(QStringLiteral("fb2-%1").arg(index), name, QString(), true, LocatorScope::whole(), 0));
    chapters[index].body = renderSectionBody(section);
    QList<TocNode> children;
    for (const XmlNode &child : section.childElements(QStringLiteral("section")))
        children.append(buildSection(child, level + 1, chapters, title));
    return TocNode(TocNode::makeId(), name, index, level, children);
}

// Places the chapters end to end in UTF-8 bytes, leaving out the picture tags. If the first body
// has 100 bytes, 18 of them a picture tag, and the second has 50, the offsets are 0 and 82, and a
// third chapter would start at 132. The bodies must be final before this runs.
void assignSourceOffsets(QList<EbookChapter> &chapters)
{
    qint64 offset = 0;
    for (EbookChapter &chapter : chapters) {
        chapter.scope = LocatorScope::whole();
        chapter.sourceBaseOffset = offset;
        chapter.pictureTagBytes = pictureTagBytes(chapter.body);
        offset += EbookText::utf8Length(chapter.body) - chapter.pictureTagBytes;
    }
}

} // namespace

// Returns the bytes of the first entry ending in .fb2, in any letter case, or the input unchanged
// when it is not an archive. An archive that opens but has no such entry is an error.
QByteArray Fb2Parser::unpackFBZ(const QByteArray &bytes, const QString &pathExtension)
{
    // The signature is checked as well as the extension, so a zipped book named .fb2 is unpacked
    // too.
    const bool zipped = pathExtension.toLower() == u"fbz" || (bytes.size() >= 4 && bytes.startsWith("PK"));
    if (!zipped)
        return bytes;
    std::optional<ZipArchive> archive;
    try {
        archive.emplace(bytes);
    } catch (const EbookParseError &) {
        // A file that cannot be opened as an archive goes on to the XML reading, so plain XML
        // named .fbz still opens.
        return bytes;
    }
    for (const QString &name : archive->entryNames()) {
        if (name.toLower().endsWith(QStringLiteral(".fb2"))) {
            // The allowance for unpacked data is worked out from the size of the archive itself.
            ZipArchive::Budget budget(expansionBudget(bytes.size()));
            return archive->data(name, &budget);
        }
    }
    throw EbookParseError::corrupted(QStringLiteral("FBZ 包内未找到 .fb2 文件"));
}

// Renders one block element. Names without a case of their own, such as poem or cite, go to
// renderBlockContainer, which calls back here for their blocks; a poem is thus unfolded through
// its stanzas down to the verse lines, each a paragraph.
QString Fb2Parser::renderBlock(const XmlNode &element)
{
    const QString name = element.localName();
    if (name == u"p" || name == u"v")
        return QStringLiteral("<p>") + renderInline(element) + QStringLiteral("</p>");
    if (name == u"subtitle" || name == u"title")
        return QStringLiteral("<h3>") + renderInline(element) + QStringLiteral("</h3>");
    if (name == u"empty-line")
        return QStringLiteral("<br/>");
    if (name == u"image")
        return pictureTag(element);
    // Sections are chapters, made by buildSection, and give no markup inside another block.
    if (name == u"section")
        return {};
    return renderBlockContainer(element);
}

// With at least one block child, the element's markup is that of its block children, and loose
// text between them is not rendered. Without one, the whole content becomes a single paragraph: a
// text-author element is listed as a block by its parent, then ends up here as a paragraph of its
// own.
QString Fb2Parser::renderBlockContainer(const XmlNode &element)
{
    static const QStringList kBlockNames = {
        QStringLiteral("p"), QStringLiteral("v"), QStringLiteral("stanza"), QStringLiteral("poem"), QStringLiteral("cite"),
        QStringLiteral("subtitle"), QStringLiteral("empty-line"), QStringLiteral("title"), QStringLiteral("text-author"),
        QStringLiteral("epigraph"), QStringLiteral("annotation"),
    };
    QString html;
    bool anyBlock = false;
    for (const XmlNode &child : childElements(element)) {
        if (kBlockNames.contains(child.localName())) {
            anyBlock = true;
            html += renderBlock(child);
        }
    }
    if (anyBlock)
        return html;
    const QString inlineContent = renderInline(element);
    // Whitespace alone must not leave an empty paragraph in the chapter.
    if (inlineContent.trimmed().isEmpty())
        return {};
    return QStringLiteral("<p>") + inlineContent + QStringLiteral("</p>");
}

// Renders text and inline elements recursively, so nested styles stay nested. Elements with no
// HTML counterpart here lose their tag but keep their content, as the text of a link does. Nodes
// that are neither text nor elements are skipped.
QString Fb2Parser::renderInline(const XmlNode &element)
{
    QString html;
    for (const XmlNode &child : element.children()) {
        if (child.isText()) {
            // Since the book's text is escaped here, it cannot form tags, and pictureTagBytes
            // relies on that when it counts.
            html += escapeText(child.stringValue());
            continue;
        }
        if (!child.isElement())
            continue;
        const QString name = child.localName();
        auto wrap = [&](const char *tag) {
            return QStringLiteral("<%1>").arg(QLatin1String(tag)) + renderInline(child) + QStringLiteral("</%1>").arg(QLatin1String(tag));
        };
        if (name == u"emphasis")
            html += wrap("em");
        else if (name == u"strong")
            html += wrap("strong");
        else if (name == u"strikethrough")
            html += wrap("s");
        else if (name == u"sub")
            html += wrap("sub");
        else if (name == u"sup")
            html += wrap("sup");
        else if (name == u"code")
            html += wrap("code");
        else if (name == u"image")
            html += pictureTag(child);
        else
            html += renderInline(child);
    }
    return html;
}

EbookDocument Fb2Parser::parse(const QString &path, const QString &fileName) const
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EbookParseError::corrupted(QStringLiteral("无法读取 FB2 文件：") + file.errorString());
    const QByteArray bytes = file.readAll();
    // readAll gives back what it could read and does not report a failure, so a broken read shows
    // up only in the file's error state.
    if (file.error() != QFileDevice::NoError)
        throw EbookParseError::corrupted(QStringLiteral("无法读取 FB2 文件：") + file.errorString());

    const QByteArray xml = unpackFBZ(bytes, QFileInfo(path).suffix());
    // First the parser gets the raw bytes. If that fails, the bytes are decoded as UTF-8 and,
    // after that, as windows-1251. The order matters: a single-byte encoding accepts almost any
    // input, so trying it before UTF-8 would turn each two-byte Cyrillic letter into two wrong
    // characters.
    std::unique_ptr<XmlDocument> doc = XmlDocument::fromBytes(xml);
    if (!doc) {
        if (auto utf8 = EbookText::decodeUtf8(xml))
            doc = XmlDocument::fromText(*utf8);
    }
    if (!doc) {
        if (auto cyrillic = EbookText::decode(xml, "windows-1251"))
            doc = XmlDocument::fromText(*cyrillic);
    }
    // Asked straight after the failed attempts, as it tells about the latest read, and before the
    // general error, which would hide the more exact reason.
    if (!doc && XmlDocument::lastReadWasTooDeep())
        throw EbookParseError::corrupted(EbookParseError::kTooDeeplyNestedText);
    if (!doc)
        throw EbookParseError::corrupted(QStringLiteral("FB2 XML 无法解码或不是合法 XML"));
    // Well-formed XML of another kind gets this far, so the root element decides whether it is a
    // book.
    if (doc->nodes(QStringLiteral("/*[local-name()='FictionBook']")).isEmpty())
        throw EbookParseError::corrupted(QStringLiteral("不是合法的 FictionBook 文档（缺 FictionBook 根）"));

    QString title = bookTitle(*doc);
    if (title == kUntitled) {
        const QString fromName = BookPath::withoutExtension(fileName);
        if (!fromName.isEmpty())
            title = fromName;
    }
    const std::optional<QString> author = authorName(*doc);
    const std::optional<QByteArray> cover = coverImage(*doc);
    const XmlNode body = mainBody(*doc);
    if (body.isNull())
        throw EbookParseError::corrupted(QStringLiteral("FB2 缺少正文 <body>"));

    QList<EbookChapter> chapters;
    QList<TocNode> toc;
    // Takes the direct child sections; buildSection reaches the deeper ones itself and appends to
    // the shared chapter list.
    for (const XmlNode &section : body.childElements(QStringLiteral("section")))
        toc.append(buildSection(section, 0, chapters, title));
    // A body without sections becomes one chapter named after the book, with one contents entry
    // pointing at index 0. If it renders to nothing but whitespace, the book counts as empty.
    if (chapters.isEmpty()) {
        const QString html = renderBodyWithoutSections(body);
        if (html.trimmed().isEmpty())
            throw EbookParseError::empty();
        chapters.append(EbookChapter(QStringLiteral("fb2-0"), title, html, true, LocatorScope::whole(), 0));
        toc.append(TocNode(TocNode::makeId(), title, 0, 0));
    }
    // Has to come after both ways of filling the list and before the list is moved into the
    // document.
    assignSourceOffsets(chapters);

    EbookDocument document;
    document.metadata = EbookMetadata(title, author, cover, EbookFormat::fb2);
    document.chapters = std::move(chapters);
    document.toc = std::move(toc);
    // Given the same body the chapters were rendered from, so the resources match the picture tags
    // in their markup.
    document.resources = pictures(*doc, body);
    return document;
}

} // namespace czk
