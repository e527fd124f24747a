// Opening an audio entry of 5,000 files on the stand-in: the detail page's model loads the entry
// (its files in 50 pages of 100, one after another) until the files are there to show, beside
// the same 50 file-page requests sent one after another through a bare QNetworkAccessManager
// over the same HTTPS port in the same run. Best and median of 5 rounds each.
// Run: build with -DQUORVEL_BUILD_BENCH=ON (Release), then bench/bench_listen_detail.
#include "CoreZarnKit/api/Endpoint.h"
#include "CoreZarnKit/fileops/FileService.h"
#include "CoreZarnKit/medialibrary/MediaLibraryService.h"
#include "Quorvel/features/listen/ListenDetailViewModel.h"
#include "bench/BenchDetailFiles.h"
#include "bench/BenchEnvironment.h"
#include "bench/BenchTasks.h"

#include <QGuiApplication>
#include <QUrlQuery>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr qint64 kEntry = 104;
constexpr int kFiles = 5000;
constexpr int kRounds = 5;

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

    // 4,999 more files in the drive, related to the entry after its own one.
    czk::FileService files(env.apiClient());
    const QMap<QString, QString> form{{"pid", "0"}, {"count", QString::number(kFiles - 1)},
                                      {"pattern", "曲目 {n}.mp3"}, {"kind", "file"}};
    QByteArray added;
    auto add = [](quorvel::AppEnvironment *e, QString url, QMap<QString, QString> fields, QByteArray *out) -> QCoro::Task<void> {
        const auto answer = co_await e->apiClient().send(czk::Endpoint::post(url, {}, fields));
        *out = answer.body;
    };
    if (!finish(add(&env, files.webAPIURL("__test/add_folders"), form, &added)))
        return 1;
    QStringList ids;
    const nlohmann::json answer = nlohmann::json::parse(added.toStdString(), nullptr, false);
    for (const auto &id : answer.value("ids", nlohmann::json::array()))
        ids << QString::fromStdString(id.get<std::string>());
    if (ids.size() != kFiles - 1) {
        std::fprintf(stderr, "the drive made %lld files: %s\n", qlonglong(ids.size()), added.left(300).constData());
        return 1;
    }
    czk::ListenService service(env.apiClient());
    if (!finish(service.relateFiles(ids, kEntry, false)))
        return 1;

    std::vector<double> model;
    for (int round = 0; round < kRounds; ++round) {
        quorvel::ListenDetailViewModel detail(env.screenServices(), kEntry, QStringLiteral("Lullaby"), QUrl(), false);
        QElapsedTimer timer;
        timer.start();
        if (!finish(detail.load(false)) || detail.files().size() != kFiles) {
            std::fprintf(stderr, "the model loaded %lld files\n", qlonglong(detail.files().size()));
            return 1;
        }
        model.push_back(double(timer.nsecsElapsed()) / 1e6);
    }

    // The bare loop: the same 50 pages with the session's cookies, one request after another.
    const std::optional<std::vector<double>> bare = bench::bareFilePages(signedIn, kEntry, kFiles / 100, kFiles, kRounds);
    if (!bare)
        return 1;
    std::printf("opening an entry of %d files (50 pages of 100), ms over %d rounds\n", kFiles, kRounds);
    bench::printDetailFigures(model, *bare);
    return 0;
}
