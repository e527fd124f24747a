/*
 * Keeps listing pages in a hash beside a recency list of key texts, and mirrors both to one JSON
 * file per user. Changes are made in memory first; save() then puts a snapshot into a PendingSave
 * slot, and a task on the shared serial queue takes it out, encodes it and writes it. load() reads
 * through the same queue and binds the file that later saves go to. append() may leave its change
 * to a timer, so load() and the destructor write such a waiting growth before the old binding is
 * lost.
 */
#include "CoreZarnKit/files/FileListCache.h"

#include "CoreZarnKit/support/StrictJson.h"
#include "platform/async/SerialQueue.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <atomic>
#include <mutex>

namespace czk {

namespace {

// The recency order needs its own array: neither the hash nor a JSON object, whose keys are kept
// sorted, remembers it.
QByteArray encodeStored(const QHash<QString, CachedFileList> &entries, const QStringList &order)
{
    nlohmann::json stored = nlohmann::json::object();
    nlohmann::json entryObject = nlohmann::json::object();
    for (auto it = entries.cbegin(); it != entries.cend(); ++it)
        entryObject[it.key().toStdString()] = it.value().toJson();
    nlohmann::json orderArray = nlohmann::json::array();
    for (const auto &key : order)
        orderArray.push_back(key.toStdString());
    stored["entries"] = std::move(entryObject);
    stored["order"] = std::move(orderArray);
    return QByteArray::fromStdString(stored.dump());
}

// All or nothing: an exception from one page, or one order key that is not text, rejects the whole
// file. The results are built in locals and moved out at the end, so on false the caller's
// containers are untouched.
bool decodeStored(const QByteArray &bytes, QHash<QString, CachedFileList> &entries, QStringList &order)
{
    try {
        const auto stored = strict::parseBody(bytes);
        strict::requireObject(stored, "cache file");
        const auto *entryObject = strict::optionalMember(stored, "entries");
        if (!entryObject)
            return false;
        strict::requireObject(*entryObject, "entries");
        const auto &orderArray = strict::requiredArray(stored, "order");
        QHash<QString, CachedFileList> decoded;
        for (auto it = entryObject->begin(); it != entryObject->end(); ++it)
            decoded.insert(QString::fromStdString(it.key()), CachedFileList::decode(it.value()));
        QStringList decodedOrder;
        for (const auto &key : orderArray) {
            if (!key.is_string())
                return false;
            decodedOrder.append(strict::toQString(key));
        }
        entries = std::move(decoded);
        order = std::move(decodedOrder);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

std::atomic<qint64> g_bytesWritten{0};
std::atomic<qint64> g_filesWritten{0};

} // namespace

// The hand-over slot between save() and the queue task of one bound file. Both sides touch
// `latest`, so each access holds the mutex.
struct FileListCache::PendingSave {
    std::mutex mutex;
    // The state to write next, when a write is queued.
    std::optional<std::pair<QHash<QString, CachedFileList>, QStringList>> latest;
};

qint64 FileListCache::bytesWritten()
{
    return g_bytesWritten.load();
}

qint64 FileListCache::filesWritten()
{
    return g_filesWritten.load();
}

FileListCache::FileListCache(QString directory) : m_directory(std::move(directory))
{
    QDir().mkpath(m_directory);
}

// Only queues the write; the task holds the slot and the path, not `this`, so it can finish after
// the cache is gone.
FileListCache::~FileListCache()
{
    writeWaitingGrowth();
}

platform::SerialQueue &FileListCache::queue()
{
    static platform::SerialQueue shared(QStringLiteral("quorvel.filelist.cache"), platform::SerialQueue::Holds::storesWrites);
    return shared;
}

void FileListCache::flushQueue()
{
    queue().flush();
}

QString FileListCache::fileName(qint64 userId)
{
    return QStringLiteral("fileListCache_%1.json").arg(userId);
}

void FileListCache::load(std::optional<qint64> userId)
{
    // Must run while m_entries and m_filePath still belong to the old user; later, the growth
    // would be lost or saved under the wrong file.
    writeWaitingGrowth();
    // With zero here, the first append after a load is written at once, since any count is at
    // least 2 * 0.
    m_writtenEntries = 0;
    m_entries.clear();
    m_order.clear();
    // Writes still queued for the previous file keep their own slot.
    m_pending.reset();
    if (!userId) {
        m_filePath.reset();
        return;
    }
    m_filePath = QDir(m_directory).filePath(fileName(*userId));
    const QString path = *m_filePath;
    const std::optional<QByteArray> bytes = queue().sync([path]() -> std::optional<QByteArray> {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        return file.readAll();
    });
    if (!bytes)
        return;
    QHash<QString, CachedFileList> entries;
    QStringList order;
    if (!decodeStored(*bytes, entries, order))
        return;
    m_entries = std::move(entries);
    for (const auto &key : order) {
        if (m_entries.contains(key))
            m_order.append(key);
    }
}

std::optional<CachedFileList> FileListCache::get(const FileListCacheKey &key)
{
    const QString keyText = key.storageKey();
    auto it = m_entries.constFind(keyText);
    if (it == m_entries.cend())
        return std::nullopt;
    touch(keyText);
    return it.value();
}

void FileListCache::put(const FileListCacheKey &key, CachedFileList page)
{
    const QString keyText = key.storageKey();
    m_entries.insert(keyText, std::move(page));
    // The page is made newest before evicting, so a 51st page pushes out the first key of m_order,
    // not itself.
    touch(keyText);
    evictIfNeeded();
    save();
}

bool FileListCache::append(const FileListCacheKey &key, const QList<FileItem> &items, qint64 totalCount,
                           const QList<PathNode> &path, qint64 serverUtime, const QDateTime &savedAt)
{
    const QString keyText = key.storageKey();
    auto it = m_entries.find(keyText);
    if (it == m_entries.end())
        return false;
    CachedFileList &page = it.value();
    // The stored list is the cache's own (or shared only with a write in flight), so it grows
    // in place.
    page.items.append(items);
    page.totalCount = totalCount;
    if (page.path != path)
        page.path = path;
    page.serverUtime = serverUtime;
    page.savedAt = savedAt;
    touch(keyText);
    const qsizetype entries = entryCount();
    // With 100 entries last written, growth to 150 waits and growth to 200 is saved at once; so is
    // a page that has reached totalCount. Without a bound user m_writtenEntries stays 0, so this
    // branch is taken and no timer starts.
    if (page.items.size() >= totalCount || entries >= 2 * m_writtenEntries) {
        save();
        return true;
    }
    m_growthWaiting = true;
    if (!m_growthTimer) {
        m_growthTimer = std::make_unique<QTimer>();
        m_growthTimer->setSingleShot(true);
        m_growthTimer->setInterval(kGrowthWriteDelayMs);
        QObject::connect(m_growthTimer.get(), &QTimer::timeout, [this] { writeWaitingGrowth(); });
    }
    // start() on a running timer begins the delay again: growth at 0 s and 4 s is written at 9 s,
    // not 5 s.
    m_growthTimer->start();
    return true;
}

void FileListCache::writeWaitingGrowth()
{
    if (m_growthWaiting)
        save();
}

void FileListCache::invalidate(const QString &directoryId)
{
    // The separator keeps folder "1" from matching the keys of folder "12".
    const QString prefix = directoryId + u'|';
    bool removed = false;
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (it.key().startsWith(prefix)) {
            it = m_entries.erase(it);
            removed = true;
        } else {
            ++it;
        }
    }
    m_order.removeIf([&](const QString &key) { return key.startsWith(prefix); });
    if (removed)
        save();
}

void FileListCache::updateItem(const QString &directoryId, const QString &itemId,
                               const std::function<void(FileItem &)> &mutation)
{
    const QString prefix = directoryId + u'|';
    bool changed = false;
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (!it.key().startsWith(prefix))
            continue;
        auto &items = it.value().items;
        for (auto &item : items) {
            if (item.id == itemId) {
                mutation(item);
                changed = true;
                // Ends the search in this page only; the same folder can be stored under several
                // sorts, and its other pages are still visited.
                break;
            }
        }
    }
    if (changed)
        save();
}

void FileListCache::clear()
{
    m_entries.clear();
    m_order.clear();
    save();
}

void FileListCache::touch(const QString &keyText)
{
    m_order.removeAll(keyText);
    m_order.append(keyText);
}

void FileListCache::evictIfNeeded()
{
    // The order can run out first, since entries of a loaded file that its order does not name are
    // missing from m_order; the second test ends the loop then.
    while (m_entries.size() > kMaxPages && !m_order.isEmpty())
        m_entries.remove(m_order.takeFirst());
}

qsizetype FileListCache::entryCount() const
{
    qsizetype count = 0;
    for (const auto &page : m_entries)
        count += page.items.size();
    return count;
}

void FileListCache::save()
{
    // Every save writes the whole state, so a growth waiting is written with it.
    m_growthWaiting = false;
    if (m_growthTimer)
        m_growthTimer->stop();
    if (!m_filePath)
        return;
    m_writtenEntries = entryCount();
    if (!m_pending)
        m_pending = std::make_shared<PendingSave>();
    // Copies share their data with the live state until it changes (implicit sharing), so
    // the snapshot is cheap here and unaffected by later changes.
    {
        std::lock_guard lock(m_pending->mutex);
        // A filled slot means a queued task has not yet taken its state; that task will write the
        // newer snapshot, so no second one is queued.
        const bool queued = m_pending->latest.has_value();
        m_pending->latest.emplace(m_entries, m_order);
        if (queued)
            return;
    }
    const std::shared_ptr<PendingSave> pending = m_pending;
    const QString path = *m_filePath;
    queue().async([pending, path] {
        std::optional<std::pair<QHash<QString, CachedFileList>, QStringList>> state;
        {
            std::lock_guard lock(pending->mutex);
            // Emptying the slot makes the next save() queue a new task. Encoding happens after the
            // lock is released, so the main thread waits only for the swap.
            state.swap(pending->latest);
        }
        if (!state)
            return;
        try {
            const QByteArray bytes = encodeStored(state->first, state->second);
            QSaveFile file(path);
            if (!file.open(QIODevice::WriteOnly))
                return;
            // QSaveFile writes to a temporary file that replaces the real one on commit(), so
            // returning early keeps the old contents.
            if (file.write(bytes) != bytes.size()) {
                file.cancelWriting();
                return;
            }
            if (file.commit()) {
                g_bytesWritten += bytes.size();
                ++g_filesWritten;
            }
        } catch (const std::exception &) {
            // A save that fails leaves the previous file; the next save writes everything.
        }
    });
}

} // namespace czk
