// The reader's chapter layout and in-book search, each beside a reference doing the least of the
// same job:
// - a 300,000-character Chinese chapter typeset, cut into pages of 388 × 688 points at 18 points
//   and its first page drawn, beside a bare QTextDocument of the same text given the same page
//   size, laid out whole and its first page drawn (aim: at most 1.5 ×);
// - the first and the second search of an absent word in a 20 MB EPUB of 120 chapters opened in
//   a reader model (the first extracts every chapter, the second finds them cached), beside
//   `unzip -p book.epub | grep -c word` (aims: at most 5 × cold, 1 × warm).
// Median of 5 runs each (3 for the cold search, which needs a fresh model). Run: build with
// -DQUORVEL_BUILD_BENCH=ON, then bench/bench_reader_layout (needs Debian's unzip and grep).
#include "CoreZarnKit/ebook/EbookService.h"
#include "CoreZarnKit/ebook/HTMLTextExtractor.h"
#include "Quorvel/features/reader/EbookChapterLayout.h"
#include "Quorvel/features/reader/EbookReaderModel.h"
#include "BenchStandInBooks.h"
#include "ZipBuilder.h"
#include "platform/defaults/UserDefaults.h"
#include "tests/support/StandInService.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextDocument>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The chapter layout, the bare document, the drawn image and the reader model all take this one
// page size, so the compared page counts and times rest on the same geometry.
constexpr QSizeF kPage{388, 688};
constexpr int kChapterCharacters = 300'000;
// Must stay out of the text that epubChapter() writes: with no match to stop at, a search has to
// go through every chapter.
const QString kAbsentWord = QStringLiteral("不存在的词语");

// Takes its values by copy, so sorting leaves the caller's order alone. The list must not be
// empty. With 5 values it returns index 2 and with 3 values index 1, the true middle; an even
// count would give the upper of the two middle values.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The sentence has 36 characters, so a full paragraph is 12 × 36 + 1 = 433. After 692 paragraphs
// the text holds 299,636; the next one stops after 11 sentences and its line break at 300,033, and
// the cut takes off the last 33.
QString chineseChapter()
{
    const QString sentence = QStringLiteral("江南的雨总是细细的，落在青石板上，像一首没有写完的诗。撑伞的人走过小桥，");
    QString text;
    // The loop overshoots the target by less than one sentence and a line break, so the spare 1000
    // keeps the text from being reallocated while it grows.
    text.reserve(kChapterCharacters + 1000);
    while (text.size() < kChapterCharacters) {
        for (int i = 0; i < 12 && text.size() < kChapterCharacters; ++i)
            text += sentence;
        text += QLatin1Char('\n');
    }
    text.truncate(kChapterCharacters);
    return text;
}

QImage pageImage()
{
    QImage image(kPage.toSize(), QImage::Format_ARGB32_Premultiplied);
    // 2835 dots per metre × 0.0254 is about 72 dots per inch, which makes one pixel one point: a
    // page of 388 × 688 points fills the image exactly.
    image.setDotsPerMeterX(2835);
    image.setDotsPerMeterY(2835);
    image.fill(Qt::white);
    return image;
}

// Times typesetting, layout and the drawing of page 1 together. The return value is worked out
// before the locals are destroyed, so freeing the layout is not counted.
double layoutOnce(const czk::ExtractedText &text, qint64 &pages)
{
    QElapsedTimer timer;
    timer.start();
    quorvel::EbookChapterLayout layout(kPage, quorvel::EbookTypesetter::compose(QStringLiteral("第一章"), text, quorvel::EbookSettings{},
                                                                                nullptr, kPage));
    QImage image = pageImage();
    QPainter painter(&image);
    layout.drawPage(painter, 0);
    // Ended by hand so that the painter's finishing work falls inside the measured time.
    painter.end();
    // Read before the clock is, so whatever the count costs belongs to the figure.
    pages = layout.pageCount();
    return double(timer.nsecsElapsed()) / 1e6;
}

double bareOnce(const QString &text, int &pages)
{
    QElapsedTimer timer;
    timer.start();
    QTextDocument document;
    // QTextDocument has a margin of its own by default; without this the text would get less than
    // the full page.
    document.setDocumentMargin(0);
    document.setUndoRedoEnabled(false);
    // Set before the text goes in, since the device's resolution decides the font metrics that the
    // lines are broken with.
    document.documentLayout()->setPaintDevice(quorvel::EbookTypesetter::pointDevice());
    document.setDefaultFont(quorvel::ebookFont(quorvel::EbookFontFamily::system, 18));
    document.setPlainText(text);
    document.setPageSize(kPage);
    // QTextDocument lays out lazily; asking for the page count makes it finish the whole chapter,
    // not just the part that page 1 needs.
    pages = document.pageCount();
    QImage image = pageImage();
    QPainter painter(&image);
    QAbstractTextDocumentLayout::PaintContext context;
    // Limits the drawing to page 1; without a clip the layout would paint the blocks of all the
    // pages.
    context.clip = QRectF(QPointF(0, 0), kPage);
    document.documentLayout()->draw(&painter, context);
    painter.end();
    return double(timer.nsecsElapsed()) / 1e6;
}

QByteArray epubChapter(int n)
{
    QByteArray body;
    for (int p = 0; p < 120; ++p) {
        // The inline tag and the entity give the text extraction markup to remove and decode in
        // every paragraph, and the numbers keep the chapters from being identical.
        body += "<p>第" + QByteArray::number(n) + "章第" + QByteArray::number(p)
            + "段。这是一段用来测量的中文文字，夹着 <em>some English words</em> &amp; 标点符号，读起来像一本真正的小说。</p>\n";
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>Chapter "
        + QByteArray::number(n) + "</title></head>\n<body><h1>第" + QByteArray::number(n) + "章</h1>\n" + body + "</body></html>\n";
}

// 120 chapters and 66 pictures of 300 KB: about 20 MB.
QString makeEpub(const QDir &folder)
{
    const QString file = folder.filePath(QStringLiteral("book.epub"));
    std::vector<ebooktest::ZipEntryLayout> zip;
    // The EPUB container format wants this entry first and uncompressed.
    zip.push_back(ebooktest::stored("mimetype", "application/epub+zip"));
    zip.push_back(ebooktest::deflated("META-INF/container.xml",
            R"(<?xml version="1.0"?><container version="1.0" xmlns="urn:oasis:names:tc:opendocument:xmlns:container"><rootfiles><rootfile full-path="OEBPS/content.opf" media-type="application/oebps-package+xml"/></rootfiles></container>)"));
    QByteArray manifest;
    QByteArray spine;
    for (int n = 1; n <= 120; ++n) {
        const QByteArray id = "c" + QByteArray::number(n).rightJustified(4, '0');
        manifest += "<item id=\"" + id + "\" href=\"text/" + id + ".xhtml\" media-type=\"application/xhtml+xml\"/>";
        spine += "<itemref idref=\"" + id + "\"/>";
        zip.push_back(ebooktest::deflated("OEBPS/text/" + id + ".xhtml", epubChapter(n)));
    }
    // A fixed seed gives the same bytes, and so the same book, on every run.
    QRandomGenerator random(42);
    for (int i = 1; i <= 66; ++i) {
        QByteArray image(300 * 1024, 0);
        // fillRange counts 32-bit words, hence the division: 307,200 bytes are 76,800 words, with
        // no remainder left unfilled. Noise hardly compresses, so the entries are stored, and 66
        // of them come to about 20.3 MB.
        random.fillRange(reinterpret_cast<quint32 *>(image.data()), image.size() / 4);
        const QByteArray name = "i" + QByteArray::number(i).rightJustified(3, '0') + ".jpg";
        manifest += "<item id=\"img" + QByteArray::number(i) + "\" href=\"images/" + name + "\" media-type=\"image/jpeg\"/>";
        zip.push_back(ebooktest::stored("OEBPS/images/" + name, image));
    }
    // Written last because the manifest and the spine are only complete after both loops.
    zip.push_back(ebooktest::deflated("OEBPS/content.opf",
            R"(<?xml version="1.0" encoding="UTF-8"?><package xmlns="http://www.idpf.org/2007/opf" version="3.0"><metadata xmlns:dc="http://purl.org/dc/elements/1.1/"><dc:title>测量之书</dc:title></metadata><manifest>)"
                + manifest + "</manifest><spine>" + spine + "</spine></package>"));
    QFile out(file);
    if (out.open(QIODevice::WriteOnly))
        out.write(ebooktest::buildZip(zip));
    return file;
}

// The time includes starting the shell and both programs. unzip -p writes out every entry,
// pictures too, so grep reads the whole 20 MB.
double grepOnce(const QString &book)
{
    QElapsedTimer timer;
    timer.start();
    QProcess shell;
    // The two-argument arg() fills both places in one pass, so a "%2" inside the path would not be
    // replaced.
    shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("unzip -p '%1' | grep -c '%2'").arg(book, kAbsentWord)});
    shell.waitForFinished(-1);
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    // Has to come before the application object, which picks its platform plugin when constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    const QString chapterText = chineseChapter();
    // Done once outside the clock, so extraction is no part of the layout figure.
    const czk::ExtractedText extracted = czk::HTMLTextExtractor::extractPlainText(chapterText, 0);
    std::vector<double> ours, bare;
    qint64 pages = 0;
    int barePages = 0;
    // The two layouts take turns, so a change in the machine's load touches both sides of the
    // ratio.
    for (int i = 0; i < 5; ++i) {
        ours.push_back(layoutOnce(extracted, pages));
        bare.push_back(bareOnce(chapterText, barePages));
    }
    std::printf("chapter of %d characters, %g x %g points at 18 points, laid out whole and page 1 drawn (median of 5, ms)\n",
                kChapterCharacters, kPage.width(), kPage.height());
    std::printf("%-28s %10.1f  (%lld pages)\n", "reader chapter layout", median(ours), qlonglong(pages));
    std::printf("%-28s %10.1f  (%d pages)\n", "bare QTextDocument", median(bare), barePages);
    std::printf("%-28s %10.2f  (aim <= 1.5)\n\n", "ratio", median(ours) / median(bare));

    QTemporaryDir dir;
    const QString book = makeEpub(QDir(dir.path()));
    // The cache and the book service are shared by the three runs below; only the reader model is
    // new in each.
    const auto cache = std::make_shared<czk::PreviewAssetCache>(dir.filePath(QStringLiteral("cache")));
    quorvel::test::StandInService::shared().routeAllHosts();
    QFile bookFile(book);
    bookFile.open(QIODevice::ReadOnly);
    const auto addresses = bench::serveBook(QStringLiteral("/books/bench.epub"), bookFile.readAll());
    const auto books = std::make_shared<czk::EbookService>(addresses, cache);
    platform::UserDefaults defaults(dir.filePath(QStringLiteral("defaults.json")));
    czk::FileItem item;
    item.name = QStringLiteral("book.epub");
    item.ext = QStringLiteral("epub");
    item.size = QFileInfo(book).size();
    item.pickCode = QStringLiteral("pcbench");
    std::vector<double> cold, warm, reference;
    for (int run = 0; run < 3; ++run) {
        quorvel::EbookReaderModel::Services services;
        services.books = books;
        services.defaults = &defaults;
        quorvel::EbookReaderModel model(services, item, std::nullopt);
        model.updatePageSize(kPage.width(), kPage.height());
        model.openBook();
        // Loading also ends when opening fails, so the document is checked as well as the wait.
        if (!bench::spinUntil([&] { return !model.isLoading(); }) || !model.document()) {
            std::fprintf(stderr, "the book did not open: %s\n", qPrintable(model.errorMessage().value_or(QString())));
            return 1;
        }
        // Set before the timer starts, leaving only performSearch() in the figure.
        model.setSearchQuery(kAbsentWord);
        QElapsedTimer timer;
        timer.start();
        model.performSearch();
        cold.push_back(double(timer.nsecsElapsed()) / 1e6);
        // Run 0 repeats the search 5 times in the model that has just done its cold one; runs 1
        // and 2 add only a cold figure, giving 5 warm and 3 cold values.
        for (int i = 0; i < (run == 0 ? 5 : 0); ++i) {
            timer.restart();
            model.performSearch();
            warm.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        model.teardown();
    }
    for (int i = 0; i < 5; ++i)
        reference.push_back(grepOnce(book));
    std::printf("search of an absent word in a %.1f MB EPUB of 120 chapters (ms)\n", double(QFileInfo(book).size()) / 1e6);
    std::printf("%-28s %10.1f\n", "first search (cold)", median(cold));
    std::printf("%-28s %10.1f\n", "second search (warm)", median(warm));
    std::printf("%-28s %10.1f\n", "unzip -p | grep -c", median(reference));
    // Both ratios share one reference, the median of the 5 shell runs.
    std::printf("%-28s %10.2f  (aim <= 5)\n", "cold ratio", median(cold) / median(reference));
    std::printf("%-28s %10.2f  (aim <= 1)\n", "warm ratio", median(warm) / median(reference));
    return 0;
}
