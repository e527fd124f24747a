/*
 * Holds the session in memory in front of its storage and renders it as Cookie text. The public
 * functions that touch the state take the lock and then use the Locked helpers, which expect it to
 * be held; the mutex is not recursive, so the helpers must not call back into them. Reads and
 * merges load the storage first, while setSession and clear replace whatever it held and skip the
 * load. The text functions are static and work on the session passed in, without the lock.
 */
#include "CoreZarnKit/api/SessionStore.h"

#include "CoreZarnKit/api/Endpoint.h"

#include <algorithm>
#include <vector>

namespace czk {

namespace {
const QString kLeading[] = {QStringLiteral("UID"), QStringLiteral("CID"), QStringLiteral("SEID"), QStringLiteral("KID")};
} // namespace

SessionStore::SessionStore(std::unique_ptr<SessionStorage> storage) : m_storage(std::move(storage)) {}

void SessionStore::ensureLoadedLocked()
{
    if (m_loaded)
        return;
    if (auto bytes = m_storage->load())
        m_cached = Session::fromJson(*bytes);
    // Set even when nothing was stored or the bytes did not parse, so the storage is not asked
    // again.
    m_loaded = true;
}

void SessionStore::writeThroughLocked()
{
    if (m_persistence && m_cached)
        m_storage->save(m_cached->toJson());
}

std::optional<Session> SessionStore::session()
{
    std::lock_guard lock(m_lock);
    ensureLoadedLocked();
    return m_cached;
}

void SessionStore::setSession(const Session &session)
{
    std::lock_guard lock(m_lock);
    m_cached = session;
    m_loaded = true;
    writeThroughLocked();
}

void SessionStore::clear()
{
    std::lock_guard lock(m_lock);
    m_cached.reset();
    m_loaded = true;
    m_storage->clear();
}

bool SessionStore::isPersistent()
{
    std::lock_guard lock(m_lock);
    return m_persistence;
}

void SessionStore::setPersistent(bool on)
{
    std::lock_guard lock(m_lock);
    if (on == m_persistence)
        return;
    m_persistence = on;
    if (!on) {
        // The session is loaded before the storage is emptied, so switching persistence off keeps
        // the user signed in for this run.
        ensureLoadedLocked();
        m_storage->clear();
    } else {
        // Changes made while persistence was off were kept in memory only; this stores the current
        // session.
        writeThroughLocked();
    }
}

QStringList SessionStore::mergeCookies(const std::map<QString, QString> &cookies)
{
    std::lock_guard lock(m_lock);
    ensureLoadedLocked();
    if (!m_cached || cookies.empty())
        return {};
    Session working = *m_cached;
    QStringList changed;
    for (const auto &[name, value] : cookies) {
        auto it = working.cookies.find(name);
        // An equal value is no change: with UID=a and X=1 cached, merging UID=a and X=2 returns
        // only X and saves once; merging the same again saves nothing.
        if (it != working.cookies.end() && it->second == value)
            continue;
        working.cookies[name] = value;
        changed << name;
    }
    if (!changed.isEmpty()) {
        m_cached = std::move(working);
        writeThroughLocked();
    }
    return changed;
}

QStringList SessionStore::removeCookies(const QSet<QString> &names)
{
    if (names.isEmpty())
        return {};
    std::lock_guard lock(m_lock);
    ensureLoadedLocked();
    if (!m_cached)
        return {};
    Session working = *m_cached;
    QStringList removed;
    for (const auto &name : names) {
        if (working.cookies.erase(name) > 0)
            removed << name;
    }
    if (!removed.isEmpty()) {
        m_cached = std::move(working);
        writeThroughLocked();
    }
    // A QSet iterates in no fixed order, so the names are sorted to make the result repeatable.
    std::sort(removed.begin(), removed.end(), codePointLess);
    return removed;
}

QString SessionStore::cookieText(const Session &session, bool skipLegacy)
{
    std::vector<std::pair<QString, QString>> pairs;
    // Absent names are skipped: the cookies b=2, CID=3 and UID=1 give "UID=1; CID=3; b=2;
    // zarn_lang=zh".
    for (const auto &name : kLeading) {
        auto it = session.cookies.find(name);
        if (it != session.cookies.end())
            pairs.emplace_back(name, it->second);
    }
    std::vector<std::pair<QString, QString>> rest;
    for (const auto &[name, value] : session.cookies) {
        if (std::find(std::begin(kLeading), std::end(kLeading), name) != std::end(kLeading)
            || name == kLanguageCookieName)
            continue;
        if (skipLegacy && isLegacyDownloadCookieName(name))
            continue;
        rest.emplace_back(name, value);
    }
    std::sort(rest.begin(), rest.end(), [](const auto &a, const auto &b) { return codePointLess(a.first, b.first); });
    pairs.insert(pairs.end(), rest.begin(), rest.end());
    auto language = session.cookies.find(kLanguageCookieName);
    pairs.emplace_back(kLanguageCookieName,
                       language != session.cookies.end() ? language->second : QStringLiteral("zh"));
    QString text;
    for (const auto &[name, value] : pairs) {
        if (!text.isEmpty())
            text += QStringLiteral("; ");
        text += name + QLatin1Char('=') + value;
    }
    return text;
}

QString SessionStore::cookieHeader(const Session &session)
{
    return cookieText(session, false);
}

QString SessionStore::downloadCookieHeader(const Session &session)
{
    return cookieText(session, true);
}

bool SessionStore::isLegacyDownloadCookieName(const QString &name)
{
    const auto ucs4 = name.toUcs4();
    // Counts code points, not UTF-16 units, so a character outside the basic plane counts once.
    if (ucs4.size() != 32)
        return false;
    for (char32_t c : ucs4) {
        const bool ascii = (c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'f') || (c >= U'A' && c <= U'F');
        // The ranges are the full-width 0-9, A-F and a-f. Both kinds may mix in one name, but a
        // single g among the 32 characters rules it out.
        const bool fullWidth = (c >= U'\uFF10' && c <= U'\uFF19') || (c >= U'\uFF21' && c <= U'\uFF26')
            || (c >= U'\uFF41' && c <= U'\uFF46');
        if (!ascii && !fullWidth)
            return false;
    }
    return true;
}

} // namespace czk
