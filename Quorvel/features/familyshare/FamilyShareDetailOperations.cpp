// The operations of FamilyShareDetailViewModel on the contents of the opened shared folder.
#include "Quorvel/features/familyshare/FamilyShareDetailViewModel.h"

#include "CoreZarnKit/download/DownloadEngine.h"
#include "CoreZarnKit/download/DownloadInfo.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/foundation/membership/MembershipPrompts.h"
#include "Quorvel/foundation/ui/CallHelpers.h"
#include "Quorvel/foundation/ui/Destinations.h"
#include "Quorvel/foundation/ui/DownloadRefusalNotice.h"

#include <QFileInfo>
#include <QPointer>

namespace quorvel {

// Awaits one service call and reports its outcome: a failure goes to handleError(), a success
// shows the toast and, with `reload`, lists the folder again. False means that the call failed or
// the model went away while it ran. True doesn't promise that the model still exists, as the
// reload suspends too, so callers test their own pointer before touching it.
QCoro::Task<bool> FamilyShareDetailViewModel::change(QCoro::Task<void> call, UiText toast, bool reload)
{
    // Taken before the first suspension, because `this` may be destroyed while the call runs.
    QPointer<FamilyShareDetailViewModel> self(this);
    const std::exception_ptr failure = co_await attemptCall(std::move(call));
    if (!self)
        co_return false;
    if (failure) {
        self->handleError(failure);
        co_return false;
    }
    self->showToast(std::move(toast), false);
    if (reload)
        co_await self->loadFiles();
    co_return true;
}

// ---- upload

FamilyShareDetailViewModel::Admission
FamilyShareDetailViewModel::admitUploadItems(const QList<czk::UploadEngine::UploadItem> &items) const
{
    // The call returns the admitted items and fills in the prompt and the total bytes through its
    // arguments.
    Admission admission;
    admission.admitted = m_services.screen.membership.applyUploadSizeLimit(items, admission.prompt, admission.totalBytes);
    return admission;
}

void FamilyShareDetailViewModel::upload(const QList<QUrl> &urls)
{
    if (urls.isEmpty())
        return;
    // Into another's shared folder the items name the share; into the user's own, their drive.
    const std::optional<QString> shareId =
        m_share.shareKind == czk::FamilyShareKind::others ? std::optional(m_share.shareId) : std::nullopt;
    // The coroutine works on its own copies of the services, target and share id. The target is
    // the folder open now, even if the user moves to another one while the items are being made.
    auto task = runUpload(this, m_services, urls, currentCid(), shareId);
    // QCoro runs the coroutine from the call on, and dropping the task object doesn't stop it.
    Q_UNUSED(task);
}

QCoro::Task<void> FamilyShareDetailViewModel::runUpload(QPointer<FamilyShareDetailViewModel> self,
                                                        FamilyShareServices services, QList<QUrl> urls, QString target,
                                                        std::optional<QString> shareId)
{
    const QList<czk::UploadEngine::UploadItem> items = co_await czk::UploadEngine::makeItems(urls, target, shareId);
    // An upload begun before the folder closed still goes; only its toast goes with the model.
    // The program's end stops it.
    if (services.screen.lifetime.isCancelled())
        co_return;
    MembershipPrompts &membership = services.screen.membership;
    Admission admission;
    admission.admitted = membership.applyUploadSizeLimit(items, admission.prompt, admission.totalBytes);
    // The guide is set even when some items were admitted, and those go on to the space check;
    // with none admitted the upload ends below.
    if (admission.prompt)
        membership.setMembershipGuide(admission.prompt);
    if (admission.admitted.isEmpty())
        co_return;
    // The space is asked for the batch as a whole. If a guide comes back, it is shown and nothing
    // of the batch is queued.
    std::optional<MembershipGuideConfig> spacePrompt = co_await membership.spaceGuide(admission.totalBytes);
    // Tested again, since the program may have begun to end during the wait for the space answer.
    if (services.screen.lifetime.isCancelled())
        co_return;
    if (spacePrompt) {
        membership.setMembershipGuide(std::move(spacePrompt));
        co_return;
    }
    services.uploads.enqueueUngrouped(admission.admitted);
    if (self)
        self->showToast(UiText::key(QStringLiteral("已加入上传队列")), false);
}

// ---- changes

QCoro::Task<void> FamilyShareDetailViewModel::createFolder(QString name)
{
    const QString trimmed = czk::trimmedSpacesAndTabs(name);
    // A blank name stops here, before any request; otherwise the trimmed name is both sent and
    // shown in the toast.
    if (trimmed.isEmpty()) {
        showToast(UiText::key(QStringLiteral("请输入文件夹名称")), true);
        co_return;
    }
    const auto service = m_service;
    // Wraps addFolder() in the Task<void> that change() takes. The values are parameters rather
    // than captures, because a coroutine keeps its parameters in its own frame, while captures
    // live in the lambda object.
    auto add = [](std::shared_ptr<czk::FamilyShareService> service, QString parent, QString shareId,
                  QString name) -> QCoro::Task<void> { co_await service->addFolder(parent, shareId, name); };
    co_await change(add(service, currentCid(), m_share.shareId, trimmed),
                    UiText::format(QStringLiteral("已创建文件夹「%@」"), trimmed), true);
}

QCoro::Task<void> FamilyShareDetailViewModel::addExistingFiles(QStringList fileIds)
{
    // This pointer stays in the coroutine's frame, so the service lives until the copy has ended,
    // even if the model goes first.
    const auto service = m_service;
    co_await change(service->copyToDrive(currentCid(), m_share.shareId, fileIds, czk::FamilyShareService::kCopyIntoShare),
                    UiText::key(QStringLiteral("已添加到共享")), true);
}

void FamilyShareDetailViewModel::transferToMyDrive(const QStringList &fileIds, const QString &destination)
{
    if (!m_canCopy) {
        showToast(UiText::key(QStringLiteral("共享创建者未授予你转存权限")), true);
        return;
    }
    // Violations are looked up in the loaded listing, so an id that isn't in it counts as allowed.
    // Flagged files are left out and the others still go: with b flagged, a request for a and b
    // sends only a. The toast below appears only if no id is left.
    QSet<QString> blocked;
    for (const auto &file : m_files) {
        if (file.isViolation())
            blocked.insert(file.fid);
    }
    QStringList allowed;
    for (const QString &id : fileIds) {
        if (!blocked.contains(id))
            allowed << id;
    }
    if (allowed.isEmpty()) {
        showToast(UiText::key(QStringLiteral("文件内含违规内容，无法转存")), true);
        return;
    }
    // Started at once: a save begun before the folder closes still goes; only its toast and
    // the cleared selection go with the model.
    const auto service = m_service;
    // change() is called to make the argument, so the copy is under way before this lambda's body
    // waits for it. Both values are parameters because the lambda object is gone after this
    // statement. The shared folder itself doesn't change, hence no reload, and the selection is
    // cleared here only on success.
    auto task = [](QPointer<FamilyShareDetailViewModel> self, QCoro::Task<bool> saved) -> QCoro::Task<void> {
        if (co_await std::move(saved) && self)
            self->setSelected({});
    }(this, change(service->copyToDrive(destination, m_share.shareId, allowed, czk::FamilyShareService::kCopyToDrive),
                   UiText::key(QStringLiteral("已转存到我的网盘")), false));
    Q_UNUSED(task);
}

QCoro::Task<void> FamilyShareDetailViewModel::deleteFiles(QStringList fileIds)
{
    const auto service = m_service;
    // The reload clears the selection once the new listing arrives, so nothing is cleared here.
    co_await change(service->deleteFiles(m_share.shareId, fileIds, true), UiText::key(QStringLiteral("已删除")), true);
}

QCoro::Task<void> FamilyShareDetailViewModel::report(QList<czk::ShareDetailFile> files, QString type, QString reason,
                                                     QStringList pictures)
{
    QPointer<FamilyShareDetailViewModel> self(this);
    const auto service = m_service;
    // The pictures travel as one text: "a" and "b" become "a,b".
    const bool sent = co_await change(service->reportContent(files, type, reason, pictures.join(QLatin1Char(','))),
                                      UiText::key(QStringLiteral("举报已提交，我们会尽快处理")), false);
    // No reload follows a report, so the ticks are cleared here; after a failure they stay for
    // another try.
    if (sent && self)
        self->setSelected({});
}

void FamilyShareDetailViewModel::previewUnsupported(const QString &name)
{
    showToast(UiText::format(QStringLiteral("暂不支持预览「%@」，可下载或转存后查看"), name),
              true);
}

// ---- download

void FamilyShareDetailViewModel::download(const czk::ShareDetailFile &file)
{
    // The right is tested first, then folders, then violations, so a folder in a share without the
    // download right gets the text about the right.
    if (!m_canDownload) {
        showToast(UiText::key(QStringLiteral("共享创建者未授予你下载权限")), true);
        return;
    }
    if (file.isFolder) {
        showToast(UiText::key(QStringLiteral("暂不支持下载文件夹")), true);
        return;
    }
    if (file.isViolation()) {
        showToast(UiText::key(QStringLiteral("文件内含违规内容，无法下载")), true);
        return;
    }
    // The resolver captures values and the shared service but not `this`, so it can run after the
    // model is gone. Each run asks the service for the link anew.
    czk::DownloadEngine::Resolver resolver = [service = m_service, pickCode = file.pickCode, shareId = m_share.shareId,
                                              name = file.name, size = file.size] {
        return resolveDownload(service, pickCode, shareId, name, size);
    };
    m_services.screen.destinations.downloadSharedFile(
        std::move(resolver), file, tellDownloadRefusal(this, [this](UiText reason) { showToast(std::move(reason), true); }));
}

QCoro::Task<czk::DownloadInfo> FamilyShareDetailViewModel::resolveDownload(std::shared_ptr<czk::FamilyShareService> service,
                                                                           QString pickCode, QString shareId, QString name,
                                                                           qint64 size)
{
    // The name and size come from the listing, while the link, cookies and SHA-1 come from this
    // answer. A failure isn't caught here and reaches whoever awaits the resolver.
    const czk::ShareDownloadInfo answer = co_await service->downloadInfo(pickCode, shareId);
    czk::DownloadInfo info;
    info.fileName = name;
    info.fileSize = size;
    info.url = answer.url;
    for (auto it = answer.cookies.cbegin(); it != answer.cookies.cend(); ++it)
        info.cdnCookies[it.key()] = it.value();
    info.expectedSHA1 = answer.sha1;
    info.isIntermediate = false;
    co_return info;
}

} // namespace quorvel
