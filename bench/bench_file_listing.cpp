// Decoding a listing answer of 10,000 entries into file records, beside a bare JSON parse of
// the same bytes. Run: build with -DQUORVEL_BUILD_BENCH=ON, then bench/bench_file_listing.
#include "CoreZarnKit/fileops/FileService.h"

#include <QByteArray>
#include <QString>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

namespace {

// Sets both the number of entries generated and the number the decoding benchmark expects back, so
// the two can't drift apart.
constexpr int kEntries = 10000;

// An answer shaped like the service's: files and folders, ids above 2^53 as text, numbers
// and digit strings mixed, labels on some entries, thumbnails on images.
QByteArray listingAnswer()
{
    nlohmann::json data = nlohmann::json::array();
    for (int i = 0; i < kEntries; ++i) {
        // Ids start above 2^53 (9007199254740992), where a double can no longer hold every
        // integer. As text they keep all their digits.
        const std::string id = std::to_string(9007199254800000LL + i);
        nlohmann::json entry = {
            {"n", (i % 3 == 0 ? "照片 " : "file") + std::to_string(i) + (i % 3 == 0 ? ".jpg" : ".txt")},
            {"te", std::to_string(1700000000 + i)}, {"tp", 1690000000 + i}, {"tu", std::to_string(1700000000 + i)},
            {"m", i % 7 == 0 ? 1 : 0}, {"is_top", 0}, {"hdf", 0}, {"score", i % 6}, {"fdes", 0}, {"sh", 0},
            {"fl", nlohmann::json::array()},
        };
        // Every 50th entry is a folder, 200 of the 10,000. A folder carries its own id in "cid"
        // and its parent in "pid", while a file has its own id in "fid" and its parent in "cid".
        if (i % 50 == 0) {
            entry["cid"] = id;
            entry["pid"] = "9007199254740993";
        } else {
            entry["fid"] = id;
            entry["cid"] = "9007199254740993";
            // Odd entries give the size as text and even ones as a number: i = 3 gives "3072", i =
            // 4 gives 4096. The largest, 9999 * 1024, still fits an int.
            entry["s"] = i % 2 ? nlohmann::json(std::to_string(i * 1024)) : nlohmann::json(i * 1024);
            entry["sha"] = "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709";
            entry["pc"] = "pc" + std::to_string(i);
            entry["ico"] = i % 3 == 0 ? "jpg" : "txt";
            if (i % 3 == 0)
                entry["u"] = "https://thumb.zarnimg.example/pc" + std::to_string(i) + "_100";
        }
        if (i % 10 == 0)
            entry["fl"] = nlohmann::json::array({{{"id", "1001"}, {"name", "重要"}, {"color", "#FF5A5A"}}});
        data.push_back(std::move(entry));
    }
    nlohmann::json answer = {
        {"state", true}, {"errNo", 0}, {"count", kEntries}, {"offset", 0}, {"order", "file_name"}, {"is_asc", 1},
        {"fc_mix", 0}, {"use_cache", 0}, {"last_utime", 1700000000}, {"cid", "9007199254740993"},
        {"path", nlohmann::json::array({{{"cid", 0}, {"name", "根目录"}}, {{"cid", "9007199254740993"}, {"name", "文档"}}})},
        {"data", std::move(data)},
    };
    return QByteArray::fromStdString(answer.dump());
}

const QByteArray &body()
{
    // Built on the first call and kept for the whole run, so both benchmarks read identical bytes.
    static const QByteArray bytes = listingAnswer();
    return bytes;
}

void BM_BareJsonParse(benchmark::State &state)
{
    // Fetched ahead of the loop, so building the answer isn't timed.
    const QByteArray &bytes = body();
    for (auto _ : state) {
        // The parsed tree is local to the iteration, so freeing it is part of the measured time.
        auto parsed = nlohmann::json::parse(bytes.constData(), bytes.constData() + bytes.size());
        benchmark::DoNotOptimize(parsed);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void BM_DecodeListingIntoFileItems(benchmark::State &state)
{
    const QByteArray &bytes = body();
    for (auto _ : state) {
        czk::FilePage page = czk::FileService::decodeListingAnswer(bytes, 0);
        // A page with any other count marks the benchmark as failed.
        if (page.items.size() != kEntries)
            state.SkipWithError("wrong number of items");
        benchmark::DoNotOptimize(page);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

} // namespace

BENCHMARK(BM_BareJsonParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeListingIntoFileItems)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
