/*
 * Looks at the clipboard for a download link or a share link and passes what it finds to injected
 * callbacks. A change count already seen is not examined again. While the lock is closed, check()
 * only notes that a look is owed, and lockDidOpen() makes up for it.
 */
#include "Quorvel/mainwindow/ClipboardLinkWatch.h"

#include "CoreZarnKit/clouddownload/DownloadLinkScheme.h"
#include "CoreZarnKit/share/ShareLinkParser.h"
#include "Quorvel/ui/PasteboardChangeCounter.h"
#include "platform/defaults/UserDefaults.h"

namespace quorvel {

ClipboardLinkWatch::ClipboardLinkWatch(Dependencies dependencies) : m_deps(std::move(dependencies)) {}

bool ClipboardLinkWatch::switchOn(const QString &key) const
{
    // The switches default to on: only a stored false turns them off.
    const QVariant value = m_deps.defaults->object(key);
    return !value.isValid() || m_deps.defaults->boolValue(key);
}

void ClipboardLinkWatch::lockDidOpen()
{
    if (std::exchange(m_held, false))
        check();
}

void ClipboardLinkWatch::check()
{
    if (m_deps.isLocked()) {
        // Without a session nothing is owed, so the unlock then stays quiet.
        m_held = m_deps.hasSession();
        return;
    }
    if (!m_deps.hasSession())
        return;
    const qint64 count = m_deps.changeCount();
    if (count == m_lastChangeCount)
        return;
    // Stored before the content is looked at: each change is examined once.
    m_lastChangeCount = count;
    // Text this program copied itself is not offered back to the user.
    if (count == ownPasteboardChangeCount())
        return;
    const std::optional<QString> text = m_deps.text();
    if (!text)
        return;
    const QString trimmed = text->trimmed();
    if (trimmed.isEmpty())
        return;
    // A download link wins: the return below keeps the same text from being parsed as a share.
    if (switchOn(kAutoDetectMagnetKey)) {
        if (const std::optional<QString> link = czk::DownloadLinkScheme::recognize(trimmed)) {
            m_deps.openDownloadLink(*link);
            return;
        }
    }
    if (switchOn(kAutoDetectShareLinkKey) && m_deps.acceptsShareLink()) {
        const std::optional<czk::ShareLinkParser::ParsedShare> share = czk::ShareLinkParser::parse(trimmed);
        if (!share)
            return;
        m_deps.openShare(ShareReceiveContext{share->shareCode, share->receiveCode});
    }
}

} // namespace quorvel
