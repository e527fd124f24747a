#pragma once

#include "CoreZarnKit/api/Session.h"
#include "CoreZarnKit/api/SessionStorage.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace czk {

// The one owner of the login session: loads it from its storage on first use, keeps it in
// memory and writes every change through while persistence is on (the user's automatic
// login). Every operation is one step under one lock; safe from any thread.
class SessionStore {
public:
    // The language cookie the client sets itself; the Cookie text always ends with it.
    static inline const QString kLanguageCookieName = QStringLiteral("zarn_lang");

    explicit SessionStore(std::unique_ptr<SessionStorage> storage);

    std::optional<Session> session();
    void setSession(const Session &session);
    void clear();
    bool isPersistent();
    void setPersistent(bool on);
    // Returns the names whose value was added or changed; nothing happens while signed out.
    QStringList mergeCookies(const std::map<QString, QString> &cookies);
    // Returns the names removed, sorted.
    QStringList removeCookies(const QSet<QString> &names);

    // The Cookie text: UID, CID, SEID, KID first, the other cookies by name, "zarn_lang"
    // (or zarn_lang=zh) last.
    static QString cookieHeader(const Session &session);
    // The same without legacy one-time download cookies.
    static QString downloadCookieHeader(const Session &session);
    // Exactly 32 characters, each a hexadecimal digit (full-width forms included).
    static bool isLegacyDownloadCookieName(const QString &name);

private:
    void ensureLoadedLocked();
    void writeThroughLocked();
    static QString cookieText(const Session &session, bool skipLegacy);

    std::unique_ptr<SessionStorage> m_storage;
    std::mutex m_lock;
    std::optional<Session> m_cached;
    bool m_loaded = false;
    bool m_persistence = true;
};

} // namespace czk
