#pragma once

#include "Quorvel/foundation/ui/ShareReceiveContext.h"
#include "platform/defaults/Preference.h"

#include <QString>

#include <functional>
#include <optional>

namespace platform {
class UserDefaults;
}

namespace quorvel {

// Looks at the clipboard for a link the program can take while a session exists: a download
// link (a magnet, a torrent's address…) or a share link, each behind its own switch (on unless
// turned off). Each change of the clipboard is examined once, and never the program's own copy.
// A share link is offered once: the link last offered (remembered across starts, as a digest) is
// not offered again until the clipboard has held something else. Under the app lock the change
// stays unread until the unlock. Main thread.
class ClipboardLinkWatch {
public:
    // The SHA-256 digest (hex) of the share link last offered; never the link itself.
    static inline const platform::Preference<QString> kLastOfferedShareLink{QStringLiteral("lastOfferedShareLink")};

    struct Dependencies {
        // The clipboard: its change count and its plain text (none without text).
        std::function<qint64()> changeCount;
        std::function<std::optional<QString>()> text;
        std::function<bool()> hasSession;
        std::function<bool()> isLocked;
        platform::UserDefaults *defaults = nullptr;
        // A download link was found.
        std::function<void(const QString &)> openDownloadLink;
        // Whether a share link would be taken now (no share is open), and taking one.
        std::function<bool()> acceptsShareLink;
        std::function<void(const ShareReceiveContext &)> openShare;
    };

    explicit ClipboardLinkWatch(Dependencies dependencies);

    void check();
    // The lock opened: a check that came under it is made.
    void lockDidOpen();
    qint64 lastChangeCount() const { return m_lastChangeCount; }

private:
    // Remembers the share offered now, or (empty) that the clipboard holds something else.
    void rememberOffered(const QString &digest);

    Dependencies m_deps;
    qint64 m_lastChangeCount = -1;
    // A check came while locked: the unlock makes it.
    bool m_held = false;
};

} // namespace quorvel
