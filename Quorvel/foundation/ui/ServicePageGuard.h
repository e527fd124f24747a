#pragma once

#include "Quorvel/foundation/webwindow/WebEngineLink.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqml.h>

namespace quorvel {

// The rules of a web view that shows the service's pages, beside WebProfile's profile:
// navigation only to http and https addresses (and about:blank), other schemes refused and
// never handed to the desktop; a certificate error overridden only as
// WebProfile::acceptsCertificateChain allows, refused otherwise.
//
//     WebEngineView { id: web; profile: WebProfile.profile }
//     ServicePageGuard { web: web }
class ServicePageGuard : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The WebEngineView it guards.
    Q_PROPERTY(QObject *web READ web WRITE setWeb NOTIFY webChanged FINAL)

public:
    using QObject::QObject;

    QObject *web() const { return m_web; }
    void setWeb(QObject *web);

signals:
    void webChanged();

private:
    static bool certificateError(const WebCertificateError &error);
    static void navigationRequested(const WebNavigation &request);

private:
    QPointer<QObject> m_web;
};

} // namespace quorvel
