#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace quorvel {

// What the captcha sheet (CaptchaSheet.qml) decides: the service's captcha page posts
// "captchaResult" (a ticket) and our layout script "captchaLayout" (the wanted height) through
// window.webkit.messageHandlers.<name>.postMessage, which a bridge script gives the page over
// the web channel (CaptchaBridge, its "captchaBridge"). The bridge is injected at document
// creation into the main frame only and carries a secret of this sheet; a message is taken only
// with that secret and only while the view shows an https page of the captcha page's own host,
// so no other frame or host reaches the program.
//
// At most one ticket is delivered per sheet; failed attempts leave the page up for another
// try. The close button answers none. Main thread only.
class CaptchaSheetModel : public QObject {
    Q_OBJECT
    QML_ELEMENT

    // The captcha page's address.
    Q_PROPERTY(QUrl url READ url WRITE setUrl NOTIFY urlChanged FINAL)
    // The address the web view shows now (the view binds it); messages need it to be an https
    // page of url's host.
    Q_PROPERTY(QUrl shownUrl READ shownUrl WRITE setShownUrl NOTIFY shownUrlChanged FINAL)
    // The web area's height: 328 at first, then the page's reports clamped to 240...640.
    Q_PROPERTY(double contentHeight READ contentHeight NOTIFY contentHeightChanged FINAL)
    Q_PROPERTY(bool finished READ finished NOTIFY finishedChanged FINAL)
    // The WebEngineView of the sheet: the scripts go into its user scripts when it is set.
    Q_PROPERTY(QObject *web READ web WRITE setWeb NOTIFY webChanged FINAL)
    // What the web channel offers the page, as "captchaBridge".
    Q_PROPERTY(QObject *endpoint READ endpoint CONSTANT FINAL)

public:
    static constexpr double kInitialHeight = 328;
    static constexpr double kMinimumHeight = 240;
    static constexpr double kMaximumHeight = 640;

    explicit CaptchaSheetModel(QObject *parent = nullptr);

    QUrl url() const { return m_url; }
    void setUrl(const QUrl &url);
    QUrl shownUrl() const { return m_shownUrl; }
    void setShownUrl(const QUrl &url);
    double contentHeight() const { return m_contentHeight; }
    bool finished() const { return m_finished; }
    const QString &secret() const { return m_secret; }
    QObject *web() const { return m_web; }
    QObject *endpoint() const { return m_endpoint; }
    void setWeb(QObject *web);

    // The message interface the page expects, with this sheet's secret, over qwebchannel.js
    // (injected before it); posts wait until the channel is up.
    QString bridgeScript() const;
    // The page's layout: the widget's pop-up centred on a white page without scroll bars, and
    // its height (+32) posted as "captchaLayout" when it changes by 4 or more.
    static QString pageScript();

    // A message of the bridge.
    void post(const QString &secret, const QString &name, const QVariant &body);
    // The close button.
    Q_INVOKABLE void close();

signals:
    void urlChanged();
    void shownUrlChanged();
    void contentHeightChanged();
    void finishedChanged();
    void webChanged();
    // The ticket, or an invalid QVariant when the user closed the sheet.
    void result(const QVariant &ticket);

private:
    bool acceptsMessages() const;

    QUrl m_url;
    QUrl m_shownUrl;
    double m_contentHeight = kInitialHeight;
    bool m_finished = false;
    QString m_secret;
    QObject *m_web = nullptr;
    QObject *m_endpoint = nullptr;
};

} // namespace quorvel
