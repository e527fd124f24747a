#pragma once

#include "Quorvel/foundation/webwindow/WebEngineLink.h"

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QtQml/qqml.h>

namespace quorvel {

// Keeps a downloaded HTML file shown in the document window to itself: the view loads only the
// page it was given (no base address, so no origin of the service); a link the user follows,
// or a page asking for a new window, goes to the desktop's browser when it is an http or https
// address and nowhere otherwise. The window runs no script and keeps no cookies (its view's
// settings and profile). Main thread.
class HTMLDocumentGuard : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject *web READ web WRITE setWeb NOTIFY webChanged FINAL)
public:
    explicit HTMLDocumentGuard(QObject *parent = nullptr);

    QObject *web() const { return m_web; }
    void setWeb(QObject *web);

    // Whether the view may load the address itself: only the given page (data:) and about:blank.
    static bool allowsLoad(const QUrl &url);
    // A link followed or a window asked for: http and https addresses go to the browser
    // (answers true); any other address is dropped.
    static bool openOutside(const QUrl &url);

signals:
    void webChanged();

private:
    static void navigationRequested(const WebNavigation &request);

private:
    QPointer<QObject> m_web;
};

} // namespace quorvel
