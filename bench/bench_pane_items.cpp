// A file pane with 100,000 entries: applying a page of them (rows, selection, list model),
// re-sorting 100,000 search results by name with folders first beside ICU sort keys of the
// same names sorted with memcmp (aim: at most 2x, held alone or shared), scroll mode's
// load-more of 500 chunks of 200 into a pane and its cache (aim: a chunk's cost independent of
// the list before it), and the listing cache's bytes written while one folder's cached list
// grows to 100,000 entries in those chunks (aim: at most 3x the final file).
// Run: build with -DQUORVEL_BUILD_BENCH=ON, then bench/bench_pane_items.
#include "bench/BenchFileEntries.h"
#include "CoreZarnKit/files/FileItemOrdering.h"
#include "CoreZarnKit/files/FileListCache.h"
#include "Quorvel/features/files/model/FilesViewModel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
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
        pane.listing()->setItems(items);
        pane.listing()->setTotalCount(items.size());
        pane.m_selection->prune();
    }

    // What the pane does with one chunk of scroll mode's load-more: its rows grow and the
    // folder's cached list with them.
    static void appendChunk(FilesViewModel &pane, czk::FileListCache &cache, const czk::FileListCacheKey &key,
                            const QList<czk::FileItem> &chunk, qint64 totalCount)
    {
        pane.listing()->appendItems(chunk);
        pane.listing()->setTotalCount(totalCount);
        if (!cache.append(key, chunk, totalCount, pane.path(), 0, QDateTime::currentDateTimeUtc()))
            cache.put(key, czk::CachedFileList{pane.items(), pane.totalCount(), pane.path(), 0, QDateTime::currentDateTimeUtc()});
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

constexpr int kChunk = 200;

const czk::FileListCacheKey &benchKey()
{
    static const czk::FileListCacheKey key{QStringLiteral("9007199254740993"), QStringLiteral("user_utime"), false, true};
    return key;
}

// Scroll mode's load-more: 500 chunks of 200 entries into one pane, each saved to the folder's
// cached list as it comes. Reports the time per chunk over the first and the last 50 chunks:
// with a cost proportional to the chunk both are the same.
void BM_LoadMore500Chunks(benchmark::State &state)
{
    const QList<czk::FileItem> &items = allEntries();
    std::vector<QList<czk::FileItem>> chunks;
    for (int chunk = 0; chunk < kEntries / kChunk; ++chunk)
        chunks.push_back(items.mid(chunk * kChunk, kChunk));
    for (auto _ : state) {
        QTemporaryDir folder;
        czk::FileListCache cache(folder.path());
        cache.load(1);
        quorvel::FilesViewModel pane;
        double firstChunks = 0;
        double lastChunks = 0;
        for (size_t chunk = 0; chunk < chunks.size(); ++chunk) {
            QElapsedTimer timer;
            timer.start();
            if (chunk == 0)
                quorvel::FilesViewModelBenchAccess::applyPage(pane, chunks[0]);
            else
                quorvel::FilesViewModelBenchAccess::appendChunk(pane, cache, benchKey(), chunks[chunk], kEntries);
            const double ms = double(timer.nsecsElapsed()) / 1e6;
            if (chunk < 50)
                firstChunks += ms;
            if (chunk >= chunks.size() - 50)
                lastChunks += ms;
        }
        state.PauseTiming();
        czk::FileListCache::flushQueue();
        state.ResumeTiming();
        state.counters["msPerChunkFirst50"] = firstChunks / 50;
        state.counters["msPerChunkLast50"] = lastChunks / 50;
        benchmark::DoNotOptimize(pane.itemModel()->rowCount());
    }
}

// The listing cache's writes while scroll mode grows one folder's list chunk by chunk: 500
// saves of 200 more entries. state.range(0) == 0: the saves come faster than the queue writes;
// 1: each chunk comes after the previous write ended (a network slower than the disk).
void BM_CacheWritesWhileLoadingMore(benchmark::State &state)
{
    const bool paced = state.range(0) == 1;
    const QList<czk::FileItem> &items = allEntries();
    for (auto _ : state) {
        QTemporaryDir folder;
        czk::FileListCache cache(folder.path());
        cache.load(1);
        const czk::FileListCacheKey &key = benchKey();
        const qint64 before = czk::FileListCache::bytesWritten();
        const qint64 filesBefore = czk::FileListCache::filesWritten();
        czk::CachedFileList list;
        list.totalCount = kEntries;
        list.savedAt = QDateTime::currentDateTimeUtc();
        for (int chunk = 0; chunk < kEntries / kChunk; ++chunk) {
            const QList<czk::FileItem> more = items.mid(chunk * kChunk, kChunk);
            if (!cache.append(key, more, list.totalCount, list.path, list.serverUtime, list.savedAt)) {
                list.items = more;
                cache.put(key, list);
            }
            if (paced)
                czk::FileListCache::flushQueue();
        }
        czk::FileListCache::flushQueue();
        const qint64 written = czk::FileListCache::bytesWritten() - before;
        state.counters["bytesWritten"] = double(written);
        state.counters["fileWrites"] = double(czk::FileListCache::filesWritten() - filesBefore);
        const double finalBytes = double(QFileInfo(*cache.filePath()).size());
        state.counters["finalFileBytes"] = finalBytes;
        state.counters["writtenPerFinal"] = double(written) / finalBytes;
    }
}

} // namespace

BENCHMARK(BM_ApplyPageOf100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResortSearchResultsByName)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReferenceIcuSortKeysMemcmp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadMore500Chunks)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CacheWritesWhileLoadingMore)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
