/*
 * Carries out what the user does to the playing file: starring, pinning, hiding, moving, copying,
 * remarking, deleting and sharing it. The simple actions go through runFileAction, which runs a
 * file service call in the background and reports the result back while the model still exists.
 * For most of them the model's copy of the item changes only after the service has succeeded; the
 * star is changed first and put back on failure. Deleting and sharing are coroutines the caller
 * can await. The model is held through a QPointer across waits, as it may be deleted meanwhile.
 */
#include "Quorvel/features/player/video/VideoFileActions.h"

#include "CoreZarnKit/api/APIError.h"
#include "CoreZarnKit/fileops/FileService.h"
#include "CoreZarnKit/share/ContactService.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/features/player/video/VideoPlayerModel.h"
#include "Quorvel/foundation/ui/ErrorText.h"
#include "platform/log/LogCaught.h"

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
    // The coroutine below reads the kit through self before its first wait, so the model has to
    // exist at this point.
    if (!self || !self->services())
        return;
    // Passed as parameters rather than captured, because the coroutine outlives this closure. Its
    // frame then keeps the call and the callback alive until the request is over.
    [](QPointer<VideoPlayerModel> self, std::function<QCoro::Task<void>(czk::FileService &)> call,
       std::function<void(VideoPlayerModel &, bool)> done) -> QCoro::Task<void> {
        // The shared pointer keeps the service alive through the wait even if the model goes away.
        const std::shared_ptr<czk::FileService> service = self->kit()->files;
        bool ok = true;
        try {
            co_await call(*service);
        } catch (...) {
            platform::logCaught("VideoFileActions：文件操作");
            ok = false;
        }
        // If the model is gone the outcome is dropped, with neither an update nor a toast. The
        // request itself has still been made.
        if (self)
            done(*self, ok);
    }(self, std::move(call), std::move(done));
}

// The end of an action: on success `apply` (the model's copy) and the `success` toast, else the
// `failure` toast.
std::function<void(VideoPlayerModel &, bool)> reported(std::function<void(VideoPlayerModel &)> apply, QString success,
                                                       QString failure)
{
    // The model is updated before the toast appears, so the message never announces a change the
    // window does not show yet.
    return [apply = std::move(apply), success = std::move(success), failure = std::move(failure)](VideoPlayerModel &m,
                                                                                                  bool ok) {
        if (!ok) {
            m.showToast(UiText::key(failure));
            return;
        }
        apply(m);
        m.showToast(UiText::key(success));
    };
}

} // namespace

VideoFileActions::VideoFileActions(VideoPlayerModel &player) : QObject(&player), m_player(player) {}

// Edits the model's item in place and signals once after the whole change, so several fields set
// in one call reach the window together.
void VideoFileActions::setCurrentItemFields(const std::function<void(czk::FileItem &)> &change)
{
    if (!m_player.currentItem())
        return;
    change(*m_player.m_currentItem);
    emit m_player.currentItemChanged();
}

void VideoFileActions::toggleStar()
{
    if (m_player.currentFileId().isEmpty())
        return;
    const bool old = m_player.isStarred();
    // The new star shows at once, before the service answers. An unstarred file is shown starred
    // here, and if the request fails the callback writes the old value, false, back and signals
    // again.
    m_player.m_isStarred = !old;
    emit m_player.currentItemChanged();
    const QString id = m_player.currentFileId();
    runFileAction(
        &m_player, [id, star = !old](czk::FileService &s) { return s.setStarred({id}, star); },
        [old](VideoPlayerModel &m, bool ok) {
            if (ok) {
                m.showToast(UiText::key(old ? QStringLiteral("已取消星标") : QStringLiteral("已星标")));
                return;
            }
            m.m_isStarred = old;
            emit m.currentItemChanged();
            m.showToast(UiText::key(QStringLiteral("星标操作失败")));
        });
}

void VideoFileActions::togglePin()
{
    if (!m_player.currentItem())
        return;
    // The target value is fixed now and used for the request, the model's copy and the toast, so
    // the three agree even if the item is refreshed during the wait.
    const bool top = !m_player.currentItem()->isTop;
    runFileAction(
        &m_player, [id = m_player.currentItem()->id, top](czk::FileService &s) { return s.setTop({id}, top); },
        reported([top](VideoPlayerModel &m) { m.fileActions()->setCurrentItemFields([top](czk::FileItem &item) { item.isTop = top; }); },
                 top ? QStringLiteral("已置顶") : QStringLiteral("已取消置顶"), QStringLiteral("置顶操作失败")));
}

// The wanted state is passed in rather than toggled, so asking for the same state twice is not
// turned into its opposite.
void VideoFileActions::encryptCurrentFile(bool hidden)
{
    if (!m_player.currentItem())
        return;
    runFileAction(
        &m_player, [id = m_player.currentItem()->id, hidden](czk::FileService &s) { return s.setHidden({id}, hidden); },
        reported([hidden](VideoPlayerModel &m) { m.fileActions()->setCurrentItemFields([hidden](czk::FileItem &item) { item.isHidden = hidden; }); },
                 hidden ? QStringLiteral("已加密隐藏") : QStringLiteral("已取消加密"), QStringLiteral("加密操作失败")));
}

void VideoFileActions::moveCurrentFile(const QString &target)
{
    if (!m_player.currentItem())
        return;
    runFileAction(
        &m_player, [id = m_player.currentItem()->id, target](czk::FileService &s) { return s.move({id}, target); },
        reported(
            [target](VideoPlayerModel &m) {
                m.fileActions()->setCurrentItemFields([target](czk::FileItem &item) { item.parentId = target; });
                // Properties fetched before the move are cleared rather than kept beside the new
                // parent folder. Nothing fetches them again here.
                m.fileActions()->setFileProps(std::nullopt);
            },
            QStringLiteral("已移动"), QStringLiteral("移动失败")));
}

void VideoFileActions::copyCurrentFile(const QString &target)
{
    if (!m_player.currentItem())
        return;
    runFileAction(
        &m_player, [id = m_player.currentItem()->id, target](czk::FileService &s) { return s.copy({id}, target); },
        reported([](VideoPlayerModel &) {}, QStringLiteral("已复制"), QStringLiteral("复制失败")));
}

void VideoFileActions::saveRemark(const QString &text)
{
    if (!m_player.currentItem())
        return;
    runFileAction(
        &m_player, [id = m_player.currentItem()->id, text](czk::FileService &s) { return s.setDescription(id, text); },
        reported(
            [remark = !text.isEmpty()](VideoPlayerModel &m) {
                // An empty text counts as having no remark. The flag is set straight away, and the
                // refresh after it reads the stored properties back from the service.
                m.fileActions()->setCurrentItemFields([remark](czk::FileItem &item) { item.hasRemark = remark; });
                m.fileActions()->refreshFileProps();
            },
            QStringLiteral("已保存备注"), QStringLiteral("保存备注失败")));
}

// Passing no value clears the properties. The signal is sent even when nothing differs.
void VideoFileActions::setFileProps(std::optional<czk::FileProperties> props)
{
    m_fileProps = std::move(props);
    emit filePropsChanged();
}

void VideoFileActions::refreshFileProps()
{
    if (!m_player.currentItem() || !m_player.services())
        return;
    [](QPointer<VideoPlayerModel> self, QString id) -> QCoro::Task<void> {
        std::optional<czk::FileProperties> props;
        try {
            const std::shared_ptr<czk::FileService> files = self->kit()->files;
            props = co_await files->fetchProperties(id, false);
        } catch (...) {
            // The properties shown so far are kept when the read fails, and no toast appears.
            platform::logCaught("VideoFileActions：读取文件属性");
            co_return;
        }
        // Properties of a file the player has left are dropped.
        if (!self || !self->currentItem() || self->currentItem()->id != id)
            co_return;
        // Set before the item's fields, because setCurrentItemFields sends currentItemChanged, the
        // signal that also announces the star.
        self->m_isStarred = props->isStarred;
        self->fileActions()->setCurrentItemFields([&](czk::FileItem &item) {
            item.labels = props->labels;
            item.hasRemark = !props->desc.isEmpty();
        });
        self->fileActions()->setFileProps(props);
    }(&m_player, m_player.currentItem()->id);
}

// Called first with confirmed false. If the service wants a confirmation, its message goes back to
// the caller, who can ask the user and call again with true. A failure that is not such a request
// shows a toast and returns the default outcome. After success the model is left as it is, so
// moving on from the deleted file is up to the caller.
QCoro::Task<VideoFileActions::DeleteOutcome> VideoFileActions::deleteCurrentFile(bool confirmed)
{
    if (!m_player.currentItem() || !m_player.services())
        co_return DeleteOutcome{};
    const QPointer<VideoPlayerModel> self(&m_player);
    const std::shared_ptr<czk::FileService> service = m_player.kit()->files;
    QString message;
    bool needsConfirmation = false;
    try {
        co_await service->deleteFiles({m_player.currentItem()->id}, m_player.currentItem()->parentId, confirmed);
        co_return DeleteOutcome{DeleteOutcome::Kind::deleted, {}};
    } catch (const std::exception &error) {
        message = errorText(error);
        // Decided inside the handler, since the exception exists only there; the message and this
        // flag are what is carried out of it.
        needsConfirmation = czk::FileService::requiresDeleteConfirmation(error);
    }
    if (!confirmed && needsConfirmation)
        co_return DeleteOutcome{DeleteOutcome::Kind::needsConfirmation, message};
    if (self)
        self->showToast(UiText::composed([message] {
            // The colon is added only when there is a message to follow it.
            return localized(QStringLiteral("删除失败")) + (message.isEmpty() ? QString() : QStringLiteral("：") + message);
        }));
    co_return DeleteOutcome{};
}

QCoro::Task<void> VideoFileActions::shareDetailToContacts(QList<czk::Contact> contacts, bool subLevel)
{
    if (!m_player.detailShare() || contacts.isEmpty() || !m_player.services())
        co_return;
    const QPointer<VideoPlayerModel> self(&m_player);
    // A copy, so every card shows the same share even if the model moves on to another one between
    // sends.
    const DetailShareContext share = *m_player.detailShare();
    czk::ContactService service(m_player.services()->screen.api);
    // The cards go out one after another. With three contacts and a failure at the second, the
    // first has its card, the third gets none and only the failure toast is shown.
    for (const czk::Contact &contact : contacts) {
        try {
            co_await service.sendMultimediaCard(share.multimediaId, share.channelId, subLevel ? 1 : 0, share.title,
                                                share.coverURL, std::nullopt, share.totalFilesSize, contact.id);
        } catch (...) {
            platform::logCaught("VideoFileActions：向联系人发送名片");
            // Cards already sent stay sent; the rest are not tried.
            if (self)
                self->showToast(UiText::key(QStringLiteral("分享失败")));
            co_return;
        }
    }
    // Reached only when each send succeeded, so the size of the list is the number of cards sent.
    if (self)
        self->showToast(UiText::format(QStringLiteral("已分享给 %lld 位老乡"), qint64(contacts.size())));
}

} // namespace quorvel
