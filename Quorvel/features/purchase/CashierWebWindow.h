#pragma once

#include "Quorvel/features/purchase/CashierWindow.h"
#include "Quorvel/foundation/webwindow/WebEngineLink.h"

#include <QList>
#include <QMap>
#include <QNetworkCookie>
#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QSize>
#include <QString>
#include <QUrl>
#include <QtQml/qqml.h>

#include <functional>
#include <map>
#include <optional>

class QQmlEngine;
class QTimer;

namespace quorvel {

// The web cashier of a payment channel in a window of its own: the cashier form posted to the
// cashier address from a blank page of its origin (or the address loaded directly without a
// form), at most one JSON landing redirect followed, a final JSON answer turned into a small
// result page, the pages' pop-ups kept, and the owner told when the window closes. It never
// decides whether the order was paid: the owner polls, and asks the window to close once its
// page flow has come to rest.
//
// Each cashier window has a fresh in-memory profile (its pop-ups share it). The session's
// cookies go into it only for a cashier address on the service's own hosts (Secure, HttpOnly,
// for the service's domain); a bank's or a payment provider's page gets none. Pages and pop-ups
// load only http, https and about:blank (and the window's own result page); other schemes
// (alipays:, weixin:) are refused and never handed to the desktop. No web channel: the pages
// reach nothing of the program. Main thread.
class CashierWebWindow : public QObject, public CashierWindow {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the purchase centre")
    Q_PROPERTY(QObject *profile READ profileObject CONSTANT FINAL)

public:
    static constexpr QSize kSize{1000, 720};
    static constexpr QSize kMinimumSize{720, 520};
    static constexpr QSize kPopupDefaultSize{1000, 700};
    static constexpr QSize kPopupMinimumSize{600, 400};
    // How long the first load waits for the cookie store to report the session's cookies.
    static constexpr int kCookieWaitMs = 3000;

    // The cashier window; loads nothing before show(). `serviceDomain`: the service's own
    // domain, whose hosts alone get the session's cookies.
    CashierWebWindow(QUrl url, QMap<QString, QString> form, std::map<QString, QString> cookies, const QString &title,
                     QString serviceDomain);
    ~CashierWebWindow() override;

    void show(QWindow *parent) override;
    void closeWhenSettled(double timeout) override;
    void close() override;

    QQuickWindow *window() const { return m_window; }
    QObject *webView() const { return m_webView; }
    bool isPopup() const { return m_popup; }
    bool flowSettled() const { return m_flowSettled; }
    int flowStage() const { return m_flowStage; }
    QList<CashierWebWindow *> popups() const;
    QObject *profileObject() const;

    // The cookies a cashier page at `url` gets: the session's, only on the hosts of `serviceDomain`.
    static QList<QNetworkCookie> cookiesFor(const QUrl &url, const std::map<QString, QString> &cookies,
                                            const QString &serviceDomain);
    // The origin of the cashier address: scheme, host and port with the path "/".
    static QUrl submitBaseURL(const QUrl &url);
    // The script that builds the form (fields in ascending order of name) and submits it.
    static QString formSubmitScript(const QUrl &action, const QMap<QString, QString> &fields);
    // A text as a JSON string literal, quotation marks included.
    static QString jsonQuoted(const QString &text);
    static QString resultPageHTML(bool success, const std::optional<QString> &message);
    static QString htmlEscaped(const QString &text);
    // Whether a page of the window may load the address.
    static bool allowsNavigation(const QUrl &url, bool typedByWindow);

    // The view's events, forwarded by the window's QML.
    Q_INVOKABLE void pageTextRead(const QString &text, bool isText, int stage);
    Q_INVOKABLE void windowCloseRequested();
    Q_INVOKABLE void titleChanged();
    Q_INVOKABLE void windowWillClose();
    Q_INVOKABLE void newWindowRequested(QObject *request);

signals:
    // What it asks of its view (the web view's type has no C++ header): the view does it at once,
    // `webView.loadHtml(html, baseUrl)`, `webView.runJavaScript(script)`, `webView.stop()`.
    void loadHtmlRequested(const QString &html, const QUrl &baseUrl);
    void runJavaScriptRequested(const QString &script);
    void stopRequested();
    // The page's text is wanted: the view reads it and answers pageTextRead with `stage`.
    void pageTextWanted(int stage);

private:
    void loadingChanged(const WebLoading &info);
    void navigationRequested(const WebNavigation &request);

private:
    // A pop-up on the opener's profile.
    CashierWebWindow(CashierWebWindow *opener, QSize size);
    static QQmlEngine &engine();
    bool makeWindow(const QString &title, QSize size);
    void startFlow();
    void load(const QUrl &url);
    void loadHtml(const QString &html, const QUrl &baseURL);
    void finishedNavigation();
    void failedNavigation();
    void settleFlow();

    QUrl m_url;
    QMap<QString, QString> m_form;
    std::map<QString, QString> m_cookies;
    QString m_serviceDomain;
    bool m_popup = false;
    QObject *m_profile = nullptr;
    bool m_ownsProfile = false;
    QPointer<QQuickWindow> m_window;
    QPointer<QObject> m_webView;
    std::optional<QString> m_pendingSubmitScript;
    bool m_followedLanding = false;
    int m_flowStage = 0;
    bool m_flowSettled = false;
    QList<std::pair<quint64, std::function<void()>>> m_settleWaiters;
    quint64 m_nextWaiter = 0;
    QList<QPointer<CashierWebWindow>> m_popups;
    bool m_closed = false;
};

} // namespace quorvel
