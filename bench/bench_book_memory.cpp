// The memory that opening one file costs, read as the program reads it; run it under
// `/usr/bin/time -v` and read its "Maximum resident set size" (it prints its own peak last too):
//   bench/bench_book_memory FILE [FILE...]
// - a comic (.cbz): the comic parser and the reader's page source, every page shown in turn at
//   2560 x 1600 pixels, twice over, with the reader's picture budget;
// - a text book (.epub, .txt, .mobi, .azw3, .fb2, ...): the parser the ebook service picks, then
//   each chapter's display text as the reader extracts and converts it to open the chapter;
// - a subtitle file (.srt, .vtt, .ass, .ssa, .sub): the player's reading, decoded and parsed to
//   cues.
// Crafted files to try it on (zero runs, one huge chapter, millions of cues, TXT files of 300 MB
// on one line and on many) are made by bench/make_memory_inputs.py. A text book's peak is printed
// once parsed too. Build with -DQUORVEL_BUILD_BENCH=ON (it times nothing; the
// memory of a Debug build of the test flags is the same to within a few megabytes).
#include "CoreZarnKit/ebook/CbzParser.h"
#include "CoreZarnKit/ebook/ChineseVariantConverter.h"
#include "CoreZarnKit/ebook/EbookImageBook.h"
#include "CoreZarnKit/ebook/EbookParserFactory.h"
#include "CoreZarnKit/video/SubtitleParser.h"
#include "Quorvel/features/reader/EbookReaderModel.h"
#include "Quorvel/features/reader/EbookTypesetter.h"
#include "Quorvel/features/reader/source/EbookImageSource.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

#include <sys/resource.h>

#include <cstdio>
#include <exception>

namespace {

constexpr QSize kScreen(2560, 1600);

void comic(const QString &path)
{
    const auto book = czk::CbzParser().parse(path, nullptr, QFileInfo(path).fileName());
    quorvel::EbookImageSource pages(book, quorvel::EbookReaderModel::kImageCacheBudgetBytes);
    qint64 shown = 0;
    qint64 most = 0;
    for (int round = 0; round < 2; ++round) {
        for (qint64 page = 0; page < book->pageCount(); ++page) {
            shown += pages.image(page, kScreen) ? 1 : 0;
            most = std::max(most, pages.cachedBytes());
        }
    }
    std::printf("%s: %lld pages, %lld shown of %lld, the page cache at most %lld bytes\n", qPrintable(path),
                qint64(book->pageCount()), shown, 2 * qint64(book->pageCount()), most);
}

void textBook(const QString &path)
{
    const std::unique_ptr<czk::EbookParsing> parser = czk::EbookParserFactory::parser(QFileInfo(path).suffix().toLower());
    if (!parser)
        throw std::runtime_error("no parser for this extension");
    const czk::EbookDocument document = parser->parse(path, QFileInfo(path).fileName());
    rusage parsed{};
    getrusage(RUSAGE_SELF, &parsed);
    std::printf("%s: %lld bytes, peak resident once parsed: %ld kB\n", qPrintable(path), qint64(QFileInfo(path).size()), parsed.ru_maxrss);
    qint64 characters = 0;
    for (const czk::EbookChapter &chapter : document.chapters) {
        const czk::ExtractedText extracted = czk::ChineseVariantConverter::convertExtracted(
            quorvel::EbookTypesetter::extractedBody(chapter), czk::ChineseVariant::original);
        characters += extracted.text.size();
    }
    std::printf("%s: %lld chapters, %lld characters of display text\n", qPrintable(path), qint64(document.chapters.size()), characters);
}

void subtitles(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("the file cannot be read");
    const QString text = czk::SubtitleParser::decodeText(file.readAll(), std::nullopt);
    const QList<czk::SubtitleCue> cues = czk::SubtitleParser::parse(text, QFileInfo(path).suffix().toLower());
    std::printf("%s: %lld cues\n", qPrintable(path), qint64(cues.size()));
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    int status = 0;
    for (const QString &path : app.arguments().mid(1)) {
        const QString kind = QFileInfo(path).suffix().toLower();
        try {
            if (kind == u"cbz")
                comic(path);
            else if (QStringList{QStringLiteral("srt"), QStringLiteral("vtt"), QStringLiteral("ass"), QStringLiteral("ssa"), QStringLiteral("sub")}.contains(kind))
                subtitles(path);
            else
                textBook(path);
        } catch (const std::exception &error) {
            std::printf("%s: not read (%s)\n", qPrintable(path), error.what());
            status = 1;
        }
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak resident: %ld kB\n", usage.ru_maxrss);
    return status;
}
