// Opening the video entry of 20,500 files on the stand-in ("Marathon 马拉松" of its lived-in
// library): the detail page's model loads the entry (its files in pages of 100, one after
// another, up to the read's bound at offset 20,100: 202 pages) until the first page of 50 rows
// is there to show, beside the same 202 file-page requests sent one after another through a
// bare QNetworkAccessManager over the same HTTPS port in the same run. Best and median of 5
// rounds each.
// Run: build with -DQUORVEL_BUILD_BENCH=ON (Release), then bench/bench_watch_detail.
#include "bench/BenchDetailFiles.h"
#include "bench/BenchEnvironment.h"
#include "bench/BenchTasks.h"
#include "CoreZarnKit/medialibrary/MediaLibraryService.h"
#include "Quorvel/features/watch/WatchDetailPage.h"
#include "Quorvel/features/watch/WatchDetailViewModel.h"

#include <QGuiApplication>
#include <QUrlQuery>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace {

constexpr int kPages = 202;
constexpr int kReadFiles = kPages * 100;
constexpr int kRounds = 5;
const QString kTitle = QStringLiteral("Marathon 马拉松");

} // namespace

using bench::finish;
using bench::median;

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    bench::SignedInEnvironment signedIn;
    if (!signedIn.ready()) {
        std::fprintf(stderr, "no session\n");
        return 1;
    }
    quorvel::AppEnvironment &env = *signedIn.env;

    // The lived-in library with its entry of 20,500 files.
    try {
        signedIn.service.testControl("POST", QStringLiteral("webapi.zarn.example"),
                                     QStringLiteral("/__test/multimedia/watch_demo"), R"({"huge": true})");
    } catch (const std::exception &failure) {
        std::fprintf(stderr, "the library was not made: %s\n", failure.what());
        return 1;
    }
    czk::WatchService service(env.apiClient());
    qint64 entry = 0;
    auto find = [](czk::WatchService *watch, qint64 *out) -> QCoro::Task<void> {
        const czk::WatchPage page = co_await watch->search(kTitle, {}, {}, {}, {}, {}, {}, 0, false, 0, 10);
        for (const auto &item : page.items) {
            if (item.title == kTitle)
                *out = item.id;
        }
    };
    if (!finish(find(&service, &entry)) || entry == 0) {
        std::fprintf(stderr, "no entry \"%s\"\n", qPrintable(kTitle));
        return 1;
    }

    std::vector<double> model;
    for (int round = 0; round < kRounds; ++round) {
        quorvel::WatchDetailViewModel detail(env.screenServices(), entry, kTitle, QUrl(), false);
        quorvel::WatchDetailPage page;
        page.setModel(&detail);
        QElapsedTimer timer;
        timer.start();
        if (!finish(detail.load(false)) || detail.files().size() != kReadFiles) {
            std::fprintf(stderr, "the model loaded %lld files\n", qlonglong(detail.files().size()));
            return 1;
        }
        if (page.pageRows().size() != 50) {
            std::fprintf(stderr, "the first page is not 50 rows\n");
            return 1;
        }
        model.push_back(double(timer.nsecsElapsed()) / 1e6);
    }

    // The bare loop: the same 202 pages with the session's cookies, one request after another.
    const std::optional<std::vector<double>> bare =
        bench::bareFilePages(signedIn, entry, kPages, kReadFiles, kRounds, {{"cover_size", "480"}});
    if (!bare)
        return 1;
    std::printf("opening an entry of 20,500 files (%d pages of 100) until its first 50 rows show, ms over %d rounds\n",
                kPages, kRounds);
    bench::printDetailFigures(model, *bare);
    return 0;
}
