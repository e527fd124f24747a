#pragma once

#include "CoreZarnKit/support/UserText.h"
#include "platform/async/CancelToken.h"

#include <QMap>
#include <QPointer>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace czk {

class UploadEngine;

// The upload engine's folder groups: which groups are sealed (get no further members) and
// which were reported finished, their activation once their remote folders exist, and the
// preparations (making those folders) the folder intake registers. A registered preparation
// runs until it succeeds, is cancelled, or fails; a failure fails the members still preparing
// and leaves the registration idle until a member is resumed, or runs it once more when a retry
// was asked for meanwhile. Removal, the store switch and quitting cancel and drop
// registrations. Main thread.
class UploadGroups {
public:
    // A folder group's preparation (its remote folders), registered by the folder intake.
    struct GroupPreparation {
        std::function<QCoro::Task<bool>()> prepare;
        // The token of the preparation in progress; none while idle.
        std::optional<platform::CancelToken> running;
        bool retryRequested = false;
    };

    explicit UploadGroups(UploadEngine &engine) : m_engine(engine) {}

    const QSet<QString> &sealedGroups() const { return m_sealedGroups; }
    const QSet<QString> &notifiedGroups() const { return m_notifiedGroups; }
    std::map<QString, std::shared_ptr<GroupPreparation>> &preparations() { return m_preparations; }

    // New members for the group: neither sealed nor reported any longer.
    void reopen(const QString &groupId);
    // The group gets no further members; reported once it has finished.
    void seal(const QString &groupId);
    void checkFinished(const QString &groupId);
    // Whether the group has a paused member and none preparing, waiting, hashing or running.
    bool isPaused(const QString &groupId) const;

    // The group's preparing members whose source path the map names go waiting into that
    // folder, the others fail with "目标目录缺失"; paused and failed members without a target
    // get theirs.
    void activate(const QString &groupId, const QMap<QString, QString> &targets);
    // The group's members still preparing fail with the message (phase "prepare-folder").
    void failPreparingTasks(const QString &groupId, const UserText &message);

    // Registers the group's preparation and runs it: true when `prepare` succeeded; false at
    // once while terminating or when the group already has one, else when it failed or was
    // cancelled.
    QCoro::Task<bool> prepare(QString groupId, std::function<QCoro::Task<bool>()> prepare);
    // After members of the groups were resumed (per group: whether a failed one was): an idle
    // preparation runs again; one in progress runs once more when a failed member was resumed.
    void resumePreparations(const std::map<QString, bool> &groups);
    // Cancels and drops the registrations of the groups (all of them with nullopt).
    void dropPreparations(const std::optional<QSet<QString>> &groupIds);
    // Wakes the preparations in progress (at exit).
    void cancelPreparations();

private:
    void startPreparation(const QString &groupId, const std::shared_ptr<GroupPreparation> &preparation);
    static QCoro::Task<bool> runPreparation(QPointer<UploadEngine> self, QString groupId,
                                            std::shared_ptr<GroupPreparation> preparation, platform::CancelToken token);

    UploadEngine &m_engine;
    QSet<QString> m_notifiedGroups;
    QSet<QString> m_sealedGroups;
    std::map<QString, std::shared_ptr<GroupPreparation>> m_preparations;
};

} // namespace czk
