// The Listen full list's grid holding 5,000 entries, scrolled 600 steps offscreen with the
// software renderer, beside a bare GridView of one Text per cell over the same titles with the
// same cell size; both frame times (p50, p95). Then the people index letters of 5,000 names as
// the browse page makes them, beside one reused ICU transliterator over their first characters.
// Run: build with -DQUORVEL_BUILD_BENCH=ON (Release), then bench/bench_listen_grid.
#include "bench/BenchEnvironment.h"
#include "bench/BenchMediaGrid.h"
#include "Quorvel/features/listen/ListenFilterViewModel.h"
#include "Quorvel/features/listen/ListenFullListViewModel.h"

#include <QElapsedTimer>
#include <QStringListModel>

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <cstdio>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int kEntries = 5000;
constexpr int kSteps = 600;
constexpr int kNames = 5000;
constexpr QSize kSize(1060, 680);

QList<czk::ListenItem> entries()
{
    QList<czk::ListenItem> items;
    for (int n = 1; n <= kEntries; ++n) {
        czk::ListenItem item;
        item.id = n;
        item.multimediaId = n;
        item.title = QStringLiteral("周杰伦 - 晴天 %1 (live at the Quorvel Hall)").arg(n);
        item.duration = 120 + n % 300;
        items.append(item);
    }
    return items;
}

QStringList names()
{
    const QStringList han = {QStringLiteral("周"), QStringLiteral("林"), QStringLiteral("王"), QStringLiteral("陈"),
                             QStringLiteral("张"), QStringLiteral("李"), QStringLiteral("刘"), QStringLiteral("杨")};
    const QStringList latin = {QStringLiteral("Adele"), QStringLiteral("Édith"), QStringLiteral("Ñico"),
                               QStringLiteral("3 Doors Down"), QStringLiteral("björk"), QStringLiteral("Øystein")};
    std::mt19937 random(7);
    QStringList all;
    for (int n = 0; n < kNames; ++n) {
        if (n % 3 == 0)
            all << latin[random() % latin.size()] + QString::number(n);
        else
            all << han[random() % han.size()] + han[random() % han.size()] + QString::number(n);
    }
    return all;
}

} // namespace

int main(int argc, char **argv)
{
    bench::OffscreenQuick quick(argc, argv);

    bench::SignedInEnvironment signedIn;
    if (!signedIn.ready()) {
        std::fprintf(stderr, "no session\n");
        return 1;
    }
    quorvel::ListenFullListViewModel list(signedIn.env->screenServices(), czk::ListenSection::added);
    const QList<czk::ListenItem> items = entries();
    quorvel::MediaFullListBenchAccess::fill(list, items);
    bench::ShownView grid = bench::showFullListGrid(quick.engine(), &list, "Listen", "listenFullListGrid", kSize);

    QStringList titles;
    for (const auto &item : items)
        titles << item.displayTitle();
    QStringListModel titleModel(titles);
    bench::ShownView bare = bench::showBareGrid(
        quick.engine(), &titleModel,
        "Text { required property string display; width: host.cellW - 16; text: display; wrapMode: Text.Wrap; "
        "maximumLineCount: 2 }",
        grid, kSize);

    // One row of cards per step, after the first 20 rows were drawn once.
    const double step = grid.flickable->property("cellHeight").toDouble();
    const bench::ScrollTimes times = bench::scrollRows(grid, bare, step, 20, kSteps);
    std::printf("grid of %d entries, %d scroll steps of one row (%.0f points; ms per frame)\n", kEntries, kSteps, step);
    bench::reportScroll("full list grid", times, 2.5);

    // The index letters: as the browse page makes them, and with a bare transliterator.
    const QStringList people = names();
    auto timed = [](const std::function<void()> &work) {
        double best = 1e18;
        for (int round = 0; round < 5; ++round) {
            QElapsedTimer timer;
            timer.start();
            work();
            best = std::min(best, double(timer.nsecsElapsed()) / 1e6);
        }
        return best;
    };
    QStringList ours;
    const double oursMs = timed([&] {
        ours.clear();
        for (const QString &name : people)
            ours << quorvel::ListenFilterViewModel::initial(name);
    });
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Transliterator> bareLatin(
        icu::Transliterator::createInstance(icu::UnicodeString::fromUTF8("Any-Latin; Latin-ASCII"), UTRANS_FORWARD, status));
    if (U_FAILURE(status))
        return 1;
    QStringList theirs;
    const double bareMs = timed([&] {
        theirs.clear();
        for (const QString &name : people) {
            icu::UnicodeString first(reinterpret_cast<const UChar *>(name.utf16()), 1);
            bareLatin->transliterate(first);
            first.toUpper();
            const UChar c = first.length() > 0 ? first.charAt(0) : u'#';
            theirs << ((c >= u'A' && c <= u'Z') ? QString(QChar(c)) : QStringLiteral("#"));
        }
    });
    std::printf("index letters of %d names (best of 5, ms): browse page %.2f, bare transliterator %.2f\n", kNames,
                oursMs, bareMs);
    std::printf("  ratio %.2f (aim: at most 1.50); letters agree: %s\n", oursMs / bareMs, ours == theirs ? "yes" : "no");
    return 0;
}
