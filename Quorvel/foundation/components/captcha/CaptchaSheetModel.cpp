/*
 * Turns the messages of a captcha page into a sheet height and a ticket. setWeb() installs two
 * scripts; what the page posts passes through the bridge script and the endpoint into post(),
 * which checks secret and shown address before it looks at the name. Layout reports only move
 * contentHeight, while an accepted ticket sets m_finished and ends the taking of results.
 */
#include "Quorvel/foundation/components/captcha/CaptchaSheetModel.h"

#include "Quorvel/foundation/log/AppLog.h"
#include "Quorvel/foundation/components/captcha/CaptchaBridge.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"
#include "Quorvel/foundation/webwindow/PageMessages.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>

namespace quorvel {

namespace {

const QString kResultMessage = QStringLiteral("captchaResult");
const QString kLayoutMessage = QStringLiteral("captchaLayout");

} // namespace

// The secret is made once and stays the same for the life of the model. The bridge is a child of
// this model and is deleted with it.
CaptchaSheetModel::CaptchaSheetModel(QObject *parent)
    : QObject(parent), m_secret(pagemessages::makeSecret()), m_endpoint(new CaptchaBridge(*this))
{
}

void CaptchaSheetModel::setUrl(const QUrl &url)
{
    if (setIfChanged(m_url, url))
        emit urlChanged();
}

void CaptchaSheetModel::setShownUrl(const QUrl &url)
{
    if (setIfChanged(m_shownUrl, url))
        emit shownUrlChanged();
}

bool CaptchaSheetModel::acceptsMessages() const
{
    return pagemessages::accepted(m_shownUrl, m_url);
}

void CaptchaSheetModel::post(const QString &secret, const QString &name, const QVariant &body)
{
    // Checked for each message, since shownUrl changes when the view navigates; a refused message
    // is dropped without an answer to the page.
    if (secret != m_secret || !acceptsMessages())
        return;
    if (name == kLayoutMessage) {
        static const QList<int> numbers{QMetaType::Double, QMetaType::Float, QMetaType::Int, QMetaType::LongLong,
                                        QMetaType::UInt, QMetaType::ULongLong};
        if (!numbers.contains(body.typeId()))
            return;
        const double height = body.toDouble();
        // NaN is unequal even to itself, so past this point each such report would count as a
        // change and be signalled.
        if (!std::isfinite(height))
            return;
        // A report of 100 gives 240, 400 stays 400, and 900 gives 640.
        const double clamped = std::clamp(height, kMinimumHeight, kMaximumHeight);
        if (clamped != m_contentHeight) {
            m_contentHeight = clamped;
            emit contentHeightChanged();
        }
        // Returns before m_finished is looked at, so the height still follows the page after a
        // ticket was taken.
        return;
    }
    if (m_finished)
        return;
    QVariantMap message;
    // The result may come as JSON text or as an object; both end as the same map. Text that is no
    // JSON object, an array for example, is dropped.
    if (body.typeId() == QMetaType::QString) {
        const QJsonDocument document = QJsonDocument::fromJson(body.toString().toUtf8());
        if (!document.isObject())
            return;
        message = document.object().toVariantMap();
    } else if (body.canConvert<QVariantMap>() && body.typeId() != QMetaType::Double) {
        message = body.toMap();
    } else {
        return;
    }
    const QVariant success = message.value(QStringLiteral("success"));
    const QVariant ticket = message.value(QStringLiteral("captchaVerifyParam"));
    // The types are checked too: a success of 1 or "true" is ignored. m_finished stays false then,
    // so a later attempt can still deliver.
    if (success.typeId() != QMetaType::Bool || !success.toBool() || ticket.typeId() != QMetaType::QString
        || ticket.toString().isEmpty())
        return;
    // Set before the signals go out, so that a handler that leads to another post() finds the
    // sheet finished already.
    m_finished = true;
    emit finishedChanged();
    emit result(ticket.toString());
}

void CaptchaSheetModel::close() { emit result(QVariant()); }

void CaptchaSheetModel::setWeb(QObject *web)
{
    // Setting the same view again stops here, so its scripts are not installed a second time.
    if (!setIfChanged(m_web, web))
        return;
    emit webChanged();
    // Main frame only: the page calls window.webkit.
    if (!pagemessages::installScripts(web, QStringLiteral("captchaBridge"), bridgeScript(),
                                      QStringLiteral("captchaLayout"), pageScript(), false))
        AppLog::web().warning(QStringLiteral("验证码页：网页视图没有用户脚本"));
}

// Posts made before the channel is up are queued as name and body, then sent in their order once
// the bridge object is there. The secret lives inside the function and is added to each post.
QString CaptchaSheetModel::bridgeScript() const
{
    return QStringLiteral(R"JS(
(function () {
  var secret = '%1';
  var queue = [];
  var bridge = null;
  function send(name, body) {
    if (bridge) bridge.post(secret, name, body); else queue.push([name, body]);
  }
  function handler(name) { return { postMessage: function (body) { send(name, body); } }; }
  window.webkit = { messageHandlers: { captchaResult: handler('captchaResult'), captchaLayout: handler('captchaLayout') } };
  new QWebChannel(qt.webChannelTransport, function (channel) {
    bridge = channel.objects.captchaBridge;
    var waiting = queue;
    queue = [];
    waiting.forEach(function (m) { bridge.post(secret, m[0], m[1]); });
  });
})();
)JS")
                         .arg(m_secret);
}

// The pop-up may appear late or be replaced, so a timer looks for it every 500 ms and a
// ResizeObserver, where there is one, reports in between. A pop-up 360.2 high posts 361 + 32 =
// 393; at 362.5 the sum is 395, only 2 more, and nothing is posted.
QString CaptchaSheetModel::pageScript()
{
    static const QString script = QStringLiteral(R"JS(
(function () {
  var style = document.createElement('style');
  style.textContent = '#aliyunCaptcha-mask { background: transparent !important; }'
    + ' #aliyunCaptcha-window-popup { top: 50% !important; }'
    + ' .aliyunCaptcha-top { display: none !important; }'
    + ' html, body { background: #fff !important; overflow: hidden !important; }';
  (document.head || document.documentElement).appendChild(style);
  var last = -1;
  function report() {
    var popup = document.getElementById('aliyunCaptcha-window-popup');
    if (!popup) return;
    var rect = popup.getBoundingClientRect();
    if (rect.height < 2) return;
    var height = Math.ceil(rect.height) + 32;
    if (Math.abs(height - last) < 4) return;
    last = height;
    window.webkit.messageHandlers.captchaLayout.postMessage(height);
  }
  var observed = null;
  var observer = window.ResizeObserver ? new ResizeObserver(report) : null;
  setInterval(function () {
    if (observer) {
      var popup = document.getElementById('aliyunCaptcha-window-popup');
      if (popup && popup !== observed) { observed = popup; observer.observe(popup); }
    }
    report();
  }, 500);
  report();
})();
)JS");
    return script;
}

} // namespace quorvel
