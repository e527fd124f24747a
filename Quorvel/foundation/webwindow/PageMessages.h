#pragma once

#include "Quorvel/foundation/webwindow/WebEngineLink.h"

#include <QMetaObject>
#include <QRandomGenerator>
#include <QString>
#include <QUrl>

namespace quorvel::pagemessages {

// The secret a page script sends with each message over the web channel: 48 hex digits from
// the system's random source, one per view model.
inline QString makeSecret()
{
    QByteArray bytes(24, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
    return QString::fromLatin1(bytes.toHex());
}

// Messages count only while the view shows an https page of the host it was given: a page the
// user navigated to elsewhere (or a frame of it) cannot speak for it.
inline bool accepted(const QUrl &shown, const QUrl &page)
{
    return shown.scheme() == QLatin1String("https") && !page.host().isEmpty()
           && shown.host().compare(page.host(), Qt::CaseInsensitive) == 0;
}

// window.webkit.messageHandlers.<handler>.postMessage(body) for a page's main frame: each body
// goes to the channel object `channelObject` (a PageBridge) with `secret`, over qwebchannel.js
// (injected before it); posts wait until the channel is up.
inline QString bridgeScript(const QString &secret, const QString &handler, const QString &channelObject)
{
    return QStringLiteral(R"JS(
(function () {
  var secret = '%1';
  var queue = [];
  var bridge = null;
  function send(body) { if (bridge) bridge.post(secret, body); else queue.push(body); }
  window.webkit = { messageHandlers: { %2: { postMessage: send } } };
  new QWebChannel(qt.webChannelTransport, function (channel) {
    bridge = channel.objects.%3;
    var waiting = queue;
    queue = [];
    waiting.forEach(function (body) { bridge.post(secret, body); });
  });
})();
)JS")
        .arg(secret, handler, channelObject);
}

namespace detail {
inline bool hasUserScripts(QObject *web)
{
    return web && web->property("userScripts").value<QObject *>();
}
inline bool insert(QObject *web, const WebUserScript &script)
{
    return weblink::insertUserScript(web, script);
}
} // namespace detail

// Puts the web channel's library and the bridge into a QML web view's user scripts, both at
// document creation in the main frame and the page's own world: the page posts through
// window.webkit. False when the view has no user scripts (or a script could not go in).
inline bool installBridge(QObject *web, const QString &bridgeName, const QString &bridgeSource)
{
    if (!detail::hasUserScripts(web))
        return false;
    bool inserted = detail::insert(web, {.name = QStringLiteral("qwebchannel"),
                                         .injection = WebUserScript::documentCreation,
                                         .sourceUrl = QUrl(QStringLiteral("qrc:///qtwebchannel/qwebchannel.js"))});
    inserted = detail::insert(web, {.name = bridgeName, .injection = WebUserScript::documentCreation, .source = bridgeSource})
               && inserted;
    return inserted;
}

// installBridge, then the page's own script too (once the document is ready; on sub-frames too
// when asked). False when the view has no user scripts (or a script could not go in).
inline bool installScripts(QObject *web, const QString &bridgeName, const QString &bridgeSource,
                           const QString &pageName, const QString &pageSource, bool pageOnSubFrames)
{
    if (!detail::hasUserScripts(web))
        return false;
    const bool bridged = installBridge(web, bridgeName, bridgeSource);
    return detail::insert(web, {.name = pageName,
                                .injection = WebUserScript::documentReady,
                                .subFrames = pageOnSubFrames,
                                .source = pageSource})
           && bridged;
}

} // namespace quorvel::pagemessages
