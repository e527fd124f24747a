/*
 * Backs three lazily read parts of a book with shared state: copying a part copies only a
 * shared_ptr, so what one copy reads the others see. Const calls lock the state, run the pending
 * steps they need and answer from the stored result; a part with no state answers as empty.
 * Changing calls go through ownState() first, which splits off a private state when another copy
 * shares it, and lock only afterwards, because the split takes the lock itself. One-time steps are
 * std::functions moved out before they run, so they cannot run twice and release their captures
 * afterwards.
 */
#include "CoreZarnKit/ebook/EbookParts.h"

#include <mutex>
#include <vector>

namespace czk {

// ---- chapters

struct EbookChapterList::State {
    // Not recursive, and held while load and rest run: neither may call back into the same list,
    // or the thread would wait for itself.
    std::mutex mutex;
    QList<EbookChapter> chapters;
    std::vector<bool> loaded;
    // The number of false flags in `loaded`. Chapters that `rest` has yet to find are not
    // included, so 0 does not mean the book is finished.
    qsizetype unread = 0;
    Loader load;
    Rest rest;

    // Under the lock. Appends the chapters the list was made without.
    void count()
    {
        if (!rest)
            return;
        const Rest step = std::move(rest);
        rest = nullptr;
        QList<EbookChapter> more = step();
        if (more.isEmpty())
            return;
        chapters.reserve(chapters.size() + more.size());
        for (EbookChapter &chapter : more)
            chapters.append(std::move(chapter));
        // Keeps the flags already set. With one chapter read and four more found, the flags become
        // true and four times false, and unread goes from 0 to 4.
        loaded.resize(size_t(chapters.size()), false);
        unread += more.size();
    }
    // Under the lock. Writes only into the list's own buffer, which nobody else shares while
    // chapters are unread (the whole list is handed out only once everything is read).
    void read(qsizetype index)
    {
        if (unread == 0 || loaded[size_t(index)])
            return;
        // The flag and the count change only after load has returned, so a chapter whose load
        // throws still counts as unread.
        chapters[index] = load(index);
        loaded[size_t(index)] = true;
        // The loader goes once nothing is left to read. While `rest` is pending it must stay, even
        // at unread 0, because the placeholders still to come are read through it.
        if (--unread == 0 && !rest)
            load = nullptr;
    }
    void readAll()
    {
        count();
        for (qsizetype i = 0; unread > 0 && i < chapters.size(); ++i)
            read(i);
    }
};

EbookChapterList::EbookChapterList(QList<EbookChapter> chapters) : m_state(std::make_shared<State>())
{
    m_state->chapters = std::move(chapters);
    // Flagged as read with unread left at 0, so read() returns before it would call the loader,
    // which this list does not have.
    m_state->loaded.assign(size_t(m_state->chapters.size()), true);
}

EbookChapterList EbookChapterList::deferred(QList<EbookChapter> placeholders, Loader load, Rest rest)
{
    EbookChapterList list;
    list.m_state = std::make_shared<State>();
    list.m_state->chapters = std::move(placeholders);
    list.m_state->loaded.assign(size_t(list.m_state->chapters.size()), false);
    list.m_state->unread = list.m_state->chapters.size();
    list.m_state->rest = std::move(rest);
    list.m_state->load = list.m_state->unread > 0 || list.m_state->rest ? std::move(load) : nullptr;
    return list;
}

qsizetype EbookChapterList::size() const
{
    if (!m_state)
        return 0;
    const std::lock_guard lock(m_state->mutex);
    m_state->count();
    return m_state->chapters.size();
}

const EbookChapter &EbookChapterList::at(qsizetype index) const
{
    Q_ASSERT(m_state && index >= 0);
    const std::lock_guard lock(m_state->mutex);
    // Counting only for an index past the known chapters lets the opening chapter be shown without
    // the rest being searched for.
    if (index >= m_state->chapters.size())
        m_state->count();
    Q_ASSERT(index < m_state->chapters.size());
    m_state->read(index);
    // Indexing as const keeps QList from detaching: if a caller holds a copy of the list from
    // all(), a non-const index would duplicate the whole buffer.
    return std::as_const(m_state->chapters)[index];
}

const QList<EbookChapter> &EbookChapterList::all() const
{
    static const QList<EbookChapter> kNone;
    if (!m_state)
        return kNone;
    const std::lock_guard lock(m_state->mutex);
    m_state->readAll();
    return m_state->chapters;
}

// Neither counts nor reads: an index beyond the placeholders known so far gives false, even if
// `rest` would later find that chapter.
bool EbookChapterList::isLoaded(qsizetype index) const
{
    if (!m_state || index < 0)
        return false;
    const std::lock_guard lock(m_state->mutex);
    if (index >= m_state->chapters.size())
        return false;
    return m_state->loaded[size_t(index)];
}

bool EbookChapterList::isCounted() const
{
    if (!m_state)
        return true;
    const std::lock_guard lock(m_state->mutex);
    return !m_state->rest;
}

// Leaves this copy as the only owner of its state. After a split both copies hold the loader, so a
// chapter unread at that moment is read separately by each.
EbookChapterList::State &EbookChapterList::ownState()
{
    if (!m_state) {
        m_state = std::make_shared<State>();
    } else if (m_state.use_count() > 1) {
        // Another copy shares what was read: this one goes on alone, keeping the same reader.
        auto own = std::make_shared<State>();
        const std::lock_guard lock(m_state->mutex);
        // Counted first, so that both copies hold the same chapters.
        m_state->count();
        // A buffer of its own: chapters read later are written into it while references that
        // at() gave out into the other one stay as they were.
        own->chapters = QList<EbookChapter>(m_state->chapters.cbegin(), m_state->chapters.cend());
        own->loaded = m_state->loaded;
        own->unread = m_state->unread;
        own->load = m_state->load;
        m_state = std::move(own);
    }
    return *m_state;
}

EbookChapter &EbookChapterList::operator[](qsizetype index)
{
    State &state = ownState();
    const std::lock_guard lock(state.mutex);
    if (index >= state.chapters.size())
        state.count();
    Q_ASSERT(index >= 0 && index < state.chapters.size());
    // Read before it is handed out: otherwise a later read() would replace the caller's changes
    // with the loader's chapter.
    state.read(index);
    return state.chapters[index];
}

void EbookChapterList::append(EbookChapter chapter)
{
    State &state = ownState();
    const std::lock_guard lock(state.mutex);
    // The rest must come first, since the loader goes by index. With one placeholder and four more
    // to find, the new chapter lands at 5 and the loader keeps 1 to 4.
    state.count();
    state.chapters.append(std::move(chapter));
    state.loaded.push_back(true);
}

QList<EbookChapter>::iterator EbookChapterList::begin()
{
    State &state = ownState();
    const std::lock_guard lock(state.mutex);
    state.readAll();
    return state.chapters.begin();
}

// Matches begin() because that call has already separated this copy, so ownState() returns the
// same state. Copying the list between the two calls would split it again and leave iterators into
// different buffers.
QList<EbookChapter>::iterator EbookChapterList::end()
{
    State &state = ownState();
    const std::lock_guard lock(state.mutex);
    state.readAll();
    return state.chapters.end();
}

// ---- contents

struct EbookTocList::State {
    std::mutex mutex;
    QList<TocNode> entries;
    Build build;
    Finish finish;

    // Under the lock.
    void make()
    {
        if (!build)
            return;
        const Build step = std::move(build);
        build = nullptr;
        entries = step();
    }
    void settle()
    {
        // The entries have to exist before the finishing step can work on them.
        make();
        if (!finish)
            return;
        const Finish step = std::move(finish);
        finish = nullptr;
        step(entries);
    }
};

EbookTocList::EbookTocList(QList<TocNode> entries) : m_state(std::make_shared<State>())
{
    m_state->entries = std::move(entries);
}

EbookTocList EbookTocList::deferred(Build build)
{
    EbookTocList list;
    list.m_state = std::make_shared<State>();
    list.m_state->build = std::move(build);
    return list;
}

qsizetype EbookTocList::size() const
{
    if (!m_state)
        return 0;
    const std::lock_guard lock(m_state->mutex);
    m_state->make();
    return m_state->entries.size();
}

const QList<TocNode> &EbookTocList::all() const
{
    static const QList<TocNode> kNone;
    if (!m_state)
        return kNone;
    const std::lock_guard lock(m_state->mutex);
    m_state->settle();
    return m_state->entries;
}

// Counting leaves this true, since size() runs make() alone; it turns false when settle() takes
// the step.
bool EbookTocList::isPending() const
{
    if (!m_state)
        return false;
    const std::lock_guard lock(m_state->mutex);
    return bool(m_state->finish);
}

bool EbookTocList::isBuilt() const
{
    if (!m_state)
        return true;
    const std::lock_guard lock(m_state->mutex);
    return !m_state->build;
}

EbookTocList::State &EbookTocList::ownState()
{
    if (!m_state) {
        m_state = std::make_shared<State>();
    } else if (m_state.use_count() > 1) {
        auto own = std::make_shared<State>();
        const std::lock_guard lock(m_state->mutex);
        // Made first, so that both copies keep the same entries.
        m_state->make();
        own->entries = m_state->entries;
        // The waiting step is copied, not moved, so it runs once for each copy, over that copy's
        // own entries.
        own->finish = m_state->finish;
        m_state = std::move(own);
    }
    return *m_state;
}

// Copies that shared the state before this call do not get the step. If the entries were already
// read, it runs at the next read.
void EbookTocList::finishOnFirstRead(Finish finish)
{
    State &state = ownState();
    const std::lock_guard lock(state.mutex);
    state.finish = std::move(finish);
}

TocNode &EbookTocList::operator[](qsizetype index)
{
    State &state = ownState();
    const std::lock_guard lock(state.mutex);
    state.settle();
    return state.entries[index];
}

void EbookTocList::append(TocNode entry)
{
    State &state = ownState();
    const std::lock_guard lock(state.mutex);
    // Settling first keeps the finishing step from running over an entry added after it was set.
    state.settle();
    state.entries.append(std::move(entry));
}

QList<TocNode>::iterator EbookTocList::begin()
{
    State &state = ownState();
    const std::lock_guard lock(state.mutex);
    state.settle();
    return state.entries.begin();
}

QList<TocNode>::iterator EbookTocList::end()
{
    State &state = ownState();
    const std::lock_guard lock(state.mutex);
    state.settle();
    return state.entries.end();
}

// ---- resources

struct EbookResourceMap::State {
    struct Deferred {
        QStringList overriding;
        QStringList fallbacks;
    };

    std::mutex mutex;
    QHash<QString, QByteArray> resources;
    // A key is in `resources` or in `deferred`, not in both; knownKeyCount() adds the two sizes on
    // that basis.
    QHash<QString, Deferred> deferred;
    Loader load;
    Keys keys;

    // Under the lock: defers the keys still to be made.
    void makeKeys()
    {
        if (!keys)
            return;
        const Keys step = std::move(keys);
        keys = nullptr;
        for (DeferredKey &key : step()) {
            // A deferred key displaces bytes stored under the same name, and a later duplicate in
            // the batch replaces the earlier one.
            resources.remove(key.key);
            deferred.insert(key.key, {std::move(key.overriding), std::move(key.fallbacks)});
        }
    }
    // Under the lock: whether the key is (now) stored. The key is a copy: settleAll passes
    // one that lives in `deferred`, whose entry goes before the key is stored.
    bool settle(const QString key)
    {
        makeKeys();
        const auto found = deferred.constFind(key);
        if (found == deferred.constEnd())
            return resources.contains(key);
        const Deferred sources = found.value();
        // Removed before reading, so a key whose entries give nothing is not tried again: it stays
        // absent until it is inserted or deferred anew.
        deferred.erase(found);
        std::optional<QByteArray> bytes;
        // With overriding {a, b} and fallbacks {c, d} the order tried is b, a, c, d, ending at the
        // first that gives bytes.
        for (qsizetype i = sources.overriding.size() - 1; !bytes && i >= 0; --i)
            bytes = load(sources.overriding[i]);
        for (qsizetype i = 0; !bytes && i < sources.fallbacks.size(); ++i)
            bytes = load(sources.fallbacks[i]);
        if (!bytes)
            return false;
        resources.insert(key, *bytes);
        return true;
    }
    void settleAll()
    {
        makeKeys();
        // Ends because settle() removes the key's entry even when nothing could be read.
        while (!deferred.isEmpty())
            settle(deferred.constBegin().key());
        // Keys deferred after this need a new setLoader() before they are looked up.
        load = nullptr;
    }
};

EbookResourceMap::EbookResourceMap(QHash<QString, QByteArray> resources) : m_state(std::make_shared<State>())
{
    m_state->resources = std::move(resources);
}

EbookResourceMap::State &EbookResourceMap::ownState()
{
    if (!m_state) {
        m_state = std::make_shared<State>();
    } else if (m_state.use_count() > 1) {
        auto own = std::make_shared<State>();
        const std::lock_guard lock(m_state->mutex);
        // Made before the split, so the batch runs once and both copies start with the same keys.
        m_state->makeKeys();
        own->resources = m_state->resources;
        own->deferred = m_state->deferred;
        own->load = m_state->load;
        m_state = std::move(own);
    }
    return *m_state;
}

void EbookResourceMap::setLoader(Loader load)
{
    State &state = ownState();
    const std::lock_guard lock(state.mutex);
    state.load = std::move(load);
}

void EbookResourceMap::deferKeys(Keys keys)
{
    State &state = ownState();
    const std::lock_guard lock(state.mutex);
    // An earlier batch still waiting is made now, since the assignment below would discard it.
    state.makeKeys();
    state.keys = std::move(keys);
}

void EbookResourceMap::defer(const QString &key, QStringList overriding, QStringList fallbacks)
{
    State &state = ownState();
    const std::lock_guard lock(state.mutex);
    state.makeKeys();
    state.resources.remove(key);
    state.deferred.insert(key, {std::move(overriding), std::move(fallbacks)});
}

void EbookResourceMap::insert(const QString &key, const QByteArray &bytes)
{
    State &state = ownState();
    const std::lock_guard lock(state.mutex);
    state.makeKeys();
    // settle() looks among the deferred keys first, so an entry left here would later overwrite
    // these bytes.
    state.deferred.remove(key);
    state.resources.insert(key, bytes);
}

std::optional<QByteArray> EbookResourceMap::find(const QString &key) const
{
    if (!m_state)
        return std::nullopt;
    const std::lock_guard lock(m_state->mutex);
    if (!m_state->settle(key))
        return std::nullopt;
    return m_state->resources.value(key);
}

// Reads the bytes of a deferred key, because only reading shows whether its entries give anything.
bool EbookResourceMap::contains(const QString &key) const
{
    return find(key).has_value();
}

// Absent keys and keys stored with empty bytes look the same here; find() tells them apart.
QByteArray EbookResourceMap::value(const QString &key) const
{
    return find(key).value_or(QByteArray());
}

const QHash<QString, QByteArray> &EbookResourceMap::all() const
{
    static const QHash<QString, QByteArray> kNone;
    if (!m_state)
        return kNone;
    const std::lock_guard lock(m_state->mutex);
    m_state->settleAll();
    return m_state->resources;
}

// An upper bound: 3 stored and 2 deferred keys give 5, which drops to 4 once one of the deferred
// turns out unreadable.
qsizetype EbookResourceMap::knownKeyCount() const
{
    if (!m_state)
        return 0;
    const std::lock_guard lock(m_state->mutex);
    m_state->makeKeys();
    return m_state->resources.size() + m_state->deferred.size();
}

} // namespace czk
