/*
 * Builds the preview page, asks for it to be loaded into the web view and feeds it Markdown
 * through script calls. A new text passes from `setMarkdown` through `update`, which drops
 * repeats, and `push`, which either renders it or parks it in `m_pending` until a load succeeds.
 * Nothing is loaded or pushed before `componentComplete`, so the initial properties may arrive in
 * any order. Page loads and script calls leave as signals, while load results and navigation
 * requests come in through the callbacks set in `setWeb`.
 */
#include "Quorvel/foundation/components/markdown/MarkdownPreviewCoordinator.h"

#include "Quorvel/foundation/webwindow/WebEngineLink.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMetaMethod>
#include <QUrl>

namespace quorvel {

namespace {

// An unreadable resource gives an empty string, the same as an empty file.
QString resourceText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

} // namespace

QString MarkdownPreviewCoordinator::pageHtml()
{
    QString page = resourceText(QStringLiteral(":/Quorvel/foundation/components/markdown/web/MarkdownPreview.html"));
    // The script must be in place before the digest is taken below.
    page.replace(QStringLiteral("{{script}}"), resourceText(QStringLiteral(":/Quorvel/foundation/components/markdown/web/markdown.js")));
    // The page's one script names itself in the content security policy by its digest:
    // nothing else may run in the page.
    const QString open = QStringLiteral("<script>");
    const qsizetype start = page.indexOf(open) + open.size();
    const qsizetype end = page.indexOf(QStringLiteral("</script>"), start);
    // The digest covers the exact UTF-8 text between the tags, line breaks included; altering the
    // script after this point would make the browser refuse to run it.
    const QByteArray digest = QCryptographicHash::hash(page.mid(start, end - start).toUtf8(), QCryptographicHash::Sha256);
    page.replace(QStringLiteral("{{script-hash}}"), QStringLiteral("sha256-") + QString::fromLatin1(digest.toBase64()));
    return page;
}

bool MarkdownPreviewCoordinator::allowsNavigation(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    // `data` has to pass because Qt WebEngine loads HTML given as a string through a data:
    // address.
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("data")
           || url.toString() == QLatin1String("about:blank");
}

QString MarkdownPreviewCoordinator::scriptArgument(const QString &markdown)
{
    // The array is there because a QJsonDocument holds an array or object at its top, not a bare
    // string. The text a"b becomes ["a\"b"], and cutting one character off each end leaves "a\"b".
    const QByteArray array = QJsonDocument(QJsonArray{markdown}).toJson(QJsonDocument::Compact);
    // "[...]" without its brackets.
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

void MarkdownPreviewCoordinator::setWeb(QObject *web)
{
    if (web == m_web)
        return;
    // Otherwise late load results from the former view could still change `m_pageReady` for the
    // new one.
    if (m_web)
        disconnect(m_web, nullptr, this, nullptr);
    m_web = web;
    m_pageReady = false;
    weblink::watch(web, this,
                   {.loading = [this](const WebLoading &info) { loadingChanged(info); },
                    .navigation = [this](const WebNavigation &request) { navigationRequested(request); }});
    emit webChanged();
    if (m_complete && web)
        emit loadHtmlRequested(pageHtml(), QUrl());
}

void MarkdownPreviewCoordinator::setMarkdown(const QString &markdown)
{
    if (m_complete && m_markdown == markdown && m_lastMarkdown)
        return;
    m_markdown = markdown;
    emit markdownChanged();
    if (m_complete)
        update();
}

void MarkdownPreviewCoordinator::componentComplete()
{
    m_complete = true;
    if (m_web)
        emit loadHtmlRequested(pageHtml(), QUrl());
    // Comes after the load request: the page is not ready yet, so the text waits in `m_pending`.
    update();
}

void MarkdownPreviewCoordinator::update()
{
    // An optional tells "nothing handled yet" from an empty text, so a first empty text still goes
    // through.
    if (m_lastMarkdown && *m_lastMarkdown == m_markdown)
        return;
    m_lastMarkdown = m_markdown;
    push(m_markdown);
}

void MarkdownPreviewCoordinator::push(const QString &markdown)
{
    if (!m_web)
        return;
    const QString argument = scriptArgument(markdown);
    if (!m_pageReady) {
        // Overwrites a text already waiting, so just the latest is rendered.
        m_pending = argument;
        return;
    }
    render(argument);
}

void MarkdownPreviewCoordinator::render(const QString &argument)
{
    if (!m_web)
        return;
    emit runJavaScriptRequested(QStringLiteral("window.__render(") + argument + QLatin1Char(')'));
    ++m_renderCount;
    emit renderCountChanged();
}

void MarkdownPreviewCoordinator::loadingChanged(const WebLoading &info)
{
    if (info.status == WebLoading::started)
        return;
    // Any outcome but success marks the page unready and leaves the waiting text for a later load.
    m_pageReady = info.status == WebLoading::succeeded;
    // The exchange empties `m_pending` as it hands the text over, so it is not rendered twice.
    if (m_pageReady && m_pending)
        render(*std::exchange(m_pending, std::nullopt));
}

void MarkdownPreviewCoordinator::navigationRequested(const WebNavigation &request)
{
    if (!allowsNavigation(request.url))
        request.reject();
}

} // namespace quorvel
