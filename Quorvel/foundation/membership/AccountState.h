#pragma once

#include "CoreZarnKit/account/SpaceInfo.h"
#include "CoreZarnKit/account/UserInfo.h"
#include "CoreZarnKit/api/Session.h"
#include "platform/async/CancelToken.h"

#include <QObject>

#include <qcoro/qcorotask.h>

#include <optional>

namespace czk {
class APIClient;
} // namespace czk

namespace quorvel {

// The signed-in account as the screens see it: the session, the user's profile and storage
// space, and the membership questions asked of the profile. The composition root owns one and
// alone signs in and out (setSession); the account page publishes every space value it fetches.
// Each setter announces only a change. Main thread.
class AccountState : public QObject {
    Q_OBJECT
public:
    // `client` fetches the profile; `lifetime` ends those fetches at exit.
    AccountState(czk::APIClient &client, platform::CancelToken lifetime, QObject *parent = nullptr);

    const std::optional<czk::Session> &session() const { return m_session; }
    bool hasSession() const { return m_session.has_value(); }
    const std::optional<czk::UserInfo> &userInfo() const { return m_userInfo; }
    const std::optional<czk::SpaceInfo> &spaceInfo() const { return m_spaceInfo; }
    void setSession(std::optional<czk::Session> session);
    void setUserInfo(std::optional<czk::UserInfo> info);
    void setSpaceInfo(std::optional<czk::SpaceInfo> info);

    // The membership of the known profile; false while none is known.
    bool isVIP() const;
    bool isMonthlyVIPOrAbove() const;
    bool isAnnualVIPOrAbove() const;
    bool isLongTermVIP() const;

    // Fetches the signed-in user's profile. A failure keeps what was known; an answer for a user
    // who signed out meanwhile is dropped. Nothing without a session.
    QCoro::Task<void> refreshUserInfo();

signals:
    void sessionChanged();
    void userInfoChanged();
    void spaceInfoChanged();

private:
    czk::APIClient &m_client;
    platform::CancelToken m_lifetime;
    std::optional<czk::Session> m_session;
    std::optional<czk::UserInfo> m_userInfo;
    std::optional<czk::SpaceInfo> m_spaceInfo;
};

} // namespace quorvel
