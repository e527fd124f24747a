#pragma once

#include "Quorvel/foundation/webwindow/WebEngineLink.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QtQml/qqml.h>

#include <optional>

namespace quorvel {

// The part of MarkdownPreview that drives its web view: it loads the page once (our renderer,
// no base address) and hands each new text to the page's window.__render, never into the
// page's source. A text set while the page loads waits, and only the last one is rendered; the
// same text again renders nothing.
//
// The page's own rules keep it apart from the program: no channel to it, no file access
// (content security policy, no base address), and navigation only to http and https
// addresses (a clicked link opens inside the preview); mailto goes to the desktop's mail
// program as Qt WebEngine hands it on.
class MarkdownPreviewCoordinator : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    // The WebEngineView it drives.
    Q_PROPERTY(QObject *web READ web WRITE setWeb NOTIFY webChanged FINAL)
    Q_PROPERTY(QString markdown READ markdown WRITE setMarkdown NOTIFY markdownChanged FINAL)
    // How many texts have been handed to the page.
    Q_PROPERTY(int renderCount READ renderCount NOTIFY renderCountChanged FINAL)

public:
    using QObject::QObject;

    // The page: its template with the renderer as its script.
    static QString pageHtml();
    // Whether the web view may go to an address: the page itself and http(s) pages.
    static bool allowsNavigation(const QUrl &url);
    // `markdown` as the page's argument: a JSON string literal.
    static QString scriptArgument(const QString &markdown);

    QObject *web() const { return m_web; }
    void setWeb(QObject *web);
    QString markdown() const { return m_markdown; }
    void setMarkdown(const QString &markdown);
    int renderCount() const { return m_renderCount; }

    void classBegin() override {}
    void componentComplete() override;

signals:
    void webChanged();
    void markdownChanged();
    void renderCountChanged();
    // What it asks of the web view, whose type has no C++ header: the view that holds both does
    // it at once, `web.loadHtml(html, baseUrl)` and `web.runJavaScript(script)`, in a handler
    // on the coordinator (which stands before the coordinator's first request).
    void loadHtmlRequested(const QString &html, const QUrl &baseUrl);
    void runJavaScriptRequested(const QString &script);

private:
    void loadingChanged(const WebLoading &info);
    void navigationRequested(const WebNavigation &request);

private:
    void update();
    void push(const QString &markdown);
    void render(const QString &argument);

    QPointer<QObject> m_web;
    QString m_markdown;
    bool m_complete = false;
    bool m_pageReady = false;
    std::optional<QString> m_lastMarkdown;
    std::optional<QString> m_pending;
    int m_renderCount = 0;
};

} // namespace quorvel
