// The video player model's actions on the playing file from the player's panel: star, pin,
// hide, move, copy, remark, properties and delete, and sending a video-library entry to
// contacts. Each keeps the model's copy of the file in step and reports in a toast; none
// changes what plays.
#include "Quorvel/player/VideoPlayerModel.h"

#include "CoreZarnKit/api/APIError.h"
#include "CoreZarnKit/fileops/FileService.h"
#include "CoreZarnKit/share/ContactService.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/app/AppEnvironment.h"
#include "Quorvel/ui/ErrorText.h"

namespace quorvel {

namespace {

QString localized(const QString &key)
{
    return czk::AppLanguageBundle::localized(key);
}

// Runs `call` on the file service; then `done` with whether it succeeded, while the model is
// there.
void runFileAction(QPointer<VideoPlayerModel> self, std::function<QCoro::Task<void>(czk::FileService &)> call,
                   std::function<void(VideoPlayerModel &, bool)> done)
{
    if (!self || !self->env())
        return;
    [](QPointer<VideoPlayerModel> self, std::function<QCoro::Task<void>(czk::FileService &)> call,
       std::function<void(VideoPlayerModel &, bool)> done) -> QCoro::Task<void> {
        // The service lives in the coroutine's frame, so it outlasts the call that uses it even if
        // the model goes away meanwhile.
        czk::FileService service(self->env()->apiClient());
        bool ok = true;
        try {
            co_await call(service);
        } catch (...) {
            // The kind of error is dropped; `done` learns only that the call failed.
            ok = false;
        }
        // If the model is gone the outcome is not reported, though the service may have carried
        // out the change.
        if (self)
            done(*self, ok);
    }(self, std::move(call), std::move(done));
}

// The end of an action: on success `apply` (the model's copy) and the `success` toast, else the
// `failure` toast.
std::function<void(VideoPlayerModel &, bool)> reported(std::function<void(VideoPlayerModel &)> apply, QString success,
                                                       QString failure)
{
    // Texts and `apply` are moved into the returned function, because it runs long after the
    // arguments of this call are gone.
    return [apply = std::move(apply), success = std::move(success), failure = std::move(failure)](VideoPlayerModel &m,
                                                                                                  bool ok) {
        if (!ok) {
            m.showToast(UiText::key(failure));
            return;
        }
        // The model's copy changes before the toast and only after success, so a failed action
        // leaves nothing to take back.
        apply(m);
        m.showToast(UiText::key(success));
    };
}

} // namespace

// Several fields can be changed in one call and are announced by one signal afterwards. Changing
// currentItem directly would leave the panel with old values.
void VideoPlayerModel::setCurrentItemFields(const std::function<void(czk::FileItem &)> &change)
{
    if (!currentItem)
        return;
    change(*currentItem);
    emit currentItemChanged();
}

// Shown at once and taken back on failure, unlike the other actions, which wait for the service.
// It needs only currentFileId, so it works without a currentItem.
void VideoPlayerModel::toggleStar()
{
    if (currentFileId.isEmpty())
        return;
    // Kept for the way back: an unstarred file shows its star immediately, and if the call fails
    // false is restored and announced again.
    const bool old = isStarred;
    isStarred = !old;
    emit currentItemChanged();
    const QString id = currentFileId;
    runFileAction(
        this, [id, star = !old](czk::FileService &s) { return s.setStarred({id}, star); },
        [old](VideoPlayerModel &m, bool ok) {
            if (ok) {
                m.showToast(UiText::key(old ? QStringLiteral("已取消星标") : QStringLiteral("已星标")));
                return;
            }
            m.isStarred = old;
            emit m.currentItemChanged();
            m.showToast(UiText::key(QStringLiteral("星标操作失败")));
        });
}

void VideoPlayerModel::togglePin()
{
    if (!currentItem)
        return;
    // The target value is fixed at the click and used for the request, the model's copy and the
    // toast, so the three agree.
    const bool top = !currentItem->isTop;
    runFileAction(
        this, [id = currentItem->id, top](czk::FileService &s) { return s.setTop({id}, top); },
        reported([top](VideoPlayerModel &m) { m.setCurrentItemFields([top](czk::FileItem &item) { item.isTop = top; }); },
                 top ? QStringLiteral("已置顶") : QStringLiteral("已取消置顶"), QStringLiteral("置顶操作失败")));
}

// Sets or clears the file's hidden flag at the service; the contents are not changed here.
void VideoPlayerModel::encryptCurrentFile(bool hidden)
{
    if (!currentItem)
        return;
    runFileAction(
        this, [id = currentItem->id, hidden](czk::FileService &s) { return s.setHidden({id}, hidden); },
        reported([hidden](VideoPlayerModel &m) { m.setCurrentItemFields([hidden](czk::FileItem &item) { item.isHidden = hidden; }); },
                 hidden ? QStringLiteral("已加密隐藏") : QStringLiteral("已取消加密"), QStringLiteral("加密操作失败")));
}

void VideoPlayerModel::moveCurrentFile(const QString &target)
{
    if (!currentItem)
        return;
    runFileAction(
        this, [id = currentItem->id, target](czk::FileService &s) { return s.move({id}, target); },
        reported(
            [target](VideoPlayerModel &m) {
                // deleteCurrentFile passes parentId on, so it has to name the new folder after a
                // move.
                m.setCurrentItemFields([target](czk::FileItem &item) { item.parentId = target; });
                // Properties fetched before the move are dropped, not fetched again.
                m.setFileProps(std::nullopt);
            },
            QStringLiteral("已移动"), QStringLiteral("移动失败")));
}

void VideoPlayerModel::copyCurrentFile(const QString &target)
{
    if (!currentItem)
        return;
    // The playing file stays as it is, so `apply` is empty and only the toast reports the copy.
    runFileAction(
        this, [id = currentItem->id, target](czk::FileService &s) { return s.copy({id}, target); },
        reported([](VideoPlayerModel &) {}, QStringLiteral("已复制"), QStringLiteral("复制失败")));
}

void VideoPlayerModel::saveRemark(const QString &text)
{
    if (!currentItem)
        return;
    runFileAction(
        this, [id = currentItem->id, text](czk::FileService &s) { return s.setDescription(id, text); },
        reported(
            [remark = !text.isEmpty()](VideoPlayerModel &m) {
                // The flag follows the text just saved: an empty remark clears it, other text sets
                // it. The refresh then fetches the stored description and sets the flag from that.
                m.setCurrentItemFields([remark](czk::FileItem &item) { item.hasRemark = remark; });
                m.refreshFileProps();
            },
            QStringLiteral("已保存备注"), QStringLiteral("保存备注失败")));
}

void VideoPlayerModel::setFileProps(std::optional<czk::FileProperties> props)
{
    m_fileProps = std::move(props);
    emit filePropsChanged();
}

// Fetches quietly: on an error the properties already held stay, and no toast is shown.
void VideoPlayerModel::refreshFileProps()
{
    if (!currentItem || !m_env)
        return;
    [](QPointer<VideoPlayerModel> self, QString id) -> QCoro::Task<void> {
        std::optional<czk::FileProperties> props;
        try {
            props = co_await czk::FileService(self->m_env->apiClient()).fetchProperties(id, false);
        } catch (...) {
            co_return;
        }
        // Properties of a file the player has left are dropped.
        if (!self || !self->currentItem || self->currentItem->id != id)
            co_return;
        // Set before the fields below, whose currentItemChanged then announces the star as well.
        self->isStarred = props->isStarred;
        self->setCurrentItemFields([&](czk::FileItem &item) {
            item.labels = props->labels;
            item.hasRemark = !props->desc.isEmpty();
        });
        self->setFileProps(props);
    }(this, currentItem->id);
}

// Deletes in up to two rounds: called with false, it may answer needsConfirmation with the
// service's message; the caller asks the user and calls again with true. A missing file or
// environment gives the default outcome.
QCoro::Task<VideoPlayerModel::DeleteOutcome> VideoPlayerModel::deleteCurrentFile(bool confirmed)
{
    if (!currentItem || !m_env)
        co_return DeleteOutcome{};
    // This coroutine runs on the model itself, which may be destroyed during the wait; after it,
    // the model is reached through this pointer alone.
    const QPointer<VideoPlayerModel> self(this);
    czk::FileService service(m_env->apiClient());
    QString message;
    bool needsConfirmation = false;
    try {
        co_await service.deleteFiles({currentItem->id}, currentItem->parentId, confirmed);
        co_return DeleteOutcome{DeleteOutcome::Kind::deleted, {}};
    } catch (const std::exception &error) {
        message = errorText(error);
        needsConfirmation = czk::FileService::requiresDeleteConfirmation(error);
    }
    // A question to the user is no failure, so it returns without a toast. A request already
    // confirmed falls through and is reported as failed.
    if (!confirmed && needsConfirmation)
        co_return DeleteOutcome{DeleteOutcome::Kind::needsConfirmation, message};
    if (self)
        self->showToast(UiText::composed([message] {
            // With an empty message the text is 删除失败 alone; otherwise a full-width colon and the
            // message follow.
            return localized(QStringLiteral("删除失败")) + (message.isEmpty() ? QString() : QStringLiteral("：") + message);
        }));
    co_return DeleteOutcome{};
}

QCoro::Task<void> VideoPlayerModel::shareDetailToContacts(QList<czk::Contact> contacts, bool subLevel)
{
    if (!detailShare || contacts.isEmpty() || !m_env)
        co_return;
    const QPointer<VideoPlayerModel> self(this);
    // Copied before the first wait, so that all cards describe the same entry even if the player
    // moves on.
    const DetailShareContext share = *detailShare;
    czk::ContactService service(m_env->apiClient());
    // One card after another. With three contacts and an error at the second, the first has its
    // card, the third gets none, and the failure toast is the only one.
    for (const czk::Contact &contact : contacts) {
        try {
            co_await service.sendMultimediaCard(share.multimediaId, share.channelId, subLevel ? 1 : 0, share.title,
                                                share.coverURL, std::nullopt, share.totalFilesSize, contact.id);
        } catch (...) {
            // Cards already sent stay sent; the rest are not tried.
            if (self)
                self->showToast(UiText::key(QStringLiteral("分享失败")));
            co_return;
        }
    }
    // Reached when every card was sent. The number is the list's length, so a contact listed twice
    // gets two cards and counts twice.
    if (self)
        self->showToast(UiText::format(QStringLiteral("已分享给 %lld 位老乡"), qint64(contacts.size())));
}

} // namespace quorvel
