// The reader view's page turns and its PDF pages, each beside a reference doing the least of the
// same job:
// - 500 slide turns through a chapter of about 300 pages in the reader view (1100 × 716, the
//   software scene graph offscreen), from `nextPage` to the drawn frame, beside a bare
//   QQuickPaintedItem that draws the same pages of a plain QTextDocument of the same text with
//   drawContents (aim: p95 at most 1.5 ×);
// - a PDF page rendered at 1000 × 1400 pixels in the sepia theme (rendered by Qt PDF, then
//   multiplied over the paper), beside `pdftoppm -png` of the same page at that size (poppler-utils;
//   aim: at most 1.5 ×). Median of 15 each.
// Run: build with -DQUORVEL_BUILD_BENCH=ON, then bench/bench_reader_view.
#include "CoreZarnKit/ebook/EbookService.h"
#include "Quorvel/features/reader/EbookFixedPageItem.h"
#include "Quorvel/features/reader/EbookReaderModel.h"
#include "Quorvel/features/reader/EbookReaderViewModel.h"
#include "Quorvel/foundation/ui/QuickUi.h"
#include "BenchQuickFrames.h"
#include "BenchStandInBooks.h"
#include "platform/defaults/UserDefaults.h"
#include "tests/support/StandInService.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QPdfDocument>
#include <QProcess>
#include <QQuickPaintedItem>
#include <QTemporaryDir>
#include <QTextDocument>

#include <cstdio>

namespace {

constexpr int kTurns = 500;
constexpr QSize kWindow{1100, 716};
constexpr QSize kPdfPixels{1000, 1400};

// Appends whole paragraphs until the count is reached, so the result runs over by less than one
// paragraph. A paragraph is 6 × 36 characters and a newline, 217 in all; for 170,000 characters,
// the 4 of the heading line and 784 paragraphs give 170,132. The one heading keeps the text a
// single chapter.
QString chapterText(int characters)
{
    const QString sentence = QStringLiteral("江南的雨总是细细的，落在青石板上，像一首没有写完的诗。撑伞的人走过小桥，");
    QString text = QStringLiteral("第1章\n");
    while (text.size() < characters) {
        for (int i = 0; i < 6; ++i)
            text += sentence;
        text += QLatin1Char('\n');
    }
    return text;
}

// The reference page: a plain document of the same text cut into pages of the same size, one
// page drawn with drawContents.
class BarePage : public QQuickPaintedItem {
public:
    // Holds the document by reference, so the document has to outlive the item.
    explicit BarePage(QTextDocument &document, QQuickItem *parent = nullptr) : QQuickPaintedItem(parent), m_document(document) {}
    void setPage(int page)
    {
        m_page = page;
        // Marks the item dirty; without this the next grab would show the old page's picture
        // again.
        update();
    }
    void paint(QPainter *painter) override
    {
        const double height = m_document.pageSize().height();
        painter->fillRect(boundingRect(), Qt::white);
        // Pages lie below one another in the document's coordinates, so page n starts at n ×
        // height. Shifting up by that much puts its top at y = 28: with a height of 600, page 2
        // starts at 1200 and is moved by 28 - 1200 = -1172.
        painter->translate(84, 28 - m_page * height);
        // The rectangle is in document coordinates, since the painter is already shifted. It also
        // clips, which keeps the neighbouring pages out of the margins.
        m_document.drawContents(painter, QRectF(0, m_page * height, m_document.pageSize().width(), height));
    }

private:
    QTextDocument &m_document;
    int m_page = 0;
};

double since(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// Times one change up to its drawn frame. grabWindow renders synchronously and returns the
// picture, so the read-back counts on both sides. The second processEvents takes what handlers in
// the first one posted.
double frameOf(QQuickWindow &window, const std::function<void()> &change)
{
    QElapsedTimer timer;
    timer.start();
    change();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    (void)window.grabWindow();
    return since(timer);
}

double median(std::vector<double> values)
{
    return bench::percentile(std::move(values), 0.5);
}

} // namespace

int main(int argc, char **argv)
{
    // Both variables must be set before the application object exists: its constructor loads the
    // platform plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    quorvel::QuickUi::prepareApplication();
    QApplication app(argc, argv);
    quorvel::QuickUi::installApplication(app);

    // Declared before the cache and the defaults that keep their files in it, so the folder is
    // removed after they are gone.
    QTemporaryDir dir;
    quorvel::test::StandInService::shared().routeAllHosts();
    const QByteArray book = chapterText(170'000).toUtf8();
    const auto addresses = bench::serveBook(QStringLiteral("/books/bench.txt"), book, 3);
    auto cache = std::make_shared<czk::PreviewAssetCache>(dir.filePath(QStringLiteral("cache")));
    platform::UserDefaults defaults(dir.filePath(QStringLiteral("defaults.json")));
    quorvel::EbookSettings settings;
    settings.pageMode = quorvel::EbookPageMode::slide;
    settings.columns = quorvel::EbookColumns::single;
    settings.save(defaults);
    quorvel::EbookReaderModel::Services services;
    services.books = std::make_shared<czk::EbookService>(addresses, cache);
    // A bare pointer to a local: `defaults` is declared before the model and so outlives it.
    services.defaults = &defaults;
    czk::FileItem item;
    item.name = QStringLiteral("bench.txt");
    item.ext = QStringLiteral("txt");
    // Bytes, not characters: 170,132 characters make 508,824 bytes in UTF-8, as all but the digit
    // and the newlines take three.
    item.size = book.size();
    item.pickCode = QStringLiteral("pcbench");
    quorvel::EbookReaderModel model(services, item, std::nullopt);
    quorvel::EbookReaderViewModel view(&model);

    // Locals are destroyed in reverse order: `shown`, the engine, then `view` and `model`, so the
    // engine is gone before the objects its QML was given.
    QQmlEngine engine;
    quorvel::QuickUi::setUpEngine(engine);
    bench::ShownView shown = bench::showView(engine, R"(
        import QtQuick
        import Quorvel
        Item {
            id: host
            required property EbookReaderViewModel view
            EbookReaderView { objectName: "reader"; anchors.fill: parent; view: host.view }
        })",
                                             {{QStringLiteral("view"), QVariant::fromValue(&view)}}, "reader", kWindow);
    // More than one page is required, as a chapter of a single page has no turn to measure.
    if (!bench::spinUntil([&] { return !model.isLoading() && model.document() && model.pageCountOfCurrentChapter() > 1; })) {
        std::fprintf(stderr, "the book did not open: %s\n", qPrintable(model.errorMessage().value_or(QString())));
        return 1;
    }
    const qint64 pages = model.pageCountOfCurrentChapter();
    const QSizeF pageSize = model.pageSize();
    std::vector<double> ours;
    for (int i = 0; i < kTurns; ++i) {
        // Page indexes start at 0: of 300 pages the last is 299, and 299 + 1 >= 300 sends the
        // reader back to the first page. The call is made before the clock starts.
        if (model.currentPageInChapter() + 1 >= pages)
            model.goToChapter(0, 0);
        ours.push_back(frameOf(*shown.window, [&] { model.nextPage(); }));
    }

    QTextDocument document;
    // The default margin would narrow the text area inside each page and change where lines and
    // pages break.
    document.setDocumentMargin(0);
    document.setUndoRedoEnabled(false);
    // The layout takes its font metrics from this device; with the screen's resolution instead,
    // the same font size could give other line heights and another page count.
    document.documentLayout()->setPaintDevice(quorvel::EbookTypesetter::pointDevice());
    document.setDefaultFont(quorvel::ebookFont(quorvel::EbookFontFamily::system, settings.fontSize));
    document.setPlainText(QString::fromUtf8(book));
    document.setPageSize(pageSize);
    // Counting the pages forces the whole layout to finish, so none of that work falls into the
    // timed turns.
    const int barePages = document.pageCount();
    QQuickWindow bareWindow;
    bareWindow.resize(kWindow);
    // Declared after its window, so it is destroyed first and leaves the content item before that
    // is deleted.
    BarePage bare(document, bareWindow.contentItem());
    bare.setSize(QSizeF(kWindow));
    bareWindow.show();
    QCoreApplication::processEvents();
    std::vector<double> reference;
    // Page 0 is the one already set, so the turns begin at page 1 and wrap: with 300 pages, i =
    // 299 draws page 0. The max keeps the modulo from dividing by zero.
    for (int i = 0; i < kTurns; ++i)
        reference.push_back(frameOf(bareWindow, [&] { bare.setPage((i + 1) % std::max(barePages, 1)); }));

    std::printf("%d slide turns in a chapter of %lld pages of %g x %g points, from the turn to the frame (ms)\n", kTurns,
                qlonglong(pages), pageSize.width(), pageSize.height());
    std::printf("%-34s p50 %7.2f  p95 %7.2f\n", "reader view", bench::percentile(ours, 0.5), bench::percentile(ours, 0.95));
    std::printf("%-34s p50 %7.2f  p95 %7.2f  (%d pages)\n", "bare QQuickPaintedItem", bench::percentile(reference, 0.5),
                bench::percentile(reference, 0.95), barePages);
    std::printf("%-34s %7.2f  (aim <= 1.5)\n\n", "p95 ratio", bench::percentile(ours, 0.95) / bench::percentile(reference, 0.95));

    // The macro has to expand to a string literal, since the path is joined by literal
    // concatenation.
    const QString pdfPath = QStringLiteral(QUORVEL_SOURCE_ROOT "/tests/fixtures/ebooks/textlayer.pdf");
    const QColor sepia = quorvel::paperColor(quorvel::EbookTheme::sepia);
    std::vector<double> pdfOurs, pdfReference;
    for (int i = 0; i < 15; ++i) {
        QElapsedTimer timer;
        timer.start();
        // A new document each round, so opening the file is timed here as it is in each pdftoppm
        // process.
        QPdfDocument pdf;
        pdf.load(pdfPath);
        const QRectF box = quorvel::EbookFixedPageItem::fitted(pdf.pagePointSize(0), QRectF(QPointF(), QSizeF(kPdfPixels)));
        const QImage page = quorvel::EbookFixedPageItem::themed(pdf.render(0, box.size().toSize()), sepia, false);
        if (page.isNull()) {
            std::fprintf(stderr, "the PDF page did not render\n");
            return 1;
        }
        pdfOurs.push_back(since(timer));

        timer.restart();
        QProcess pdftoppm;
        // pdftoppm counts pages from 1, so this is page 0 of the render above. Its time includes
        // starting the process, encoding the PNG and writing it to the temporary folder.
        pdftoppm.start(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                                    QStringLiteral("1"), QStringLiteral("-scale-to-x"), QString::number(int(box.width())),
                                                    QStringLiteral("-scale-to-y"), QString::number(int(box.height())), pdfPath,
                                                    dir.filePath(QStringLiteral("page"))});
        // Waits without a limit; the wait returns false when the program could not be started, for
        // example when it is not installed.
        if (!pdftoppm.waitForFinished(-1) || pdftoppm.exitCode() != 0) {
            std::fprintf(stderr, "pdftoppm failed (poppler-utils)\n");
            return 1;
        }
        pdfReference.push_back(since(timer));
    }
    std::printf("a PDF page at %d x %d pixels (median of 15, ms)\n", kPdfPixels.width(), kPdfPixels.height());
    std::printf("%-34s %7.2f\n", "opened, rendered, sepia", median(pdfOurs));
    std::printf("%-34s %7.2f\n", "pdftoppm -png", median(pdfReference));
    std::printf("%-34s %7.2f  (aim <= 1.5)\n", "ratio", median(pdfOurs) / median(pdfReference));
    return 0;
}
