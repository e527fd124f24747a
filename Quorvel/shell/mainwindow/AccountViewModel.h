#pragma once

#include "CoreZarnKit/account/SpaceInfo.h"
#include "CoreZarnKit/account/UserInfo.h"
#include "CoreZarnKit/account/UserService.h"
#include "Quorvel/foundation/membership/AccountCard.h"
#include "platform/async/CancelToken.h"
#include "platform/async/Clock.h"

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QtQml/qqml.h>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <vector>

namespace quorvel {

class AppEnvironment;

// The signed-in user's profile and the drive's space usage, for the sidebar's capacity footer,
// the account button and menu and the settings. Every fresh space value is mirrored into the
// environment. Refreshes itself on the space events (debounced by 2 s) and on
// AppEvents::userProfileChanged. Fetch errors never reach the user. Main thread.
class AccountViewModel : public quorvel::AccountCard {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the main window")
    // The user's card (hasUser, userName, avatarURL, vipDisplayName) is AccountCard's.
    Q_PROPERTY(bool hasSpace READ hasSpace NOTIFY spaceChanged FINAL)
    // used / total, 0 when the total is below 1 byte.
    Q_PROPERTY(double spaceRatio READ spaceRatio NOTIFY spaceChanged FINAL)
    // The ratio is above 0.9: the bars turn red.
    Q_PROPERTY(bool spaceAlarming READ spaceAlarming NOTIFY spaceChanged FINAL)
    // "1.2TB / 6TB".
    Q_PROPERTY(QString spaceText READ spaceText NOTIFY spaceChanged FINAL)
public:
    // A burst of space events is folded into one request this long after the last.
    static constexpr double kSpaceDebounce = 2;
    static constexpr double kAlarmRatio = 0.9;

    // Follows the environment's events: the space after uploads, extractions, received shares
    // and space changes (folded, kSpaceDebounce), the profile after its changes.
    AccountViewModel(AppEnvironment &env, std::shared_ptr<platform::Clock> clock, QObject *parent = nullptr);
    ~AccountViewModel() override;

    const std::optional<czk::UserInfo> &user() const { return m_user; }
    const std::optional<czk::SpaceInfo> &space() const { return m_space; }
    bool hasUser() const override { return m_user.has_value(); }
    QString userName() const override { return m_user ? m_user->name : QString(); }
    QUrl avatarURL() const override { return m_user ? m_user->avatarURL.value_or(QUrl()) : QUrl(); }
    QString vipDisplayName() const override;
    bool hasSpace() const { return m_space.has_value(); }
    double spaceRatio() const { return m_space ? usageRatio(*m_space) : 0; }
    bool spaceAlarming() const { return spaceRatio() > kAlarmRatio; }
    QString spaceText() const;

    // used / total as floating point; 0 when the total is below 1.
    static double usageRatio(const czk::SpaceInfo &space);

    // Profile and space together; a failed fetch clears its value (a failed space fetch never
    // clears the environment's).
    QCoro::Task<void> refresh();
    // The space alone; a failure keeps the last value.
    QCoro::Task<void> refreshSpace();
    // The profile (a failure keeps the last one), then the space.
    QCoro::Task<void> refreshUser();

signals:
    void spaceChanged();

private:
    void setUser(std::optional<czk::UserInfo> user);
    void setSpace(std::optional<czk::SpaceInfo> space);
    void spaceNotified();
    static QCoro::Task<void> runDebouncedSpace(QPointer<AccountViewModel> self, quint64 generation,
                                               std::shared_ptr<platform::Clock> clock, platform::CancelToken token);

    AppEnvironment &m_env;
    std::shared_ptr<platform::Clock> m_clock;
    std::optional<czk::UserInfo> m_user;
    std::optional<czk::SpaceInfo> m_space;
    quint64 m_debounceGeneration = 0;
    platform::CancelToken m_lifetime;
};

} // namespace quorvel
