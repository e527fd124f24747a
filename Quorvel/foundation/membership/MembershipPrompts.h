#pragma once

#include "CoreZarnKit/upload/UploadEngine.h"
#include "Quorvel/foundation/membership/MembershipGuideConfig.h"
#include "platform/async/CancelToken.h"
#include "platform/async/Clock.h"

#include <QDateTime>
#include <QList>
#include <QObject>

#include <qcoro/qcorotask.h>

#include <exception>
#include <memory>
#include <optional>

namespace czk {
class APIClient;
} // namespace czk

namespace quorvel {

class AccountState;

// The membership prompt the main window shows over every screen (one at a time), and the
// storage-space questions that raise it. Screens set the prompt to show it and clear it when it
// closes. Owned by the composition root. Main thread.
class MembershipPrompts : public QObject {
    Q_OBJECT
public:
    // Space prompts raised by upload failures are at least this far apart (seconds).
    static constexpr double kSpaceGuideInterval = 3;
    // The single-file upload limits of members below the experience level (bytes).
    static constexpr qint64 kStoneUploadLimit = qint64(5) << 30;
    static constexpr qint64 kTrialUploadLimit = qint64(15) << 30;

    MembershipPrompts(AccountState &account, czk::APIClient &client, std::shared_ptr<platform::Clock> clock,
                      platform::CancelToken lifetime, QObject *parent = nullptr);

    const std::optional<MembershipGuideConfig> &membershipGuide() const { return m_membershipGuide; }
    void setMembershipGuide(std::optional<MembershipGuideConfig> guide);
    void dismissMembershipGuide() { setMembershipGuide(std::nullopt); }

    // The space prompt for an upload of that many bytes, when the space does not suffice; it is
    // not published here.
    QCoro::Task<std::optional<MembershipGuideConfig>> spaceGuide(qint64 bytes);
    // Publishes the space prompt when the error says the space ran out.
    bool presentSpaceGuideIfNeeded(const std::exception_ptr &error);
    bool presentSpaceGuideIfNeeded(const std::exception &error);
    // The same for upload failures: only while no prompt is shown and once per 3 s.
    void presentInsufficientSpaceGuide();
    // The items within the single-file limit of the user's membership, in order; the first
    // refused file sets the prompt (when none is set), the accepted sizes add to the total.
    QList<czk::UploadEngine::UploadItem> applyUploadSizeLimit(const QList<czk::UploadEngine::UploadItem> &items,
                                                              std::optional<MembershipGuideConfig> &prompt,
                                                              qint64 &totalBytes) const;

signals:
    void membershipGuideChanged();

private:
    AccountState &m_account;
    czk::APIClient &m_client;
    std::shared_ptr<platform::Clock> m_clock;
    platform::CancelToken m_lifetime;
    std::optional<MembershipGuideConfig> m_membershipGuide;
    QDateTime m_lastSpaceGuideAt;
};

} // namespace quorvel
