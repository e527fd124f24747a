/*
 * Keeps a folder of sparse video files within a disk budget by deleting files long unplayed and
 * cutting others down to their head. Queued, timed, direct and session-triggered runs meet in
 * runLocked, which lists the folder, ages the files, then trims the oldest until the total fits. A
 * session claims its file, plays and releases it; the counts kept in the shared State take that
 * file out of a run's list. trimToHead does the cutting and relies on the map file to know which
 * blocks are stored. Sizes are allocated blocks, since the length of a sparse file says little
 * about its cost.
 */
#include "CoreZarnKit/playback/StreamCacheMaintenance.h"

#include "CoreZarnKit/support/Graphemes.h"
#include "CoreZarnKit/support/KitDefaults.h"
#include "platform/async/Clock.h"
#include "platform/async/SerialQueue.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>

namespace czk {

namespace {

constexpr qint64 kMinKeyLength = 16;
constexpr qint64 kMaxKeyLength = 64;
// Free space picks the budget: none below 15 GiB, a fixed 10 GiB from there to below 30 GiB, and
// above that a quarter of the free space held between 20 and 100 GiB.
constexpr qint64 kNoBudgetBelow = 15 * StreamCacheMaintenance::kGiB;
constexpr qint64 kSmallDiskBelow = 30 * StreamCacheMaintenance::kGiB;
constexpr qint64 kSmallDiskBudget = 10 * StreamCacheMaintenance::kGiB;
constexpr qint64 kMinBudget = 20 * StreamCacheMaintenance::kGiB;
constexpr qint64 kMaxBudget = 100 * StreamCacheMaintenance::kGiB;
constexpr double kDeleteAfterDays = 10;
constexpr double kTrimAfterDays = 5;
constexpr double kSecondsPerDay = 86400;
constexpr double kPeriodSeconds = 43200;
constexpr qint64 kPunchAlign = 4096;
// Four tag bytes and an eight-byte video length; the block bitmap starts right after them.
constexpr qint64 kMapHeaderBytes = 12;
constexpr qint64 kMapKeptBytes = 14; // the header and the head's two bitmap bytes

const QString kFolderName = QStringLiteral("VideoStreamCache");
const QString kCacheSuffix = QStringLiteral(".cache");
const QString kMapSuffix = QStringLiteral(".map");

const platform::Logger &cacheLog()
{
    static const platform::Logger logger = KitLog::make(QStringLiteral("player"));
    return logger;
}

// Process-wide state with a mutex per concern. A thread holding maintenanceLock may briefly take
// configLock or inUseLock, as runLocked does. Taking maintenanceLock while holding one of those
// would reverse the order and could deadlock.
struct State {
    std::mutex configLock;
    StreamCacheMaintenance::Configuration config;

    std::mutex inUseLock;
    // Keyed by data-file path, with the number of open sessions as the value. An entry is erased
    // when its count reaches zero, so presence alone means in use.
    std::map<QString, int> inUse;

    // Held for a whole run, and by a claim until its path is registered. It is not recursive, so
    // code that already holds it must call runLocked, not runMaintenance.
    std::mutex maintenanceLock;
    platform::SerialQueue queue{QStringLiteral("quorvel.cache.maintenance")};
    std::mutex timerLock;
    // Declared after the queue and therefore destroyed before it. Null until the first schedule().
    std::unique_ptr<platform::SerialQueue::Timer> timer;
};

State &state()
{
    static State s;
    return s;
}

// Returns a copy, so the lock is released before a caller invokes the clock or the free-space
// function. A callback that asked for one of the folders would otherwise lock configLock twice.
StreamCacheMaintenance::Configuration config()
{
    std::lock_guard lock(state().configLock);
    return state().config;
}

QDateTime now()
{
    const auto clock = config().clock;
    return clock ? clock->now() : QDateTime::currentDateTimeUtc();
}

// Bytes the file really holds on disk; 0 when it cannot be read. Links are not followed.
qint64 allocatedBytes(const QString &path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    // st_blocks counts units of 512 bytes whatever the file system's own block size. A 1 GiB file
    // with 64 MiB written counts as about 64 MiB.
    return qint64(st.st_blocks) * 512;
}

std::optional<QDateTime> modificationDate(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1'000'000, Qt::UTC);
}

bool setModificationDate(const QString &path, const QDateTime &date)
{
    const qint64 ms = date.toMSecsSinceEpoch();
    struct timespec times[2];
    times[0].tv_sec = 0;
    // Leaves the access time as it is; only the modification time carries meaning here.
    times[0].tv_nsec = UTIME_OMIT;
    // Rounds down for dates before 1970 too, because tv_nsec must not be negative: -1500 ms
    // becomes -2 s plus 500,000,000 ns.
    times[1].tv_sec = time_t(ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000));
    times[1].tv_nsec = long(ms - qint64(times[1].tv_sec) * 1000) * 1'000'000;
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

// Used when the date of neither file can be read: the entry then counts as older than both age
// limits and is deleted.
const QDateTime &distantPast()
{
    static const QDateTime date = QDateTime::fromSecsSinceEpoch(-62135596800LL, Qt::UTC); // year 1
    return date;
}

std::map<QString, int> inUseCopy()
{
    std::lock_guard lock(state().inUseLock);
    return state().inUse;
}

// The cache folder's entries, one level, hidden ones included; none when it cannot be listed.
std::optional<QFileInfoList> listFolder(const QString &folder)
{
    QDir dir(folder);
    if (!dir.exists())
        return std::nullopt;
    // The System filter also brings in links whose target is gone, so clearing the folder can
    // remove them.
    return dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

bool isKeyCharacter(const QString &character)
{
    return character == u"_" || character == u"-" || startsWithAlphabetic(character) || startsWithNumeric(character);
}

struct Entry {
    QString cache;
    QString map;
    qint64 size = 0;
    QDateTime lastPlay;
};

// The caller must hold maintenanceLock. One pass works by age, a second by budget. The in-use
// snapshot taken at the start holds for the whole run: a claim needs the same lock, and a release
// midway only means that its file sits this run out.
void runLocked()
{
    const std::map<QString, int> inUse = inUseCopy();
    const auto listing = listFolder(StreamCacheMaintenance::cacheFolder());
    if (!listing)
        return;
    std::vector<Entry> entries;
    for (const QFileInfo &info : *listing) {
        const QString path = info.absoluteFilePath();
        // suffix() is the part after the last dot, so "k.cache.map" reads as "map" and is passed
        // over. The in-use test compares strings, so sessions must register a path spelled exactly
        // as absoluteFilePath gives it.
        if (info.suffix() != QStringLiteral("cache") || inUse.count(path))
            continue;
        Entry entry;
        entry.cache = path;
        entry.map = path + kMapSuffix;
        entry.size = allocatedBytes(path);
        entry.lastPlay = modificationDate(entry.map).value_or(modificationDate(path).value_or(distantPast()));
        entries.push_back(entry);
    }
    qint64 total = 0;
    for (const Entry &entry : entries)
        total += entry.size;
    const QDateTime current = now();

    std::vector<Entry> kept;
    for (Entry &entry : entries) {
        // A date in the future gives a negative age, which passes both limits. The limits are
        // strict: at exactly 10 days a video is trimmed, not deleted.
        const double age = double(entry.lastPlay.msecsTo(current)) / 1000.0 / kSecondsPerDay;
        if (age > kDeleteAfterDays) {
            QFile::remove(entry.cache);
            QFile::remove(entry.map);
            total -= entry.size;
            cacheLog().notice(QStringLiteral("[cache-maintain] 超 10 天未播，删除 %@（%lldMB）"), QFileInfo(entry.cache).fileName(),
                         entry.size / StreamCacheMaintenance::kMiB);
            continue;
        }
        if (age > kTrimAfterDays) {
            const qint64 freed = StreamCacheMaintenance::trimToHead(entry.cache, entry.map);
            total -= freed;
            entry.size -= freed;
        }
        kept.push_back(entry);
    }

    // With no budget the limit becomes 0, so on a nearly full disk trimming goes on through the
    // kept files for as long as any bytes are counted.
    const qint64 budget = StreamCacheMaintenance::diskBudget().value_or(0);
    if (total <= budget)
        return;
    std::stable_sort(kept.begin(), kept.end(), [](const Entry &a, const Entry &b) { return a.lastPlay < b.lastPlay; });
    for (const Entry &entry : kept) {
        // A file already cut to its head yields 0 here. The heads alone may therefore still exceed
        // the budget when the loop ends; this pass deletes nothing.
        total -= StreamCacheMaintenance::trimToHead(entry.cache, entry.map);
        if (total <= budget)
            break;
    }
}

// Unlike the total in runLocked this includes files in use, because another session's file takes
// room from the new one as well.
qint64 otherCacheBytes(const QString &excluding)
{
    const auto listing = listFolder(StreamCacheMaintenance::cacheFolder());
    if (!listing)
        return 0;
    qint64 other = 0;
    for (const QFileInfo &info : *listing) {
        if (info.suffix() == QStringLiteral("cache") && info.absoluteFilePath() != excluding)
            other += allocatedBytes(info.absoluteFilePath());
    }
    return other;
}

std::optional<qint64> budgetAfterRun(const QString &excluding)
{
    runLocked();
    const auto budget = StreamCacheMaintenance::diskBudget();
    if (!budget)
        return std::nullopt;
    // With a budget of 50 GiB and 45 GiB in other files, 5 GiB would remain, so the floor gives
    // 20. With a budget of 10 GiB the floor is the budget itself, and other files do not reduce
    // it.
    return std::max(*budget - otherCacheBytes(excluding), std::min(*budget, kMinBudget));
}

// Allocated bytes of a tree, hidden entries skipped, links never followed.
qint64 treeBytes(const QString &folder)
{
    qint64 total = 0;
    QDirIterator it(folder, QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        total += allocatedBytes(it.next());
    return total;
}

bool isRealFolder(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Removes an entry with everything in it; a link is removed itself, its target stays.
bool removeEntry(const QString &path)
{
    if (isRealFolder(path))
        return QDir(path).removeRecursively();
    return ::unlink(QFile::encodeName(path).constData()) == 0;
}

} // namespace

void StreamCacheMaintenance::configure(Configuration configuration)
{
    std::lock_guard lock(state().configLock);
    state().config = std::move(configuration);
}

QString StreamCacheMaintenance::cachesDirectory()
{
    const QString configured = config().cachesDirectory;
    if (!configured.isEmpty())
        return configured;
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/Quorvel");
}

QString StreamCacheMaintenance::cacheFolder()
{
    return cachesDirectory() + u'/' + kFolderName;
}

QString StreamCacheMaintenance::temporaryDirectory()
{
    const QString configured = config().temporaryDirectory;
    return configured.isEmpty() ? cachesDirectory() + QStringLiteral("/tmp") : configured;
}

QString StreamCacheMaintenance::legacyPlayerFolder()
{
    return cachesDirectory() + QStringLiteral("/PlayerZarn");
}

void StreamCacheMaintenance::schedule()
{
    runMaintenanceAsync();
    std::lock_guard lock(state().timerLock);
    // A repeated call queues another run but keeps the first timer, so the periodic runs are not
    // doubled.
    if (!state().timer)
        state().timer = state().queue.startTimer(kPeriodSeconds, kPeriodSeconds, [] { runMaintenance(); });
}

void StreamCacheMaintenance::runMaintenanceAsync()
{
    state().queue.async([] { runMaintenance(); });
}

void StreamCacheMaintenance::runMaintenance()
{
    std::lock_guard lock(state().maintenanceLock);
    runLocked();
}

void StreamCacheMaintenance::waitForQueuedRuns()
{
    state().queue.flush();
}

std::optional<QString> StreamCacheMaintenance::cachePath(const QString &forURL)
{
    if (!forURL.startsWith(QStringLiteral("http")))
        return std::nullopt;
    const QUrl url(forURL, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    const QStringList pieces = url.path(QUrl::FullyDecoded).split(u'/', Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return std::nullopt;
    const QString &key = pieces.front();
    const QStringList characters = graphemeClusters(key);
    if (characters.size() < kMinKeyLength || characters.size() > kMaxKeyLength)
        return std::nullopt;
    if (!std::all_of(characters.begin(), characters.end(), isKeyCharacter))
        return std::nullopt;
    QDir().mkpath(cacheFolder());
    return cacheFolder() + u'/' + key + kCacheSuffix;
}

std::optional<qint64> StreamCacheMaintenance::diskBudget()
{
    std::optional<qint64> free;
    if (const auto probe = config().freeSpace) {
        free = probe();
    } else {
        struct statvfs fs {};
        // f_bavail leaves out the blocks reserved for the superuser. If the call fails, free stays
        // empty and there is no budget.
        if (::statvfs(QFile::encodeName(QDir::homePath()).constData(), &fs) == 0)
            free = qint64(fs.f_bavail) * qint64(fs.f_frsize);
    }
    if (!free || *free < kNoBudgetBelow)
        return std::nullopt;
    if (*free < kSmallDiskBelow)
        return kSmallDiskBudget;
    // 100 GiB free gives 25 GiB; 40 GiB gives 10, raised to 20; 500 GiB gives 125, lowered to 100.
    return std::clamp(*free / 4, kMinBudget, kMaxBudget);
}

std::optional<qint64> StreamCacheMaintenance::sessionBudget(const QString &excluding)
{
    std::lock_guard lock(state().maintenanceLock);
    return budgetAfterRun(excluding);
}

std::optional<qint64> StreamCacheMaintenance::claimSessionCache(const QString &cachePath)
{
    // The path joins the in-use set before the maintenance lock is let go: no run can come
    // between this session's run and its registration and trim the file it is about to open.
    std::lock_guard lock(state().maintenanceLock);
    // Without a budget nothing is registered, and the caller must not release the path: if another
    // session had it open, that session's count would drop.
    const auto budget = budgetAfterRun(cachePath);
    if (!budget)
        return std::nullopt;
    {
        std::lock_guard inUse(state().inUseLock);
        ++state().inUse[cachePath];
    }
    markPlayed(cachePath);
    return budget;
}

void StreamCacheMaintenance::releaseSessionCache(const QString &cachePath)
{
    {
        std::lock_guard lock(state().inUseLock);
        auto it = state().inUse.find(cachePath);
        // With two sessions on one file the first release leaves a count of 1 and the file stays
        // protected; the second erases it. Releasing an unknown path changes no count.
        if (it != state().inUse.end() && --it->second <= 0)
            state().inUse.erase(it);
    }
    markPlayed(cachePath);
    // Queued after the date is set, so this run sees the video as just played and trims older ones
    // first.
    runMaintenanceAsync();
}

std::map<QString, int> StreamCacheMaintenance::inUsePaths()
{
    return inUseCopy();
}

void StreamCacheMaintenance::markPlayed(const QString &cachePath)
{
    const QString map = cachePath + kMapSuffix;
    if (QFile::exists(map))
        setModificationDate(map, now());
}

// Checks in the map that something beyond the head is stored, clears those bits, then punches the
// data out. Returns 0 when there is nothing to cut or a step fails, so callers can subtract the
// result unconditionally. A second call finds no bit set and changes neither file.
qint64 StreamCacheMaintenance::trimToHead(const QString &cache, const QString &map)
{
    QFile mapFile(map);
    if (!mapFile.open(QIODevice::ReadOnly))
        return 0;
    QByteArray bytes = mapFile.readAll();
    mapFile.close();
    if (bytes.size() <= kMapHeaderBytes || !bytes.startsWith("MVC3"))
        return 0;
    qint64 size = 0;
    // The length is stored least significant byte first; assembling it bytewise works on any host
    // byte order.
    for (int i = 0; i < 8; ++i)
        size |= qint64(quint8(bytes[4 + i])) << (8 * i);
    if (size <= 0)
        return 0;
    // Rounds up: 100 MiB is 25 blocks, 64 MiB plus one byte is 17. Dividing first avoids the
    // overflow that adding to a huge stored length could cause.
    const qint64 blocks = size / kBlockBytes + (size % kBlockBytes ? 1 : 0);
    if (blocks <= kHeadBlocks)
        return 0;
    bool beyondHead = false;
    for (qint64 block = kHeadBlocks; block < blocks && !beyondHead; ++block) {
        const qint64 byte = kMapHeaderBytes + block / 8;
        if (byte >= bytes.size())
            break;
        // Bits run from the lowest upward: block 17 is bit 1 of byte 14. A map that ends early
        // counts as having no further blocks.
        beyondHead = (quint8(bytes[byte]) >> (block % 8)) & 1;
    }
    if (!beyondHead)
        return 0;

    const qint64 before = allocatedBytes(cache);
    const auto mapDate = modificationDate(map);
    // A set bit was found at byte 14 or later, so the array is longer than the kept part and this
    // range is valid.
    std::fill(bytes.begin() + kMapKeptBytes, bytes.end(), '\0');
    // The map is replaced before the data is punched, since a map still marking punched blocks
    // would vouch for zeros. QSaveFile swaps the new content in at commit, so an interruption
    // leaves the old map or the new one, not half of each.
    QSaveFile out(map);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        return 0;
    // The rewrite gave the map a fresh date, which would read as a play and restart the video's
    // age.
    if (mapDate)
        setModificationDate(map, *mapDate);

    const int fd = ::open(QFile::encodeName(cache).constData(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return 0;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return 0;
    }
    // Only whole 4096-byte units are punched. For 100 MiB plus 100 bytes the hole runs from 64 to
    // 100 MiB and the last 100 bytes stay.
    const qint64 length = qint64(st.st_size) / kPunchAlign * kPunchAlign;
    // Linux accepts PUNCH_HOLE only together with KEEP_SIZE. The file keeps its length, so block
    // offsets stay valid for a later download.
    if (length > kHeadBytes
        && ::fallocate(fd, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, kHeadBytes, length - kHeadBytes) != 0) {
        cacheLog().error(QStringLiteral("[cache-maintain] F_PUNCHHOLE 失败 errno=%d：%@"), errno, QFileInfo(cache).fileName());
        ::close(fd);
        return 0;
    }
    // Measured as the drop in allocated blocks, because the punched range may have been partly
    // empty already.
    const qint64 freed = std::max<qint64>(before - allocatedBytes(cache), 0);
    cacheLog().notice(QStringLiteral("[cache-maintain] 降级仅保头：%@ 释放 %lldMB"), QFileInfo(cache).fileName(), freed / kMiB);
    ::close(fd);
    return freed;
}

qint64 StreamCacheMaintenance::allocatedSize(const QString &ofFolder)
{
    qint64 total = 0;
    QDirIterator it(ofFolder, QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        total += allocatedBytes(it.next());
    return total;
}

qint64 StreamCacheMaintenance::clearVideoCache()
{
    const std::map<QString, int> inUse = inUseCopy();
    const auto listing = listFolder(cacheFolder());
    if (!listing)
        return 0;
    qint64 freed = 0;
    for (const QFileInfo &info : *listing) {
        const QString path = info.absoluteFilePath();
        // A map belongs to its data file: "k.cache.map" is looked up as "k.cache", so an open
        // session keeps both.
        const QString owner = path.endsWith(kMapSuffix) ? path.chopped(kMapSuffix.size()) : path;
        if (inUse.count(owner))
            continue;
        // Measured before removal, when there is still something to measure, and counted only if
        // the removal succeeds.
        const qint64 size = isRealFolder(path) ? treeBytes(path) : allocatedBytes(path);
        if (removeEntry(path))
            freed += size;
    }
    return freed;
}

qint64 StreamCacheMaintenance::clearTemporaryFiles()
{
    qint64 freed = 0;
    for (const QString &folder : {temporaryDirectory(), legacyPlayerFolder()}) {
        // A folder that is itself a link is left alone: its target is not ours to empty.
        if (!isRealFolder(folder))
            continue;
        const auto listing = listFolder(folder);
        if (!listing)
            continue;
        for (const QFileInfo &info : *listing) {
            const QString path = info.absoluteFilePath();
            const qint64 size = isRealFolder(path) ? treeBytes(path) : allocatedBytes(path);
            if (removeEntry(path))
                freed += size;
        }
    }
    return freed;
}

} // namespace czk
