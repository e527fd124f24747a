// A file pane with 100,000 entries: applying a page of them (rows, selection, list model),
// re-sorting 100,000 search results by name with folders first beside ICU sort keys of the
// same names sorted with memcmp, and the listing cache's writes while scroll mode's load-more
// grows one folder's cached list to 100,000 entries in 500 chunks.
// Run: build with -DQUORVEL_BUILD_BENCH=ON, then bench/bench_pane_items.
#include "bench/BenchFileEntries.h"
#include "CoreZarnKit/files/FileItemOrdering.h"
#include "CoreZarnKit/files/FileListCache.h"
#include "Quorvel/files/model/FilesViewModel.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <unicode/coll.h>
#include <unicode/locid.h>

#include <cstring>
#include <iostream>
#include <vector>

namespace quorvel {

struct FilesViewModelBenchAccess {
    static void applyPage(FilesViewModel &pane, const QList<czk::FileItem> &items)
    {
        pane.setItems(items);
        pane.m_totalCount = items.size();
        pane.pruneSelection();
    }
};

} // namespace quorvel

namespace {

constexpr int kEntries = 100000;

QList<czk::FileItem> entries(int count, int offset = 0)
{
    return bench::fileEntries(count, offset);
}

const QList<czk::FileItem> &allEntries()
{
    static const QList<czk::FileItem> items = entries(kEntries);
    return items;
}

void BM_ApplyPageOf100000(benchmark::State &state)
{
    quorvel::FilesViewModel pane;
    const QList<czk::FileItem> &page = allEntries();
    QList<czk::FileItem> other = entries(kEntries, kEntries);
    QSet<QString> selection;
    for (int i = 0; i < kEntries; i += 10)
        selection.insert(page[i].id);
    bool flip = false;
    for (auto _ : state) {
        pane.setSelection(selection);
        quorvel::FilesViewModelBenchAccess::applyPage(pane, flip ? other : page);
        flip = !flip;
        benchmark::DoNotOptimize(pane.itemModel()->rowCount());
    }
    state.SetItemsProcessed(state.iterations() * kEntries);
}

// The pane re-sorts the results it received and holds alone (moved in), and, when its rows
// still share them, a list whose entries must be copied (state.range(0) == 1).
void BM_ResortSearchResultsByName(benchmark::State &state)
{
    const bool shared = state.range(0) == 1;
    for (auto _ : state) {
        state.PauseTiming();
        QList<czk::FileItem> received = entries(kEntries);
        const QList<czk::FileItem> rows = shared ? received : QList<czk::FileItem>();
        state.ResumeTiming();
        QList<czk::FileItem> sorted = czk::sortFileItems(std::move(received), true, {czk::FileSort::Field::name, true});
        benchmark::DoNotOptimize(sorted);
        state.PauseTiming();
        sorted = {};
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kEntries);
}

// The reference: ICU sort keys of the same names (numeric collation), sorted with memcmp.
void BM_ReferenceIcuSortKeysMemcmp(benchmark::State &state)
{
    const QList<czk::FileItem> &items = allEntries();
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(icu::Locale::getRoot(), status));
    collator->setStrength(icu::Collator::SECONDARY);
    collator->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
    for (auto _ : state) {
        std::vector<std::string> keys;
        keys.reserve(items.size());
        for (const auto &item : items) {
            const icu::UnicodeString name(reinterpret_cast<const UChar *>(item.name.utf16()), int32_t(item.name.size()));
            std::string key(64, '\0');
            int32_t length = collator->getSortKey(name, reinterpret_cast<uint8_t *>(key.data()), int32_t(key.size()));
            if (length > int32_t(key.size())) {
                key.resize(size_t(length));
                length = collator->getSortKey(name, reinterpret_cast<uint8_t *>(key.data()), int32_t(key.size()));
            }
            key.resize(size_t(length));
            keys.push_back(std::move(key));
        }
        std::vector<int> order(keys.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = int(i);
        std::sort(order.begin(), order.end(), [&](int a, int b) {
            const auto &ka = keys[size_t(a)];
            const auto &kb = keys[size_t(b)];
            const int c = std::memcmp(ka.data(), kb.data(), std::min(ka.size(), kb.size()));
            return c != 0 ? c < 0 : ka.size() < kb.size();
        });
        benchmark::DoNotOptimize(order);
    }
    state.SetItemsProcessed(state.iterations() * kEntries);
}

// Scroll mode grows one folder's cached list chunk by chunk: 500 saves of 200 more entries.
// Writes that pile up on the cache's queue are written once, with the latest state.
void BM_CacheWritesWhileLoadingMore(benchmark::State &state)
{
    const QList<czk::FileItem> &items = allEntries();
    for (auto _ : state) {
        QTemporaryDir folder;
        czk::FileListCache cache(folder.path());
        cache.load(1);
        const czk::FileListCacheKey key{QStringLiteral("9007199254740993"), QStringLiteral("user_utime"), false, true};
        const qint64 before = czk::FileListCache::bytesWritten();
        const qint64 filesBefore = czk::FileListCache::filesWritten();
        czk::CachedFileList list;
        list.totalCount = kEntries;
        list.savedAt = QDateTime::currentDateTimeUtc();
        for (int chunk = 0; chunk < kEntries / 200; ++chunk) {
            list.items.append(items.mid(chunk * 200, 200));
            cache.put(key, list);
        }
        czk::FileListCache::flushQueue();
        const qint64 written = czk::FileListCache::bytesWritten() - before;
        state.counters["bytesWritten"] = double(written);
        state.counters["fileWrites"] = double(czk::FileListCache::filesWritten() - filesBefore);
        state.counters["finalFileBytes"] = double(QFileInfo(*cache.filePath()).size());
    }
}

} // namespace

BENCHMARK(BM_ApplyPageOf100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResortSearchResultsByName)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReferenceIcuSortKeysMemcmp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CacheWritesWhileLoadingMore)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
