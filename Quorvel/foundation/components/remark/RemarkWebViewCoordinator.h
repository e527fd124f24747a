#pragma once

#include "Quorvel/foundation/webwindow/WebEngineLink.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqml.h>

#include <optional>

namespace quorvel {

// The part of RemarkWebView that drives its web view. It loads the editor page once, without a
// base address, with a content security policy whose nonce is new at every load, so that only
// the page's own script runs there. Once the load has finished it hands the page its title,
// placeholder and quote, its own texts in the program's language and the text size
// (window.__configure) and then the initial content (window.__setContent),
// each as JSON literals; the values are those the view had when it was made.
//
// The page posts through window.webkit.messageHandlers.remark, which a bridge script (main frame,
// at document creation) gives it over the web channel with this coordinator's secret. "save"
// emits save (its "content" when a string, else ""), "cancel" emits cancel, "openLink" opens its
// "url" outside the program when that is an http or https address, "unavailable" (the page's
// sanitiser did not load, so it shows no editor) sets unavailable; anything else is ignored.
//
// Every navigation but the page's own load is refused: a clicked link, and an address a page asks
// a new window for, go to that http(s)-only opening instead. (Qt WebEngine reports a script's
// navigation as a clicked link too; only the page's own script runs here, and it never
// navigates.) Main thread only.
class RemarkWebViewCoordinator : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    // The WebEngineView it drives; the bridge goes into its user scripts when it is set.
    Q_PROPERTY(QObject *web READ web WRITE setWeb NOTIFY webChanged FINAL)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY valuesChanged FINAL)
    Q_PROPERTY(QString placeholder READ placeholder WRITE setPlaceholder NOTIFY valuesChanged FINAL)
    Q_PROPERTY(QString quote READ quote WRITE setQuote NOTIFY valuesChanged FINAL)
    Q_PROPERTY(QString initialContent READ initialContent WRITE setInitialContent NOTIFY valuesChanged FINAL)
    // How much larger than its base sizes the page sets its texts (the program's text level);
    // a change reaches a loaded page at once.
    Q_PROPERTY(double textScale READ textScale WRITE setTextScale NOTIFY textScaleChanged FINAL)
    // The page in the dark scheme (its window's); a change reaches a loaded page at once.
    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY darkChanged FINAL)
    // Whether the page has loaded and been given its values.
    Q_PROPERTY(bool ready READ ready NOTIFY readyChanged FINAL)
    // Whether the page said it cannot edit: its sanitiser did not load. Cleared at each load.
    Q_PROPERTY(bool unavailable READ unavailable NOTIFY unavailableChanged FINAL)
    // What the web channel offers the page, as "remarkBridge".
    Q_PROPERTY(QObject *endpoint READ endpoint CONSTANT FINAL)

public:
    explicit RemarkWebViewCoordinator(QObject *parent = nullptr);

    // The page with `nonce` in its content security policy and on its script elements, the
    // sanitiser's script in the first, in the dark scheme or the light one.
    static QString pageHtml(const QString &nonce, bool dark = false);
    // The sanitiser's script pages are made with from now on; none: the built-in one (Debian's).
    static void setSanitizerScriptForTesting(std::optional<QString> script);
    // A new nonce: 16 bytes of the system's random source in base64.
    static QString makeNonce();
    // `text` as a JSON string literal.
    static QString literal(const QString &text);
    // The scripts that hand the page its values, in the order they run.
    static QStringList pushScripts(const QString &title, const QString &placeholder, const QString &quote,
                                   const QString &content, const QVariantMap &texts = {}, double textScale = 1);
    // The page's own texts (labels, tooltips, names, placeholders) in the program's language,
    // keyed by the Simplified Chinese the page is written in.
    static QVariantMap pageTexts();
    // The script that sets the page's text size.
    static QString textScaleScript(double textScale);
    // The script that sets the page's scheme.
    static QString schemeScript(bool dark);
    // What a link of the page opens: the text trimmed, parsed, with an http or https scheme in
    // any case; nothing otherwise.
    static std::optional<QUrl> openableLink(const QString &text);

    QObject *web() const { return m_web; }
    void setWeb(QObject *web);
    QString title() const { return m_title; }
    void setTitle(const QString &title);
    QString placeholder() const { return m_placeholder; }
    void setPlaceholder(const QString &placeholder);
    QString quote() const { return m_quote; }
    void setQuote(const QString &quote);
    QString initialContent() const { return m_initialContent; }
    void setInitialContent(const QString &content);
    double textScale() const { return m_textScale; }
    void setTextScale(double scale);
    bool dark() const { return m_dark; }
    void setDark(bool dark);
    bool ready() const { return m_ready; }
    bool unavailable() const { return m_unavailable; }
    QObject *endpoint() const { return m_endpoint; }
    const QString &secret() const { return m_secret; }
    // The nonce of the page's latest load; empty before the first.
    const QString &nonce() const { return m_nonce; }

    // The bridge script with this coordinator's secret, over qwebchannel.js (injected before
    // it); posts wait until the channel is up.
    QString bridgeScript() const;

    // A message of the bridge.
    void post(const QString &secret, const QVariant &body);
    // A message of the page (a dictionary with "type").
    void receive(const QVariant &body);
    // Opens `text` outside the program when it is an http(s) address.
    Q_INVOKABLE void openLink(const QString &text);

    void classBegin() override {}
    void componentComplete() override;

signals:
    void webChanged();
    void valuesChanged();
    void textScaleChanged();
    void darkChanged();
    void readyChanged();
    void unavailableChanged();
    void save(const QString &content);
    void cancel();
    // What it asks of the web view, whose type has no C++ header: the view that holds both does
    // it at once, `web.loadHtml(html, baseUrl)` and `web.runJavaScript(script)`, in a handler
    // on the coordinator (which stands before the coordinator's first request).
    void loadHtmlRequested(const QString &html, const QUrl &baseUrl);
    void runJavaScriptRequested(const QString &script);

private:
    void loadingChanged(const WebLoading &info);
    void navigationRequested(const WebNavigation &request);

private:
    void load();
    void push();

    QPointer<QObject> m_web;
    QString m_title;
    QString m_placeholder;
    QString m_quote;
    QString m_initialContent;
    double m_textScale = 1;
    bool m_dark = false;
    // The values the page gets: those of the view when it was made.
    std::optional<QStringList> m_scripts;
    bool m_complete = false;
    bool m_ready = false;
    bool m_unavailable = false;
    // Set from the page's own load until its navigation has been seen.
    bool m_expectingOwnLoad = false;
    QString m_secret;
    QString m_nonce;
    QObject *m_endpoint = nullptr;
};

} // namespace quorvel
