#pragma once

#include "CoreZarnKit/auth/ThirdPartyProvider.h"
#include "Quorvel/foundation/webwindow/WebEngineLink.h"
#include "platform/log/Logger.h"

#include <QList>
#include <QNetworkCookie>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class QTimer;

namespace quorvel {

// What the provider authorisation sheet (ThirdPartyAuthSheet.qml) decides about its web view.
//
// Every sheet gets a profile of its own, in memory only, so a presentation starts without the
// cookies, cache or storage of an earlier one and leaves nothing behind. In the grey
// environment the opt-in cookie PLANKTORUS=1 (the service's domain and its hosts, path "/")
// is in the profile's store before the page is asked for, so the first request carries it.
//
// The page ends by sending the browser to quorvel://third-party-auth?…: met as a navigation
// request or as the address of a failed load, whichever comes first, it is refused and read
// once into `result` (the provider's credential, or undefined when the address carries none
// for this provider). Every other address that is no http or https one is refused as well, so
// no other program ever receives the code. Log lines (category "third-party-auth") carry
// hosts, paths and cookie names, never a query string or a cookie value. Main thread only.
class ThirdPartyAuthCoordinator : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)

    // The sheet's WebEngineView; the coordinator sets its address.
    Q_PROPERTY(QObject *web READ web WRITE setWeb NOTIFY webChanged FINAL)
    // A ThirdPartyProvider.
    Q_PROPERTY(int provider READ provider WRITE setProvider NOTIFY providerChanged FINAL)
    Q_PROPERTY(QUrl url READ url WRITE setUrl NOTIFY urlChanged FINAL)
    Q_PROPERTY(bool grayEnvironment READ grayEnvironment WRITE setGrayEnvironment NOTIFY grayEnvironmentChanged FINAL)
    // The service's domain and main site (of the hosts the login window was given): the grey
    // cookie's domain and the origin it is set from.
    Q_PROPERTY(QString serviceDomain READ serviceDomain WRITE setServiceDomain NOTIFY hostsChanged FINAL)
    Q_PROPERTY(QString mainSite READ mainSite WRITE setMainSite NOTIFY hostsChanged FINAL)
    // The sheet's own QQuickWebEngineProfile (a QObject: qmllint does not know Qt WebEngine's
    // C++ types).
    Q_PROPERTY(QObject *profile READ profileObject CONSTANT FINAL)
    Q_PROPERTY(bool finished READ finished NOTIFY finishedChanged FINAL)

public:
    static inline const QString kGrayCookieName = QStringLiteral("PLANKTORUS");
    // How long the page waits for the store to report the grey cookie before it loads anyway.
    static constexpr int kCookieWaitMs = 3000;

    explicit ThirdPartyAuthCoordinator(QObject *parent = nullptr);
    ~ThirdPartyAuthCoordinator() override;

    QObject *web() const { return m_web; }
    void setWeb(QObject *web);
    int provider() const { return int(m_provider); }
    void setProvider(int provider);
    QUrl url() const { return m_url; }
    void setUrl(const QUrl &url);
    bool grayEnvironment() const { return m_grayEnvironment; }
    void setGrayEnvironment(bool on);
    QString serviceDomain() const { return m_serviceDomain; }
    void setServiceDomain(const QString &domain);
    QString mainSite() const { return m_mainSite; }
    void setMainSite(const QString &host);
    QObject *profile() const { return m_profile; }
    QObject *profileObject() const;
    bool finished() const { return m_finished; }

    // The grey-environment cookie as the sheet puts it in its store, for the service's domain.
    static QNetworkCookie grayCookie(const QString &serviceDomain);
    // An address as log lines show it: scheme, host and path, "?" when empty.
    static QString loggable(const QUrl &url);

    // The rules, callable without a web view (the web view's signals come here).
    // A navigation to the address: true to let it go on.
    bool navigationAllowed(const QUrl &url);
    // A load failed at the address.
    void loadFailed(const QUrl &failingUrl, int errorDomain, int errorCode);
    // A load finished at the address (a diagnostic line).
    void loadFinished(const QUrl &url);

    void classBegin() override {}
    void componentComplete() override;

signals:
    void webChanged();
    void providerChanged();
    void urlChanged();
    void grayEnvironmentChanged();
    void hostsChanged();
    void finishedChanged();
    // The credential {"code", "authCode"}, or an invalid QVariant for none. Once per sheet.
    void result(const QVariant &credential);

private:
    void navigationRequested(const WebNavigation &request);
    void loadingChanged(const WebLoading &info);

private:
    void scheduleStart();
    void start();
    void load();
    void finish(const QUrl &callback);

    platform::Logger m_log;
    QPointer<QObject> m_web;
    QPointer<QObject> m_profile;
    czk::ThirdPartyProvider m_provider = czk::ThirdPartyProvider::wechat;
    QUrl m_url;
    bool m_grayEnvironment = false;
    QString m_serviceDomain;
    QString m_mainSite;
    bool m_complete = false;
    bool m_started = false;
    bool m_loaded = false;
    bool m_finished = false;
    QTimer *m_cookieWait = nullptr;
    // The cookies of the sheet's store, as the store reported them.
    QList<QNetworkCookie> m_cookies;
};

} // namespace quorvel
