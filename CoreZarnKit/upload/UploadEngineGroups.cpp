#include "CoreZarnKit/upload/UploadEngine.h"

// Folder-group preparations as the rest of the engine drives them: resuming members of a
// group whose preparation is idle starts it again (UploadEngine::resume), and removal, the
// store switch and quitting cancel and drop registrations. Registering a preparation, its
// retries and the failing of the members still preparing belong to the group preparation,
// which builds on startPreparation() and runPreparation() here.

namespace czk {

void UploadEngine::startPreparation(const QString &groupId, const std::shared_ptr<GroupPreparation> &preparation)
{
    const platform::CancelToken token;
    preparation->running = token;
    runPreparation(this, groupId, preparation, token);
}

QCoro::Task<void> UploadEngine::runPreparation(QPointer<UploadEngine> self, QString groupId,
                                               std::shared_ptr<GroupPreparation> preparation,
                                               platform::CancelToken token)
{
    bool succeeded = false;
    bool cancelled = false;
    try {
        succeeded = co_await preparation->prepare();
    } catch (...) {
        cancelled = platform::isCancellation(std::current_exception());
    }
    preparation->running.reset();
    if (!self)
        co_return;
    const auto found = self->m_groupPreparations.find(groupId);
    if (found == self->m_groupPreparations.end() || found->second != preparation)
        co_return;
    // Done, cancelled, or a group left without members: the registration goes. Otherwise it
    // stays, idle, until members are resumed.
    if (succeeded || cancelled || token.isCancelled() || !self->m_groupStats.count(groupId))
        self->m_groupPreparations.erase(found);
}

} // namespace czk
