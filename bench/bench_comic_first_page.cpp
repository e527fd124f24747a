// The first page of a comic as the reader shows it, timed as a whole process: the comic parser
// opens the archive (its directory), the reader's page source reads page 1's entry and decodes it
// for a 2560 x 1600 screen, as the reader does when a comic opens. Its reference is the same page
// taken out and decoded by two programs, also as whole processes. The archives come from
// bench/make_comics.py; build with -DQUORVEL_BUILD_BENCH=ON, then:
//   hyperfine -N -w 3 'build-bench/bench/bench_comic_first_page A.cbz' \
//     "sh -c 'unzip -p A.cbz scans/page001.jpg | djpeg >/dev/null'"
//   /usr/bin/time -v build-bench/bench/bench_comic_first_page A.cbz
// With --steps it prints on the error stream how long opening the archive and showing the page
// took inside the process (the rest of the process's time is its start and its end).
#include "CoreZarnKit/ebook/CbzParser.h"
#include "CoreZarnKit/ebook/EbookImageBook.h"
#include "Quorvel/features/reader/EbookReaderModel.h"
#include "Quorvel/features/reader/source/EbookImageSource.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>

#include <cstdio>
#include <exception>

namespace {

constexpr QSize kScreen(2560, 1600);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    const bool steps = arguments.removeAll(QStringLiteral("--steps")) > 0;
    if (arguments.size() != 1) {
        std::fprintf(stderr, "usage: bench_comic_first_page [--steps] ARCHIVE.cbz\n");
        return 2;
    }
    const QString path = arguments.first();
    try {
        QElapsedTimer clock;
        clock.start();
        const auto book = czk::CbzParser().parse(path, nullptr, QFileInfo(path).fileName());
        const qint64 opened = clock.nsecsElapsed();
        quorvel::EbookImageSource pages(book, quorvel::EbookReaderModel::kImageCacheBudgetBytes);
        const std::optional<QImage> page = pages.image(0, kScreen);
        const qint64 shown = clock.nsecsElapsed();
        if (!page) {
            std::printf("%s: page 1 (%s) not shown\n", qPrintable(path), qPrintable(book->names().first()));
            return 1;
        }
        std::printf("%s: %lld pages; page 1 (%s) %dx%d, shown at %dx%d\n", qPrintable(path), qint64(book->pageCount()),
                    qPrintable(book->names().first()), pages.originalSize(0)->width(), pages.originalSize(0)->height(), page->width(),
                    page->height());
        if (steps)
            std::fprintf(stderr, "opening %.1f ms, page 1 %.1f ms\n", opened / 1e6, (shown - opened) / 1e6);
    } catch (const std::exception &error) {
        std::printf("%s: not read (%s)\n", qPrintable(path), error.what());
        return 1;
    }
    return 0;
}
