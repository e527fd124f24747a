#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace quorvel {

// The editor page's own download and share controls, turned into the program's actions. A click
// script runs at document end in every frame; it walks up from the clicked element (the element
// and five ancestors) and takes the first with a download attribute, or whose label (aria-label,
// title and data-tooltip, else a text of at most six characters) reads as share or download, and
// posts that through window.webkit.messageHandlers.docAction instead of letting the page act.
// A frame reaches the main frame's handler when it shares its origin; the main frame posts over
// the web channel with this hook's secret. A message counts only with that secret while the view
// shows an https page of pageUrl's host, and only "download" and "share" mean anything.
// Main thread only.
class DocEditorHook : public QObject {
    Q_OBJECT
    QML_ELEMENT

    // The editor page asked for; messages need the view on an https page of its host.
    Q_PROPERTY(QUrl pageUrl READ pageUrl WRITE setPageUrl NOTIFY pageUrlChanged FINAL)
    // The address the web view shows now (the view binds it).
    Q_PROPERTY(QUrl shownUrl READ shownUrl WRITE setShownUrl NOTIFY shownUrlChanged FINAL)
    // The WebEngineView: the scripts go into its user scripts when it is set.
    Q_PROPERTY(QObject *web READ web WRITE setWeb NOTIFY webChanged FINAL)
    // What the web channel offers the page, as "docBridge".
    Q_PROPERTY(QObject *endpoint READ endpoint CONSTANT FINAL)

public:
    explicit DocEditorHook(QObject *parent = nullptr);

    QUrl pageUrl() const { return m_pageUrl; }
    void setPageUrl(const QUrl &url);
    QUrl shownUrl() const { return m_shownUrl; }
    void setShownUrl(const QUrl &url);
    QObject *web() const { return m_web; }
    void setWeb(QObject *web);
    QObject *endpoint() const { return m_endpoint; }
    const QString &secret() const { return m_secret; }

    // The click script, the same in every frame.
    static QString clickScript();
    // window.webkit.messageHandlers.docAction for the main frame, with this hook's secret.
    QString bridgeScript() const;

    // A message of the bridge.
    void post(const QString &secret, const QVariant &body);

signals:
    void pageUrlChanged();
    void shownUrlChanged();
    void webChanged();
    void downloadRequested();
    void shareRequested();

private:
    bool acceptsMessages() const;

    QUrl m_pageUrl;
    QUrl m_shownUrl;
    QObject *m_web = nullptr;
    QString m_secret;
    QObject *m_endpoint = nullptr;
};

// The editor window's toast: a text shown for 2.2 s; a newer text replaces it and gets its own
// full time. Main thread only.
class DocToastModel : public QObject {
    Q_OBJECT
    QML_ELEMENT

    // The text shown; empty when none.
    Q_PROPERTY(QString text READ text NOTIFY textChanged FINAL)

public:
    static constexpr int kShownMs = 2200;

    explicit DocToastModel(QObject *parent = nullptr);

    QString text() const { return m_text; }
    Q_INVOKABLE void show(const QString &text);
    // Milliseconds until the text goes; -1 when none is shown.
    int remainingMs() const { return m_hide.isActive() ? m_hide.remainingTime() : -1; }

signals:
    void textChanged();

private:
    QString m_text;
    QTimer m_hide;
};

} // namespace quorvel
