/*
 * Runs a rich-text remark editor as an HTML page in a web view and turns the page's messages into
 * signals. load() asks the view to show the filled page, and once the view reports success, push()
 * sends the texts and the content as scripts. Answers come back through the bridge to post(),
 * which checks the secret before receive() reads them. Loading waits for both a web view and
 * componentComplete(), whichever comes last. Texts and content are fixed at completion, while text
 * size and colour scheme can still be changed on a ready page.
 */
#include "Quorvel/foundation/components/remark/RemarkWebViewCoordinator.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/foundation/components/webwindow/AppWebWindowController.h"
#include "Quorvel/foundation/log/AppLog.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"
#include "Quorvel/foundation/webwindow/PageBridge.h"
#include "Quorvel/foundation/webwindow/PageMessages.h"
#include "Quorvel/foundation/webwindow/WebEngineLink.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

namespace quorvel {

namespace {

const QString kPagePath = QStringLiteral(":/Quorvel/foundation/components/remark/RemarkEditor.html");
const QString kSanitizerPath = QStringLiteral(":/Quorvel/foundation/components/remark/purify.js");

QString resourceText(const QString &path)
{
    QFile file(path);
    // A resource that cannot be opened reads as empty text, with no error.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

std::optional<QString> &sanitizerOverride()
{
    // One value for the whole process, shared by all coordinators. Unset means the bundled script;
    // an override holding an empty string still counts as set.
    static std::optional<QString> script;
    return script;
}

} // namespace

// The secret is made once and serves every page this coordinator loads, unlike the nonce, which
// load() makes anew.
RemarkWebViewCoordinator::RemarkWebViewCoordinator(QObject *parent)
    : QObject(parent)
    , m_secret(pagemessages::makeSecret())
    , m_endpoint(new PageBridge([this](const QString &secret, const QVariant &body) { post(secret, body); }, this))
{
}

QString RemarkWebViewCoordinator::pageHtml(const QString &nonce, bool dark)
{
    // Both resources are read once per process; the placeholders are filled in a copy, so the
    // template stays whole for the next load.
    static const QString page = resourceText(kPagePath);
    static const QString sanitizer = resourceText(kSanitizerPath);
    QString filled = page;
    // The nonce and the scheme first: the sanitiser's text is no template.
    filled.replace(QStringLiteral("{{nonce}}"), nonce);
    filled.replace(QStringLiteral("{{scheme}}"), dark ? QStringLiteral("dark") : QStringLiteral("light"));
    filled.replace(QStringLiteral("{{purify}}"), sanitizerOverride().value_or(sanitizer));
    return filled;
}

void RemarkWebViewCoordinator::setSanitizerScriptForTesting(std::optional<QString> script)
{
    sanitizerOverride() = std::move(script);
}

QString RemarkWebViewCoordinator::makeNonce()
{
    QByteArray bytes(16, Qt::Uninitialized);
    // The 16 bytes are filled as 4 whole 32-bit words. The length must stay a multiple of 4: with
    // 18 bytes, 18 / 4 is still 4 and the last 2 would be left unset. In Base64 the 16 bytes make
    // 24 characters.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
    return QString::fromLatin1(bytes.toBase64());
}

QString RemarkWebViewCoordinator::literal(const QString &text)
{
    // JSON does the escaping of quotes, backslashes and line breaks. The text goes in as a
    // one-element array, because QJsonDocument holds an array or object at its top: say "hi"
    // becomes ["say \"hi\""], and cutting the brackets leaves a script literal.
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    // Empty text does not end here: it is written as [""], four bytes, and takes the normal way
    // below.
    if (array.size() < 2)
        return QStringLiteral("\"\"");
    // "[...]" without its brackets.
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

QStringList RemarkWebViewCoordinator::pushScripts(const QString &title, const QString &placeholder,
                                                  const QString &quote, const QString &content, const QVariantMap &texts,
                                                  double textScale)
{
    // The texts go in as a JSON object, which is already a valid script expression; the single
    // strings need literal().
    const QByteArray textsObject = QJsonDocument(QJsonObject::fromVariantMap(texts)).toJson(QJsonDocument::Compact);
    // The order counts, as push() runs the list from the front: the page is configured first and
    // given its content second.
    return {QStringLiteral("window.__configure({title:") + literal(title) + QStringLiteral(",placeholder:")
                + literal(placeholder) + QStringLiteral(",quote:") + literal(quote) + QStringLiteral(",texts:")
                + QString::fromUtf8(textsObject) + QStringLiteral(",textScale:") + QString::number(textScale) + QStringLiteral("})"),
            QStringLiteral("window.__setContent(") + literal(content) + QLatin1Char(')')};
}

QVariantMap RemarkWebViewCoordinator::pageTexts()
{
    static const QStringList keys = {
        QStringLiteral("按ESC关闭"), QStringLiteral("撤销"),     QStringLiteral("重做"),     QStringLiteral("加粗"),
        QStringLiteral("斜体"),      QStringLiteral("下划线"),   QStringLiteral("删除线"),   QStringLiteral("文字颜色"),
        QStringLiteral("背景色"),    QStringLiteral("无序列表"), QStringLiteral("有序列表"), QStringLiteral("链接"),
        QStringLiteral("清除格式"),  QStringLiteral("支持富文本格式"), QStringLiteral("取消"), QStringLiteral("保存"),
        QStringLiteral("确定"),      QStringLiteral("链接地址"), QStringLiteral("输入链接地址，如 https://…"),
        QStringLiteral("编辑备注"),  QStringLiteral("输入备注内容…"), QStringLiteral("备注")};
    QVariantMap texts;
    // The untranslated string is the key and the translation the value. The list is built once,
    // but the translations are looked up at each call, in the language of that moment.
    for (const QString &key : keys)
        texts.insert(key, czk::AppLanguageBundle::localized(key));
    return texts;
}

QString RemarkWebViewCoordinator::textScaleScript(double textScale)
{
    // QString::number() writes a decimal point in any locale, so 1.5 cannot turn into "1,5" and
    // become two arguments.
    return QStringLiteral("window.__setTextScale(") + QString::number(textScale) + QLatin1Char(')');
}

QString RemarkWebViewCoordinator::schemeScript(bool dark)
{
    // A page whose script did not run (its sanitiser failed to load) has no such function.
    return QStringLiteral("window.__setScheme && window.__setScheme(") + (dark ? QStringLiteral("true") : QStringLiteral("false")) +
           QLatin1Char(')');
}

std::optional<QUrl> RemarkWebViewCoordinator::openableLink(const QString &text)
{
    const QUrl url(text.trimmed());
    // Text without a scheme, such as page.html, is refused here and not completed to a web
    // address.
    if (!url.isValid() || url.scheme().isEmpty())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    // The scheme is compared in lower case, so HTTPS passes, while mailto, file and javascript do
    // not.
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return std::nullopt;
    return url;
}

void RemarkWebViewCoordinator::setWeb(QObject *web)
{
    // Setting the same view again must not reload the page, which would throw away what the user
    // has typed.
    if (web == m_web)
        return;
    // Cuts the old view's signals to this object, so that a late load report from it cannot
    // trigger push() for the new view.
    if (m_web)
        disconnect(m_web, nullptr, this, nullptr);
    m_web = web;
    // A page's request for a new window opens no window: it goes unanswered.
    weblink::watch(web, this,
                   {.loading = [this](const WebLoading &info) { loadingChanged(info); },
                    .navigation = [this](const WebNavigation &request) { navigationRequested(request); },
                    .newWindow = [this](const QUrl &url) { openLink(url.toString()); }});
    if (web) {
        // Installed before load(), so that the bridge script is there when the page starts.
        // Failure is logged and the page is still loaded.
        if (!pagemessages::installBridge(web, QStringLiteral("remarkBridge"), bridgeScript()))
            AppLog::web().warning(QStringLiteral("备注页：网页视图没有用户脚本"));
    }
    emit webChanged();
    // Before completion the other properties may not be set yet; componentComplete() then does the
    // loading.
    if (m_complete)
        load();
}

void RemarkWebViewCoordinator::setTitle(const QString &title)
{
    if (setIfChanged(m_title, title))
        emit valuesChanged();
}

void RemarkWebViewCoordinator::setPlaceholder(const QString &placeholder)
{
    if (setIfChanged(m_placeholder, placeholder))
        emit valuesChanged();
}

void RemarkWebViewCoordinator::setQuote(const QString &quote)
{
    if (setIfChanged(m_quote, quote))
        emit valuesChanged();
}

void RemarkWebViewCoordinator::setInitialContent(const QString &content)
{
    if (setIfChanged(m_initialContent, content))
        emit valuesChanged();
}

void RemarkWebViewCoordinator::setTextScale(double scale)
{
    // Written as a negated comparison so that NaN is refused along with zero and negative sizes;
    // scale <= 0 would let it through.
    if (!(scale > 0) || !setIfChanged(m_textScale, scale))
        return;
    emit textScaleChanged();
    if (m_ready && m_web)
        emit runJavaScriptRequested(textScaleScript(m_textScale));
}

void RemarkWebViewCoordinator::setDark(bool dark)
{
    if (!setIfChanged(m_dark, dark))
        return;
    emit darkChanged();
    // A page not ready yet needs no script: it gets the scheme from its HTML, and push() sends the
    // current one again.
    if (m_ready && m_web)
        emit runJavaScriptRequested(schemeScript(m_dark));
}

void RemarkWebViewCoordinator::componentComplete()
{
    m_complete = true;
    // Title, placeholder, quote and content are taken as they stand now. Setting one later emits
    // valuesChanged but does not alter these scripts, which also serve a page loaded into another
    // view.
    m_scripts = pushScripts(m_title, m_placeholder, m_quote, m_initialContent, pageTexts(), m_textScale);
    load();
}

void RemarkWebViewCoordinator::load()
{
    if (!m_web)
        return;
    // Lowered before the new page is asked for, so that the setters send no scripts to a page
    // being replaced.
    if (m_ready) {
        m_ready = false;
        emit readyChanged();
    }
    // A new page starts with a clean state; if its editor cannot run either, it has to report that
    // again.
    if (m_unavailable) {
        m_unavailable = false;
        emit unavailableChanged();
    }
    m_nonce = makeNonce();
    // Set before the request, since the view may ask for the navigation while the signal is still
    // being handled.
    m_expectingOwnLoad = true;
    emit loadHtmlRequested(pageHtml(m_nonce, m_dark), QUrl());
}

void RemarkWebViewCoordinator::push()
{
    if (!m_web || !m_scripts)
        return;
    for (const QString &script : *m_scripts)
        emit runJavaScriptRequested(script);
    // The scheme of now: it may have changed while the page loaded.
    emit runJavaScriptRequested(schemeScript(m_dark));
    // Raised after the scripts are sent, so whoever reacts to readyChanged finds the page already
    // configured and filled.
    m_ready = true;
    emit readyChanged();
}

void RemarkWebViewCoordinator::loadingChanged(const WebLoading &info)
{
    switch (info.status) {
    case WebLoading::started:
        // The page's own load is under way by now, so a data: navigation from here on is treated
        // like any other and refused.
        m_expectingOwnLoad = false;
        break;
    case WebLoading::succeeded:
        push();
        break;
    default:
        break;
    }
}

void RemarkWebViewCoordinator::navigationRequested(const WebNavigation &request)
{
    // HTML handed to the view arrives as a main-frame data: navigation. One such request is let
    // through for each load() and uses up the flag.
    if (m_expectingOwnLoad && request.mainFrame
        && request.url.scheme().compare(QLatin1String("data"), Qt::CaseInsensitive) == 0) {
        m_expectingOwnLoad = false;
        return;
    }
    // Everything else is refused, so the editor stays in the view. A clicked link goes to the
    // system browser if openLink() accepts it; a redirect or a script's navigation goes nowhere.
    request.reject();
    if (request.type == WebNavigation::linkClicked)
        openLink(request.url.toString());
}

QString RemarkWebViewCoordinator::bridgeScript() const
{
    return pagemessages::bridgeScript(m_secret, QStringLiteral("remark"), QStringLiteral("remarkBridge"));
}

void RemarkWebViewCoordinator::post(const QString &secret, const QVariant &body)
{
    // A message with another secret is dropped without an answer or a log entry.
    if (secret != m_secret)
        return;
    receive(body);
}

void RemarkWebViewCoordinator::receive(const QVariant &body)
{
    QVariantMap message;
    // The body may come as a variant map or as a JSON object, and both are brought to one form.
    // Any other type is ignored.
    if (body.typeId() == QMetaType::QVariantMap)
        message = body.toMap();
    else if (body.typeId() == QMetaType::QJsonObject)
        message = body.toJsonObject().toVariantMap();
    else
        return;
    const QVariant type = message.value(QStringLiteral("type"));
    // The type has to be a string already; a number is not converted, and the message is dropped.
    if (message.isEmpty() || type.typeId() != QMetaType::QString)
        return;
    const QString name = type.toString();
    if (name == QLatin1String("save")) {
        const QVariant content = message.value(QStringLiteral("content"));
        // Content that is absent or not a string is reported as an empty text, so save is emitted
        // either way.
        emit save(content.typeId() == QMetaType::QString ? content.toString() : QString());
    } else if (name == QLatin1String("cancel")) {
        emit cancel();
    } else if (name == QLatin1String("unavailable")) {
        // Repeated reports give one signal until load() resets the flag.
        if (!m_unavailable) {
            m_unavailable = true;
            emit unavailableChanged();
        }
    } else if (name == QLatin1String("openLink")) {
        const QVariant url = message.value(QStringLiteral("url"));
        if (url.typeId() == QMetaType::QString)
            openLink(url.toString());
    }
}

void RemarkWebViewCoordinator::openLink(const QString &text)
{
    // Clicked links, new-window requests and the page's openLink messages all pass through here,
    // so the http and https rule holds for the three of them. Other text is dropped silently.
    if (const std::optional<QUrl> url = openableLink(text))
        AppWebWindowController::openExternally(*url);
}

} // namespace quorvel
