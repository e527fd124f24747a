// Opening a 20 MB EPUB to its chapter list and the display text of its first chapter, beside
// the reference tools doing the least of that job: `unzip -p` of the first chapter plus
// `xmllint --xpath` over the package document. Run: build with -DQUORVEL_BUILD_BENCH=ON, then
// bench/bench_ebook_open (needs Debian's unzip and libxml2-utils for the reference).
#include "CoreZarnKit/ebook/EpubParser.h"
#include "CoreZarnKit/ebook/HTMLTextExtractor.h"
#include "ZipBuilder.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QString>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

namespace {

constexpr int kChapters = 120;
constexpr int kImages = 66;
constexpr int kImageBytes = 300 * 1024;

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

// The book, made once per run in the temporary folder.
const QString &bookPath()
{
    static const QString path = [] {
        const QString file = QDir::temp().filePath(QStringLiteral("quorvel-bench-20mb.epub"));
        std::vector<ebooktest::ZipEntryLayout> zip;
        zip.push_back(ebooktest::stored("mimetype", "application/epub+zip"));
        zip.push_back(ebooktest::deflated("META-INF/container.xml",
                R"(<?xml version="1.0"?><container version="1.0" xmlns="urn:oasis:names:tc:opendocument:xmlns:container"><rootfiles><rootfile full-path="OEBPS/content.opf" media-type="application/oebps-package+xml"/></rootfiles></container>)"));
        QByteArray manifest = R"(<item id="nav" href="nav.xhtml" media-type="application/xhtml+xml" properties="nav"/>)";
        QByteArray spine;
        QByteArray nav;
        for (int n = 1; n <= kChapters; ++n) {
            const QByteArray id = "c" + QByteArray::number(n).rightJustified(4, '0');
            manifest += "<item id=\"" + id + "\" href=\"text/" + id + ".xhtml\" media-type=\"application/xhtml+xml\"/>";
            spine += "<itemref idref=\"" + id + "\"/>";
            nav += "<li><a href=\"text/" + id + ".xhtml\">第" + QByteArray::number(n) + "章</a></li>";
            zip.push_back(ebooktest::deflated("OEBPS/text/" + id + ".xhtml", chapter(n)));
        }
        QRandomGenerator random(42);
        for (int i = 1; i <= kImages; ++i) {
            QByteArray image(kImageBytes, 0);
            random.fillRange(reinterpret_cast<quint32 *>(image.data()), kImageBytes / 4);
            const QByteArray name = "i" + QByteArray::number(i).rightJustified(3, '0') + ".jpg";
            manifest += "<item id=\"img" + QByteArray::number(i) + "\" href=\"images/" + name + "\" media-type=\"image/jpeg\"/>";
            zip.push_back(ebooktest::stored("OEBPS/images/" + name, image));
        }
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
    }();
    return path;
}

void BM_OpenEpubToFirstChapterText(benchmark::State &state)
{
    const QString path = bookPath();
    qsizetype chapters = 0;
    qsizetype images = 0;
    qsizetype characters = 0;
    for (auto _ : state) {
        const czk::EbookDocument document = czk::EpubParser().parse(path, QStringLiteral("测量之书.epub"));
        const czk::EbookChapter &first = document.chapters.first();
        const czk::ExtractedText text = czk::HTMLTextExtractor::extract(first.body, first.sourceBaseOffset);
        chapters = document.toc.size();
        images = document.resources.size();
        characters = text.text.size();
        benchmark::DoNotOptimize(characters);
    }
    state.counters["chapters"] = double(chapters);
    state.counters["resources"] = double(images);
    state.counters["first_chapter_chars"] = double(characters);
    state.counters["file_MB"] = double(QFile(path).size()) / 1e6;
}
BENCHMARK(BM_OpenEpubToFirstChapterText)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReferenceUnzipChapterAndXmllintPackage(benchmark::State &state)
{
    const QByteArray path = bookPath().toLocal8Bit();
    const QByteArray command = "unzip -p '" + path + "' OEBPS/text/c0001.xhtml > /dev/null && unzip -p '" + path
        + "' OEBPS/content.opf | xmllint --xpath \"//*[local-name()='itemref']/@idref\" - > /dev/null";
    for (auto _ : state) {
        if (std::system(command.constData()) != 0) {
            state.SkipWithError("unzip or xmllint failed (are unzip and libxml2-utils installed?)");
            break;
        }
    }
}
BENCHMARK(BM_ReferenceUnzipChapterAndXmllintPackage)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
