/*
 * Brings clicks on a web page's own controls out as signals, and runs the timed text of a toast.
 * Setting the web view installs two scripts, one that opens the channel with this hook's secret
 * and one that recognises clicks; what they send arrives through the endpoint in post(), which
 * filters it and emits the matching signal.
 */
#include "Quorvel/features/preview/DocEditorHook.h"

#include "Quorvel/foundation/log/AppLog.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"
#include "Quorvel/foundation/webwindow/PageBridge.h"
#include "Quorvel/foundation/webwindow/PageMessages.h"


namespace quorvel {

// The secret is made once and kept for the hook's life, so a bridge script installed earlier goes
// on matching it.
DocEditorHook::DocEditorHook(QObject *parent)
    : QObject(parent)
    , m_secret(pagemessages::makeSecret())
    , m_endpoint(new PageBridge([this](const QString &secret, const QVariant &body) { post(secret, body); }, this))
{
}

void DocEditorHook::setPageUrl(const QUrl &url)
{
    if (setIfChanged(m_pageUrl, url))
        emit pageUrlChanged();
}

void DocEditorHook::setShownUrl(const QUrl &url)
{
    if (setIfChanged(m_shownUrl, url))
        emit shownUrlChanged();
}

bool DocEditorHook::acceptsMessages() const
{
    return pagemessages::accepted(m_shownUrl, m_pageUrl);
}

void DocEditorHook::post(const QString &secret, const QVariant &body)
{
    // The addresses are compared at each message, not at installation, since the view may have
    // moved on meanwhile. The type is tested first because toString() would also turn a number
    // into text.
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
    if (!setIfChanged(m_web, web))
        return;
    emit webChanged();
    if (!pagemessages::installScripts(web, QStringLiteral("docBridge"), bridgeScript(), QStringLiteral("docClickHook"),
                                      clickScript(), true))
        AppLog::web().warning(QStringLiteral("文档编辑页：网页视图没有用户脚本"));
}

QString DocEditorHook::bridgeScript() const
{
    return pagemessages::bridgeScript(m_secret, QStringLiteral("docAction"), QStringLiteral("docBridge"));
}

QString DocEditorHook::clickScript()
{
    // The window flag keeps a second run from adding a second listener, which would post each
    // click twice. Listening in the capture phase gets the click before handlers further down. A
    // download attribute wins over the label, and share is tested before download: a label "Share
    // download" posts share.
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
    // Started ahead of the comparison, so a repeated text also gets its full time: shown at 0 ms
    // and again at 2000 ms, it goes at 4200 ms, with no second change signal.
    m_hide.start();
    if (setIfChanged(m_text, text))
        emit textChanged();
}

} // namespace quorvel
