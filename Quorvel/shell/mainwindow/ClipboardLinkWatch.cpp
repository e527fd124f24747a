/*
 * Turns a change of the clipboard into at most one hand-off, a download link before a share link.
 * check() passes its gates in order (lock, session, change count), then reads the text, brings the
 * remembered digest up to date and calls one of the callbacks in m_deps. A check refused under the
 * lock leaves m_held set, and lockDidOpen() makes it again.
 */
#include "Quorvel/shell/mainwindow/ClipboardLinkWatch.h"

#include "CoreZarnKit/clouddownload/DownloadLinkScheme.h"
#include "CoreZarnKit/share/ShareLinkParser.h"
#include "Quorvel/features/settings/GeneralPreferences.h"
#include "Quorvel/foundation/ui/PasteboardChangeCounter.h"
#include "platform/defaults/UserDefaults.h"

#include <QCryptographicHash>

namespace quorvel {

ClipboardLinkWatch::ClipboardLinkWatch(Dependencies dependencies) : m_deps(std::move(dependencies)) {}

void ClipboardLinkWatch::rememberOffered(const QString &digest)
{
    if (kLastOfferedShareLink.read(*m_deps.defaults) == digest)
        return;
    if (digest.isEmpty())
        kLastOfferedShareLink.remove(*m_deps.defaults);
    else
        kLastOfferedShareLink.write(*m_deps.defaults, digest);
}

namespace {

QString shareDigest(const czk::ShareLinkParser::ParsedShare &share)
{
    // The newline keeps the two codes apart: "ab" with "c" and "a" with "bc" would otherwise give
    // the same digest.
    const QByteArray identity = share.shareCode.toUtf8() + '\n' + share.receiveCode.value_or(QString()).toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(identity, QCryptographicHash::Sha256).toHex());
}

} // namespace

void ClipboardLinkWatch::lockDidOpen()
{
    if (std::exchange(m_held, false))
        check();
}

void ClipboardLinkWatch::check()
{
    if (m_deps.isLocked()) {
        // m_lastChangeCount is left alone here, so the check after the unlock still sees the
        // change as new.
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
    // The program's own copy counts as a change without text: it opens nothing, but it does end
    // the memory of the last offered link.
    const std::optional<QString> text = count == ownPasteboardChangeCount() ? std::nullopt : m_deps.text();
    const QString trimmed = text ? text->trimmed() : QString();
    const std::optional<czk::ShareLinkParser::ParsedShare> share =
        trimmed.isEmpty() ? std::nullopt : czk::ShareLinkParser::parse(trimmed);
    const QString digest = share ? shareDigest(*share) : QString();
    const bool offeredBefore = !digest.isEmpty() && kLastOfferedShareLink.read(*m_deps.defaults) == digest;
    // Whatever else the clipboard holds now ends the memory of the link offered last.
    if (!offeredBefore)
        rememberOffered({});
    if (trimmed.isEmpty())
        return;
    // A download link ends the check, so one text never opens both.
    if (GeneralPreferences::kAutoDetectMagnet.read(*m_deps.defaults)) {
        if (const std::optional<QString> link = czk::DownloadLinkScheme::recognize(trimmed)) {
            m_deps.openDownloadLink(*link);
            return;
        }
    }
    if (GeneralPreferences::kAutoDetectShareLink.read(*m_deps.defaults) && m_deps.acceptsShareLink()) {
        if (!share || offeredBefore)
            return;
        rememberOffered(digest);
        m_deps.openShare(ShareReceiveContext{share->shareCode, share->receiveCode});
    }
}

} // namespace quorvel
