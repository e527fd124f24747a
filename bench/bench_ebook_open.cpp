// Opening an EPUB to the display text of its first chapter (the chapters are counted after the
// measured opens), beside an in-process reference doing the least of that job: zlib and
// libxml2 reading the container, the package and the first chapter of the same book (central
// directory walked by hand, the file mapped as the parser maps it). Books: 20 MB with 120
// chapters and 66 images, and books of 10 and of 1,000 chapters (opening should not grow with
// the chapters). The command line's `unzip -p` plus `xmllint` follows as a second reference
// (its start-up is most of what it measures). Run: build with -DQUORVEL_BUILD_BENCH=ON, then
// bench/bench_ebook_open (needs Debian's unzip and libxml2-utils for the command-line line).
#include "CoreZarnKit/ebook/EpubParser.h"
#include "CoreZarnKit/ebook/HTMLTextExtractor.h"
#include "ZipBuilder.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QRandomGenerator>
#include <QString>

#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// 300 KiB for each image: the 66 images of the large book come to 66 × 307,200 = 20,275,200 bytes,
// so they make up nearly all of its 20 MB. The value must stay a multiple of 4, because the images
// are filled in 32-bit words.
constexpr int kImageBytes = 300 * 1024;

// Builds one chapter as UTF-8 XHTML of 120 paragraphs. Each paragraph holds an inline tag and an
// entity, so a reader has to join text across elements and decode, not just copy. The numbers make
// every chapter's text different.
QByteArray chapter(int n)
{
    QByteArray body;
    for (int p = 0; p < 120; ++p) {
        body += "<p>第" + QByteArray::number(n) + "章第" + QByteArray::number(p)
            + "段。这是一段用来测量的中文文字，夹着 <em>some English words</em> &amp; 标点符号，读起来像一本真正的小说。</p>\n";
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>Chapter "
        + QByteArray::number(n) + "</title></head>\n<body><h1>第" + QByteArray::number(n) + "章</h1>\n" + body + "</body></html>\n";
}

// A book with the given chapters and images, made once per run in the temporary folder.
QString makeBook(int chapters, int images)
{
    const QString file = QDir::temp().filePath(QStringLiteral("quorvel-bench-%1c-%2i.epub").arg(chapters).arg(images));
    std::vector<ebooktest::ZipEntryLayout> zip;
    zip.push_back(ebooktest::stored("mimetype", "application/epub+zip"));
    zip.push_back(ebooktest::deflated("META-INF/container.xml",
            R"(<?xml version="1.0"?><container version="1.0" xmlns="urn:oasis:names:tc:opendocument:xmlns:container"><rootfiles><rootfile full-path="OEBPS/content.opf" media-type="application/oebps-package+xml"/></rootfiles></container>)"));
    QByteArray manifest = R"(<item id="nav" href="nav.xhtml" media-type="application/xhtml+xml" properties="nav"/>)";
    QByteArray spine;
    QByteArray nav;
    for (int n = 1; n <= chapters; ++n) {
        // Pads to four digits, so 7 becomes c0007 and 1000 becomes c1000. The command-line
        // benchmark names c0001.xhtml literally and depends on this form.
        const QByteArray id = "c" + QByteArray::number(n).rightJustified(4, '0');
        manifest += "<item id=\"" + id + "\" href=\"text/" + id + ".xhtml\" media-type=\"application/xhtml+xml\"/>";
        spine += "<itemref idref=\"" + id + "\"/>";
        nav += "<li><a href=\"text/" + id + ".xhtml\">第" + QByteArray::number(n) + "章</a></li>";
        zip.push_back(ebooktest::deflated("OEBPS/text/" + id + ".xhtml", chapter(n)));
    }
    // The fixed seed gives the same image bytes on each run, so file sizes stay comparable. One
    // generator serves all the images, so they differ from each other.
    QRandomGenerator random(42);
    for (int i = 1; i <= images; ++i) {
        QByteArray image(kImageBytes, 0);
        random.fillRange(reinterpret_cast<quint32 *>(image.data()), kImageBytes / 4);
        const QByteArray name = "i" + QByteArray::number(i).rightJustified(3, '0') + ".jpg";
        manifest += "<item id=\"img" + QByteArray::number(i) + "\" href=\"images/" + name + "\" media-type=\"image/jpeg\"/>";
        // Random bytes do not compress, so the images are stored; deflating them would not shrink
        // the book.
        zip.push_back(ebooktest::stored("OEBPS/images/" + name, image));
    }
    // The package and the navigation page are added last because their lists are complete only
    // after both loops. Their place in the archive does not matter to the reference reader, which
    // finds entries by name through the central directory.
    zip.push_back(ebooktest::deflated("OEBPS/content.opf",
            R"(<?xml version="1.0" encoding="UTF-8"?><package xmlns="http://www.idpf.org/2007/opf" version="3.0"><metadata xmlns:dc="http://purl.org/dc/elements/1.1/"><dc:title>测量之书</dc:title><dc:creator>某人</dc:creator></metadata><manifest>)"
                + manifest + "</manifest><spine>" + spine + "</spine></package>"));
    zip.push_back(ebooktest::deflated("OEBPS/nav.xhtml",
            R"(<?xml version="1.0" encoding="UTF-8"?><html xmlns="http://www.w3.org/1999/xhtml" xmlns:epub="http://www.idpf.org/2007/ops"><body><nav epub:type="toc"><ol>)"
                + nav + "</ol></nav></body></html>"));
    QFile out(file);
    if (out.open(QIODevice::WriteOnly))
        out.write(ebooktest::buildZip(zip));
    return file;
}

const QString &bookPath(int chapters)
{
    // Keeps the path of each book already made, so repeated calls of a benchmark function do not
    // build it again. The key is the chapter count alone, which works because the image count
    // follows from it: 66 for 120 chapters, otherwise 0. The returned reference holds until
    // another book is inserted, so callers use it only within their own run.
    static QHash<int, QString> books;
    if (!books.contains(chapters))
        books.insert(chapters, chapters == 120 ? makeBook(120, 66) : makeBook(chapters, 0));
    return books[chapters];
}

void openToFirstChapterText(benchmark::State &state, const QString &path)
{
    qsizetype characters = 0;
    // Holds the last parsed document beyond the loop, so that the counters can be read from it
    // without being timed.
    czk::EbookDocument last;
    for (auto _ : state) {
        czk::EbookDocument document = czk::EpubParser().parse(path, QStringLiteral("测量之书.epub"));
        const czk::EbookChapter &first = document.chapters.first();
        const czk::ExtractedText text = czk::HTMLTextExtractor::extract(first.body, first.sourceBaseOffset);
        characters = text.text.size();
        benchmark::DoNotOptimize(characters);
        // The move comes after the extraction because first refers into document. Assigning also
        // releases the previous iteration's document, so that cost falls inside the measured time.
        last = std::move(document);
    }
    // Counted outside the measure: the chapters after the first are found when first counted.
    state.counters["chapters"] = double(last.chapters.size());
    state.counters["resources"] = double(last.resources.knownKeyCount());
    state.counters["first_chapter_chars"] = double(characters);
    state.counters["file_MB"] = double(QFile(path).size()) / 1e6;
}

// ---- the reference: zlib and libxml2 only

struct MappedFile {
    // Maps the whole file for reading. If opening or mapping fails, data stays null and size 0,
    // and centralDirectory then returns an empty map. The mapping belongs to the QFile member, so
    // pointers into data are valid only while this object lives.
    explicit MappedFile(const QString &path) : file(path)
    {
        if (file.open(QIODevice::ReadOnly))
            data = reinterpret_cast<const char *>(file.map(0, file.size()));
        size = data ? size_t(file.size()) : 0;
    }
    QFile file;
    const char *data = nullptr;
    size_t size = 0;
};

// Copies the bytes instead of casting the pointer, since ZIP fields may lie at unaligned
// addresses. The bytes are taken in the host's order, so the value is right on a little-endian
// machine.
quint32 le32(const char *p)
{
    quint32 v;
    std::memcpy(&v, p, 4);
    return v;
}
quint16 le16(const char *p)
{
    quint16 v;
    std::memcpy(&v, p, 2);
    return v;
}

struct ZipEntry {
    quint16 method = 0;
    quint32 compressed = 0, uncompressed = 0, local = 0;
};

// Maps each entry name to its method, sizes and local header offset. A name that occurs twice
// keeps the later record.
std::map<std::string, ZipEntry> centralDirectory(const MappedFile &zip)
{
    std::map<std::string, ZipEntry> entries;
    if (zip.size < 22)
        return entries;
    // The end record is 22 bytes long without its comment, so the search starts there and steps
    // back a byte at a time until the signature matches. An archive without a comment matches at
    // once.
    size_t eocd = zip.size - 22;
    while (eocd > 0 && le32(zip.data + eocd) != 0x06054b50)
        --eocd;
    const quint16 count = le16(zip.data + eocd + 10);
    size_t at = le32(zip.data + eocd + 16);
    for (int i = 0; i < count && at + 46 <= zip.size && le32(zip.data + at) == 0x02014b50; ++i) {
        const char *r = zip.data + at;
        const quint16 n = le16(r + 28), m = le16(r + 30), k = le16(r + 32);
        entries[std::string(r + 46, n)] = {le16(r + 10), le32(r + 20), le32(r + 24), le32(r + 42)};
        // A record is 46 fixed bytes plus name, extra field and comment. For mimetype with neither
        // of the last two, the next record starts 46 + 8 = 54 bytes on.
        at += 46 + n + m + k;
    }
    return entries;
}

std::string entryData(const MappedFile &zip, const ZipEntry &entry)
{
    const char *local = zip.data + entry.local;
    // The name and extra lengths are read again from the local header, because its extra field may
    // differ in length from the central one. The sizes come from the central directory.
    const char *payload = local + 30 + le16(local + 26) + le16(local + 28);
    if (entry.method == 0)
        return std::string(payload, entry.compressed);
    std::string out(entry.uncompressed, '\0');
    z_stream stream{};
    // Negative window bits select raw deflate data, as ZIP stores it, without zlib's header and
    // checksum; 15 allows the full 32 KB window.
    inflateInit2(&stream, -15);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(payload));
    stream.avail_in = entry.compressed;
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    // One call is enough because the output buffer already has the entry's full uncompressed size.
    inflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    inflateEnd(&stream);
    return out;
}

// The caller owns the returned document and must free it with xmlFreeDoc. XML_PARSE_NONET keeps
// network access out of the measure.
xmlDocPtr parseXml(const std::string &text)
{
    return xmlReadMemory(text.data(), int(text.size()), nullptr, nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
}

// Searches depth first in document order, through the node, its descendants and its following
// siblings. libxml2 keeps the namespace prefix out of node->name, so the default namespaces of the
// package and the chapters do not matter.
xmlNodePtr firstElement(xmlNodePtr node, const char *localName)
{
    for (; node; node = node->next) {
        if (node->type == XML_ELEMENT_NODE && xmlStrcmp(node->name, BAD_CAST localName) == 0)
            return node;
        if (xmlNodePtr found = firstElement(node->children, localName))
            return found;
    }
    return nullptr;
}

// xmlGetProp returns an allocated copy, which is freed here once its text is in the string. A
// missing attribute gives an empty string, the same as an empty one.
std::string attribute(xmlNodePtr node, const char *name)
{
    xmlChar *value = xmlGetProp(node, BAD_CAST name);
    std::string text = value ? reinterpret_cast<const char *>(value) : "";
    xmlFree(value);
    return text;
}

// The first chapter's text as the reference reads it: container, package, first spine item.
size_t referenceFirstChapterText(const QString &path)
{
    const MappedFile zip(path);
    const auto entries = centralDirectory(zip);
    xmlDocPtr container = parseXml(entryData(zip, entries.at("META-INF/container.xml")));
    const std::string opfPath = attribute(firstElement(xmlDocGetRootElement(container), "rootfile"), "full-path");
    xmlFreeDoc(container);
    // Manifest addresses are relative to the package's folder: OEBPS/content.opf gives OEBPS/.
    // Without a slash, rfind returns npos, npos + 1 wraps to 0, and the folder is empty.
    const std::string folder = opfPath.substr(0, opfPath.rfind('/') + 1);

    xmlDocPtr opf = parseXml(entryData(zip, entries.at(opfPath)));
    const std::string idref = attribute(firstElement(xmlDocGetRootElement(opf), "itemref"), "idref");
    std::string href;
    // The spine names only an id, so the manifest is walked for its address. In these books the
    // nav item comes first and c0001 second, so the walk ends early however many chapters there
    // are; parsing the package still grows with them.
    for (xmlNodePtr item = firstElement(xmlDocGetRootElement(opf), "manifest")->children; item; item = item->next) {
        if (item->type == XML_ELEMENT_NODE && attribute(item, "id") == idref) {
            href = attribute(item, "href");
            break;
        }
    }
    xmlFreeDoc(opf);

    xmlDocPtr html = parseXml(entryData(zip, entries.at(folder + href)));
    xmlChar *text = xmlNodeGetContent(firstElement(xmlDocGetRootElement(html), "body"));
    // Counts UTF-8 bytes, where a Chinese character takes three, so this figure is not directly
    // comparable with the character counter of the other benchmark.
    const size_t length = text ? std::strlen(reinterpret_cast<const char *>(text)) : 0;
    xmlFree(text);
    xmlFreeDoc(html);
    return length;
}

void reference(benchmark::State &state, const QString &path)
{
    size_t bytes = 0;
    for (auto _ : state) {
        bytes = referenceFirstChapterText(path);
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["first_chapter_text_bytes"] = double(bytes);
}

// The book is made while the argument is evaluated, before the timed loop starts.
void BM_Open20MB120Chapters(benchmark::State &state) { openToFirstChapterText(state, bookPath(120)); }
void BM_Reference20MB120Chapters(benchmark::State &state) { reference(state, bookPath(120)); }
void BM_Open10Chapters(benchmark::State &state) { openToFirstChapterText(state, bookPath(10)); }
void BM_Reference10Chapters(benchmark::State &state) { reference(state, bookPath(10)); }
void BM_Open1000Chapters(benchmark::State &state) { openToFirstChapterText(state, bookPath(1000)); }
void BM_Reference1000Chapters(benchmark::State &state) { reference(state, bookPath(1000)); }
BENCHMARK(BM_Open20MB120Chapters)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Reference20MB120Chapters)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Open10Chapters)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Reference10Chapters)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Open1000Chapters)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Reference1000Chapters)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CommandLineUnzipChapterAndXmllintPackage(benchmark::State &state)
{
    const QByteArray path = bookPath(120).toLocal8Bit();
    // Both commands must succeed for a zero status, though the pipe reports only xmllint's. The
    // XPath uses local-name() because itemref is in the package's default namespace, which a plain
    // name would not match.
    const QByteArray command = "unzip -p '" + path + "' OEBPS/text/c0001.xhtml > /dev/null && unzip -p '" + path
        + "' OEBPS/content.opf | xmllint --xpath \"//*[local-name()='itemref']/@idref\" - > /dev/null";
    for (auto _ : state) {
        if (std::system(command.constData()) != 0) {
            state.SkipWithError("unzip or xmllint failed (are unzip and libxml2-utils installed?)");
            break;
        }
    }
}
// Wall-clock time matters most here: the work happens in child processes, whose CPU time is not
// counted as this thread's.
BENCHMARK(BM_CommandLineUnzipChapterAndXmllintPackage)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
