/*
 * Turns clicks on a web page's download and share controls into Qt signals, and holds a
 * short-lived toast text. One injected script recognises the control and posts an action; the
 * other sends it with the secret over QWebChannel to the bridge, which hands it to the hook for
 * checking. The toast model works apart from this, driven by its own timer.
 */
#include "Quorvel/preview/DocEditorHook.h"

#include "Quorvel/webwindow/PageMessages.h"


namespace quorvel {

// The hook is also the QObject parent, so it deletes the bridge and the stored reference does not
// outlive it.
DocEditorBridge::DocEditorBridge(DocEditorHook &hook) : QObject(&hook), m_hook(hook) {}

void DocEditorBridge::post(const QString &secret, const QVariant &body) { m_hook.post(secret, body); }

DocEditorHook::DocEditorHook(QObject *parent)
    : QObject(parent), m_secret(pagemessages::makeSecret()), m_endpoint(new DocEditorBridge(*this))
{
}

void DocEditorHook::setPageUrl(const QUrl &url)
{
    if (m_pageUrl == url)
        return;
    m_pageUrl = url;
    emit pageUrlChanged();
}

void DocEditorHook::setShownUrl(const QUrl &url)
{
    if (m_shownUrl == url)
        return;
    m_shownUrl = url;
    emit shownUrlChanged();
}

bool DocEditorHook::acceptsMessages() const
{
    return pagemessages::accepted(m_shownUrl, m_pageUrl);
}

void DocEditorHook::post(const QString &secret, const QVariant &body)
{
    // A message that fails a check is dropped without a reply, as is a body that arrives as a
    // number or object.
    if (secret != m_secret || !acceptsMessages() || body.typeId() != QMetaType::QString)
        return;
    const QString action = body.toString();
    if (action == QLatin1String("download"))
        emit downloadRequested();
    else if (action == QLatin1String("share"))
        emit shareRequested();
}

void DocEditorHook::setWeb(QObject *web)
{
    if (m_web == web)
        return;
    m_web = web;
    emit webChanged();
    if (!pagemessages::installScripts(web, QStringLiteral("docBridge"), bridgeScript(), QStringLiteral("docClickHook"),
                                      clickScript(), true))
        qWarning("DocEditorHook: the web view has no user scripts");
}

QString DocEditorHook::bridgeScript() const
{
    // Actions posted before the channel is ready wait in the queue and go out in order once it
    // connects. The secret lands between single quotes, so it must hold no quote or backslash.
    return QStringLiteral(R"JS(
(function () {
  var secret = '%1';
  var queue = [];
  var bridge = null;
  function send(body) { if (bridge) bridge.post(secret, body); else queue.push(body); }
  window.webkit = { messageHandlers: { docAction: { postMessage: send } } };
  new QWebChannel(qt.webChannelTransport, function (channel) {
    bridge = channel.objects.docBridge;
    var waiting = queue;
    queue = [];
    waiting.forEach(function (body) { bridge.post(secret, body); });
  });
})();
)JS")
        .arg(m_secret);
}

QString DocEditorHook::clickScript()
{
    // Listens in the capture phase and climbs at most six elements from the target. An unlabelled
    // icon inside a button with aria-label "Download" gives no match, then the button gives
    // "download". Share is tested first, so "Share or download" means share. Visible text counts
    // only up to six characters, which keeps long passages from matching.
    static const QString script = QStringLiteral(R"JS(
(function () {
  if (window.__docHook) return;
  window.__docHook = true;
  function post(action) {
    try { (window.webkit || window.top.webkit).messageHandlers.docAction.postMessage(action); } catch (e) {}
  }
  function label(el) {
    var text = [el.getAttribute('aria-label') || '', el.getAttribute('title') || '',
                el.getAttribute('data-tooltip') || ''].join(' ');
    if (text.trim()) return text;
    var own = (el.textContent || '').trim();
    return own.length <= 6 ? own : '';
  }
  document.addEventListener('click', function (event) {
    var el = event.target;
    for (var i = 0; i < 6 && el && el.nodeType === 1; i++, el = el.parentNode) {
      var action = null;
      if (el.hasAttribute('download')) {
        action = 'download';
      } else {
        var l = label(el);
        if (/分享|share/i.test(l)) action = 'share';
        else if (/下载|download|另存/i.test(l)) action = 'download';
      }
      if (action) {
        event.preventDefault();
        event.stopPropagation();
        post(action);
        return;
      }
    }
  }, true);
})();
)JS");
    return script;
}

DocToastModel::DocToastModel(QObject *parent) : QObject(parent)
{
    m_hide.setSingleShot(true);
    m_hide.setInterval(kShownMs);
    connect(&m_hide, &QTimer::timeout, this, [this] {
        m_text.clear();
        emit textChanged();
    });
}

void DocToastModel::show(const QString &text)
{
    // Restarting before the comparison gives a repeated text its full time again without a second
    // signal.
    m_hide.start();
    if (m_text == text)
        return;
    m_text = text;
    emit textChanged();
}

} // namespace quorvel
