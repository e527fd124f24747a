#pragma once

#include "Quorvel/foundation/ui/ScreenServices.h"
#include "Quorvel/foundation/ui/SheetHost.h"
#include "platform/async/CancelToken.h"
#include "platform/async/Clock.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QUrl>
#include <QUuid>
#include <QVariantMap>
#include <QtQml/qqml.h>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace quorvel {

class AccountState;
class WebLoginAuthorization;

// What the web-login sheets use: the screens' services and the pending request's keeper.
struct WebLoginAuthServices {
    ScreenServices screen;
    WebLoginAuthorization &authorization;
};

// The sheet of one web-login request: the account that would sign in, the 60 s countdown
// (paused while a confirmation runs) and the two answers. "拒绝", Escape, the countdown's end
// and the sheet closing end the request; "确认登录" asks the environment to complete the login
// and shows its failure in place of the countdown. Main thread.
class WebLoginAuthConfirmModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the web-login receiver")
    Q_PROPERTY(QString userName READ userName CONSTANT FINAL)
    Q_PROPERTY(QString accountId READ accountId CONSTANT FINAL)
    Q_PROPERTY(QUrl avatarURL READ avatarURL CONSTANT FINAL)
    Q_PROPERTY(int remaining READ remaining NOTIFY changed FINAL)
    Q_PROPERTY(bool confirming READ confirming NOTIFY changed FINAL)
    // Empty while the countdown shows.
    Q_PROPERTY(QString failureText READ failureText NOTIFY changed FINAL)
    // "…剩余 " and " 秒…", the two sides of the countdown number, in the interface language.
    Q_PROPERTY(QString countdownBefore READ countdownBefore CONSTANT FINAL)
    Q_PROPERTY(QString countdownAfter READ countdownAfter CONSTANT FINAL)
public:
    static constexpr int kCountdownSeconds = 60;

    WebLoginAuthConfirmModel(AccountState &account, WebLoginAuthorization &authorization, QObject *parent = nullptr);

    QString userName() const { return m_userName; }
    QString accountId() const { return m_accountId; }
    QUrl avatarURL() const { return m_avatarURL; }
    int remaining() const { return m_remaining; }
    bool confirming() const { return m_confirming; }
    QString failureText() const { return m_failureText; }
    QString countdownBefore() const;
    QString countdownAfter() const;

    // One tick of the countdown: nothing while confirming; at 0 the request ends ("超时未处理").
    void countDown();
    Q_INVOKABLE void refuse();
    Q_INVOKABLE void confirm();

signals:
    void changed();

private:
    QCoro::Task<void> runConfirm();

    WebLoginAuthorization &m_authorization;
    QString m_userName;
    QString m_accountId;
    QUrl m_avatarURL;
    int m_remaining = kCountdownSeconds;
    bool m_confirming = false;
    QString m_failureText;
};

// Shows the environment's pending web-login request over the main window as soon as it comes,
// over whatever sheet shows, and closes it when the environment empties the request (a
// confirmation, a cancel from the page, a logout). A sheet that closes while its request is
// still pending refuses it. The countdown ticks on the given clock. Main thread.
class WebLoginAuthReceiver : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the main window")
    // The item the sheet shows over (the main window's view).
    Q_PROPERTY(QQuickItem *view READ view WRITE setView NOTIFY viewChanged FINAL)
public:
    // Shows the sheet and ends when it closes or the token fires; the default shows it through
    // the view's window.
    using Presenter = std::function<QCoro::Task<void>(QUrl, QVariantMap, platform::CancelToken)>;

    WebLoginAuthReceiver(WebLoginAuthServices services, std::shared_ptr<platform::Clock> clock,
                         Presenter presenter = {}, QObject *parent = nullptr);
    ~WebLoginAuthReceiver() override;

    QQuickItem *view() const { return m_view; }
    void setView(QQuickItem *view);
    // The sheet's model while a sheet shows.
    WebLoginAuthConfirmModel *current() const { return m_current; }
    const std::optional<QUuid> &shownRequest() const { return m_shown; }

signals:
    void viewChanged();
    void currentChanged();

private:
    void follow();
    QCoro::Task<void> show(QUuid id);
    static QCoro::Task<void> tick(QPointer<WebLoginAuthConfirmModel> model, std::shared_ptr<platform::Clock> clock,
                                  platform::CancelToken token);

    WebLoginAuthServices m_services;
    std::shared_ptr<platform::Clock> m_clock;
    Presenter m_presenter;
    QPointer<QQuickItem> m_view;
    std::optional<QUuid> m_shown;
    platform::CancelToken m_sheet;
    QPointer<WebLoginAuthConfirmModel> m_current;
    platform::CancelToken m_lifetime;
};

} // namespace quorvel
