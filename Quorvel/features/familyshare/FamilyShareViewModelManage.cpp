// The manage sheet and the invitations of FamilyShareViewModel.
#include "Quorvel/features/familyshare/FamilyShareViewModel.h"

#include "CoreZarnKit/api/APIError.h"
#include "CoreZarnKit/api/ServiceHosts.h"
#include "CoreZarnKit/share/Contact.h"
#include "CoreZarnKit/share/ContactService.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/foundation/components/webwindow/AppWebWindowController.h"
#include "Quorvel/foundation/membership/AccountState.h"
#include "Quorvel/foundation/ui/CallHelpers.h"
#include "Quorvel/foundation/ui/PasteboardChangeCounter.h"
#include "Quorvel/foundation/ui/ShareReceiveContext.h"
#include "platform/log/LogCaught.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>

namespace quorvel {

// Runs the manage sheet for one folder at a time, along with the invitations sent from it.
// `openManage` sets the managed folder and starts the loads, and the other operations take a copy
// of that folder before they wait on the service. After a wait, a coroutine checks through a
// `QPointer` that the model still exists, then through `stillManaging` that the sheet still shows
// its folder, before it changes the sheet's state. Operations that need an invitation go through
// `inviteForOperation`, which reports a failed fetch and returns an empty result, so its callers
// simply stop.
bool FamilyShareViewModel::stillManaging(const czk::FamilyShareItem &item) const
{
    // Folders are compared by `shareId` alone, so a call begun before the same folder was closed
    // and reopened still counts.
    return m_managing && m_managing->shareId == item.shareId;
}

void FamilyShareViewModel::openManage(const czk::FamilyShareItem &item)
{
    // The state left by the previous folder has to go before the signals are sent and the loads
    // start. The activity list matters twice: `selectManageTab` loads it only while it is empty,
    // so leftover entries would be shown for the new folder and would also stop its own load.
    m_managing = item;
    m_manageTab = ShareManageTab::members;
    m_members.clear();
    m_actions.clear();
    m_selfInfo.reset();
    m_inviteInfo.reset();
    // Loads still running for another folder no longer count.
    m_membersLoading = m_actionsLoading = false;
    emit manageChanged();
    emit inviteChanged();
    startTask([item](FamilyShareViewModel &self) { return self.loadManageData(item); });
}

// Marking the folder as `mine` makes `isCreator` true at once, without waiting for the standing to
// load or depending on its success.
void FamilyShareViewModel::openManage(const QString &shareId, const QString &fileName, const QString &fileId)
{
    czk::FamilyShareItem item;
    item.shareId = shareId;
    item.fileName = fileName;
    item.shareFid = fileId;
    item.shareUid = myUserId();
    item.fileType = QStringLiteral("folder");
    item.shareKind = czk::FamilyShareKind::mine;
    openManage(item);
}

// Clearing `m_managing` is what makes loads still in flight drop their answers. They return
// without touching the loading flags, so the flags are reset here. The member and activity lists
// stay in memory until the next `openManage` clears them.
void FamilyShareViewModel::closeManage()
{
    m_managing.reset();
    m_permissionTarget.reset();
    m_showWechatQR = false;
    m_membersLoading = m_actionsLoading = false;
    emit manageChanged();
    emit inviteChanged();
}

// The two loads run one after the other: members are requested only once the standing has arrived
// or failed. A failed standing doesn't hold back the members, because `loadSelfInfo` catches the
// fetch's exception itself.
QCoro::Task<void> FamilyShareViewModel::loadManageData(czk::FamilyShareItem item)
{
    QPointer<FamilyShareViewModel> self(this);
    co_await loadSelfInfo(item);
    if (self && self->stillManaging(item))
        co_await self->loadMembers(item);
}

QCoro::Task<void> FamilyShareViewModel::loadSelfInfo(czk::FamilyShareItem item)
{
    QPointer<FamilyShareViewModel> self(this);
    // The local shared pointer keeps the service alive while the call is suspended, even if the
    // model is destroyed in the meantime.
    const auto service = m_service;
    std::optional<czk::ShareSelfInfo> info;
    try {
        info = co_await service->fetchMemberInfo(item.shareId);
    } catch (...) {
        platform::logCaught("FamilyShareViewModel：读取用户身份");
        // Without the standing the sheet keeps its switch; a folder of another owner is then
        // not managed by the user.
    }
    if (!self || !info || !self->stillManaging(item))
        co_return;
    self->m_selfInfo = info;
    self->m_noticeOn = info->noticeOn;
    emit self->manageChanged();
}

QCoro::Task<void> FamilyShareViewModel::loadMembers(czk::FamilyShareItem item)
{
    // The folder is checked before the loading flag is raised, so callers such as
    // `performRemoveMember` can call this without checking first.
    if (!stillManaging(item))
        co_return;
    QPointer<FamilyShareViewModel> self(this);
    const auto service = m_service;
    m_membersLoading = true;
    emit manageChanged();
    std::optional<QList<czk::ShareMember>> members;
    std::exception_ptr failure;
    try {
        members = co_await service->fetchMembers(item.shareId);
    } catch (...) {
        failure = std::current_exception();
    }
    // Leaving early doesn't lower `m_membersLoading`. `openManage` or `closeManage` has already
    // reset it, and by now it may belong to the load of another folder. The failure is held until
    // after this check, so an error from a folder the user has left is not shown.
    if (!self || !self->stillManaging(item))
        co_return;
    if (members)
        self->m_members = *members;
    else
        self->handleError(failure);
    self->m_membersLoading = false;
    emit self->manageChanged();
}

// Works like `loadMembers`, with its own flag and a single request limited to `kActionsLimit`. The
// total is the one the page reports, not the number of entries held: with 250 reported and 100
// returned, `m_actions` has 100 entries and `m_actionsTotal` is 250. After a failure both keep
// their earlier values.
QCoro::Task<void> FamilyShareViewModel::loadActions(czk::FamilyShareItem item)
{
    if (!stillManaging(item))
        co_return;
    QPointer<FamilyShareViewModel> self(this);
    const auto service = m_service;
    m_actionsLoading = true;
    emit manageChanged();
    std::optional<czk::ShareActionPage> page;
    std::exception_ptr failure;
    try {
        page = co_await service->fetchActions(item.shareId, 0, kActionsLimit);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || !self->stillManaging(item))
        co_return;
    if (page) {
        self->m_actions = page->items;
        self->m_actionsTotal = page->totalCount;
    } else {
        self->handleError(failure);
    }
    self->m_actionsLoading = false;
    emit self->manageChanged();
}

void FamilyShareViewModel::selectManageTab(ShareManageTab tab)
{
    m_manageTab = tab;
    emit manageChanged();
    // Activity is loaded on first view rather than when the sheet opens. A filled list is kept as
    // it is, while an empty one, whether the folder has no activity or the load failed, is
    // requested again each time the tab is selected.
    if (tab == ShareManageTab::activity && m_actions.isEmpty() && m_managing) {
        startTask([item = *m_managing](FamilyShareViewModel &self) { return self.loadActions(item); });
    }
}

void FamilyShareViewModel::selectManageTabRaw(const QString &raw)
{
    // Text that matches no tab is ignored: the current tab stays and no signal is sent.
    if (const auto tab = shareManageTabFromRaw(raw))
        selectManageTab(*tab);
}

// For a folder that isn't `mine` the answer depends on the loaded standing, so it is false until
// that arrives and stays false if the load fails.
bool FamilyShareViewModel::isCreator() const
{
    if (!m_managing)
        return false;
    if (m_managing->shareKind == czk::FamilyShareKind::mine)
        return true;
    return m_selfInfo && m_selfInfo->role == czk::ShareMemberRole::creator;
}

void FamilyShareViewModel::toggleNotice()
{
    if (!m_managing)
        return;
    // The switch moves before the service answers, so the user sees the change at once. The new
    // value travels with the call, which lets `setNotice` undo it: turning the switch on sends
    // `true`, and a failure sets it back to `false`.
    const bool on = !m_noticeOn;
    m_noticeOn = on;
    emit manageChanged();
    startTask([item = *m_managing, on](FamilyShareViewModel &self) { return self.setNotice(item, on); });
}

QCoro::Task<void> FamilyShareViewModel::setNotice(czk::FamilyShareItem item, bool on)
{
    QPointer<FamilyShareViewModel> self(this);
    const auto service = m_service;
    const std::exception_ptr failure = co_await attemptCall(service->setNotice(item.shareId, on));
    // The switch goes back only in the sheet of the folder it was flipped for.
    if (!self || !failure || !self->stillManaging(item))
        co_return;
    self->m_noticeOn = !on;
    emit self->manageChanged();
    self->handleError(failure);
}

void FamilyShareViewModel::setPermissionTarget(std::optional<czk::ShareMember> member)
{
    m_permissionTarget = std::move(member);
    emit manageChanged();
}

// Editing works on `m_editingPrivileges`, a draft separate from the member's own record.
// `togglePrivilege` changes only this draft, and nothing reaches the service until
// `savePrivileges`.
void FamilyShareViewModel::beginEditPrivileges(const czk::ShareMember &member)
{
    m_permissionTarget = member;
    m_editingPrivileges = member.privileges.effective();
    emit manageChanged();
}

void FamilyShareViewModel::togglePrivilege(int bits)
{
    if (m_editingPrivileges.contains(bits))
        m_editingPrivileges.remove(bits);
    else
        m_editingPrivileges.insert(bits);
    emit manageChanged();
}

void FamilyShareViewModel::savePrivileges()
{
    if (!m_managing || !m_permissionTarget)
        return;
    // The base privilege is always added, so it is sent even if it was toggled off in the draft.
    // The task gets its own copies of folder, member and privileges, so later edits in the sheet
    // don't alter what is sent.
    const czk::SharePrivilege privileges = m_editingPrivileges.united(czk::SharePrivilege(czk::SharePrivilege::base));
    startTask([item = *m_managing, member = *m_permissionTarget, privileges](FamilyShareViewModel &self) {
        return self.applyPrivileges(item, member, privileges);
    });
}

QCoro::Task<void> FamilyShareViewModel::applyPrivileges(czk::FamilyShareItem item, czk::ShareMember member,
                                                        czk::SharePrivilege privileges)
{
    QPointer<FamilyShareViewModel> self(this);
    const auto service = m_service;
    const std::exception_ptr failure =
        co_await attemptCall(service->setPrivileges(item.shareId, member.userId, privileges));
    if (!self)
        co_return;
    // The outcome is shown even if the sheet has moved to another folder, unlike in `setNotice`,
    // where a late failure is dropped. Only clearing the target and reloading the members depend
    // on the folder still being managed.
    if (failure) {
        self->handleError(failure);
        co_return;
    }
    self->showToast(UiText::key(QStringLiteral("权限设置成功")), false);
    if (!self->stillManaging(item))
        co_return;
    self->setPermissionTarget(std::nullopt);
    co_await self->loadMembers(item);
}

void FamilyShareViewModel::removeMember(const czk::ShareMember &member, bool deleteFiles)
{
    if (!m_managing)
        return;
    startTask([item = *m_managing, member, deleteFiles](FamilyShareViewModel &self) {
        return self.performRemoveMember(item, member, deleteFiles);
    });
}

QCoro::Task<void> FamilyShareViewModel::performRemoveMember(czk::FamilyShareItem item, czk::ShareMember member,
                                                            bool deleteFiles)
{
    QPointer<FamilyShareViewModel> self(this);
    const auto service = m_service;
    const std::exception_ptr failure =
        co_await attemptCall(service->removeMembers(item.shareId, {member.userId}, deleteFiles));
    if (!self)
        co_return;
    if (failure) {
        self->handleError(failure);
        co_return;
    }
    // No folder check is needed here: the toast is shown wherever the sheet is now, and
    // `loadMembers` returns at once if another folder is managed.
    self->showToast(UiText::key(QStringLiteral("已移除成员")), false);
    co_await self->loadMembers(item);
}

// ---- invitations

void FamilyShareViewModel::setShowWechatQR(bool show)
{
    m_showWechatQR = show;
    emit inviteChanged();
}

void FamilyShareViewModel::setShowFellowPicker(bool show)
{
    m_showFellowPicker = show;
    emit inviteChanged();
}

QCoro::Task<czk::ShareInviteInfo> FamilyShareViewModel::ensureInviteInfo()
{
    // A cached invitation with an empty address counts as missing and is fetched again.
    if (m_inviteInfo && !m_inviteInfo->inviteUrl.isEmpty()) {
        // A copy: QCoro moves from an lvalue handed to co_return, which would empty the cache.
        czk::ShareInviteInfo cached = *m_inviteInfo;
        co_return cached;
    }
    if (!m_managing)
        throw czk::APIError::decoding(czk::AppLanguageBundle::localized(QStringLiteral("无共享上下文")));
    QPointer<FamilyShareViewModel> self(this);
    const auto service = m_service;
    const czk::FamilyShareItem item = *m_managing;
    // A failed fetch leaves through this line as an exception, so nothing is cached and the next
    // call tries again. A successful result is returned even when the folder has changed;
    // `inviteForOperation` is what discards it in that case.
    czk::ShareInviteInfo info = co_await service->fetchInvite(item.shareId);
    // Kept only for the folder it was fetched for.
    if (self && self->stillManaging(item)) {
        self->m_inviteInfo = info;
        emit self->inviteChanged();
    }
    co_return info;
}

QCoro::Task<std::optional<czk::ShareInviteInfo>> FamilyShareViewModel::inviteForOperation()
{
    QPointer<FamilyShareViewModel> self(this);
    // The folder is recorded before the wait so it can be compared afterwards. If the call began
    // for folder A and the sheet now shows B, both A's invitation and A's failure are dropped
    // silently. If no folder was managed at the start, the result counts only while there is still
    // none, which lets the missing-context error be reported.
    const std::optional<czk::FamilyShareItem> began = m_managing;
    std::optional<czk::ShareInviteInfo> info;
    std::exception_ptr failure;
    try {
        info = co_await ensureInviteInfo();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return std::nullopt;
    // The sheet moved to another folder (or closed) meanwhile: this folder's invitation goes
    // nowhere.
    const bool sameShare = began ? self->stillManaging(*began) : !self->m_managing;
    if (!sameShare)
        co_return std::nullopt;
    if (failure) {
        self->handleError(failure);
        co_return std::nullopt;
    }
    co_return info;
}

// The folder name is read from the sheet as it is now, not from the invitation. Callers therefore
// build the text right after `inviteForOperation`, with no wait in between, so that the name and
// the address belong to the same folder.
QString FamilyShareViewModel::inviteText() const
{
    const QString inviter =
        m_services.screen.account.userInfo() ? m_services.screen.account.userInfo()->name
                                             : czk::AppLanguageBundle::localized(QStringLiteral("我"));
    const QString folder = m_managing ? m_managing->fileName : QString();
    return czk::AppLanguageBundle::localizedFormat(
        QStringLiteral("%@邀请你加入共享文件夹「%@」，加入后可共同管理文件夹。"), inviter, folder);
}

QString FamilyShareViewModel::inviteMessage(const czk::ShareInviteInfo &info) const
{
    return info.inviteUrl + QStringLiteral("#\n") + inviteText();
}

QCoro::Task<void> FamilyShareViewModel::copyInviteLink()
{
    QPointer<FamilyShareViewModel> self(this);
    const auto info = co_await inviteForOperation();
    if (!self || !info)
        co_return;
    // Both clipboard writes must come before the change count is stored below, so that the stored
    // count includes them.
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(self->inviteMessage(*info));
    // The main window's clipboard watch leaves the program's own copy alone.
    ownPasteboardChangeCount() = PasteboardChangeCounter::general().changeCount();
    self->showToast(UiText::key(QStringLiteral("邀请链接已复制到剪贴板")), false);
}

// The invitation is fetched before the picker opens, so a failure shows up before the user has
// chosen anyone. `deliverInvites` can then usually use the cached copy.
QCoro::Task<void> FamilyShareViewModel::openFellowPicker()
{
    QPointer<FamilyShareViewModel> self(this);
    const auto info = co_await inviteForOperation();
    if (self && info)
        self->setShowFellowPicker(true);
}

void FamilyShareViewModel::sendInvites(const QList<czk::Contact> &contacts)
{
    QStringList ids;
    for (const auto &contact : contacts)
        ids << contact.id;
    sendInvites(ids);
}

void FamilyShareViewModel::sendInvites(const QStringList &contactIds)
{
    // The picker closes even when nobody was chosen; an empty choice sends nothing and shows no
    // toast.
    setShowFellowPicker(false);
    if (contactIds.isEmpty())
        return;
    startTask([contactIds](FamilyShareViewModel &self) { return self.deliverInvites(contactIds); });
}

QCoro::Task<void> FamilyShareViewModel::deliverInvites(QStringList contactIds)
{
    QPointer<FamilyShareViewModel> self(this);
    const auto info = co_await inviteForOperation();
    if (!self || !info)
        co_return;
    // The message is built once, before the first send. Building it inside the loop would pick up
    // another folder's name if the sheet moved during a wait. The loop uses only local values, so
    // the remaining messages still go out if the model is destroyed midway; only the toast is
    // skipped.
    const QString message = self->inviteMessage(*info);
    const auto contacts = self->contactService();
    qint64 delivered = 0;
    for (const QString &id : contactIds) {
        // A failed message is skipped; the others still go.
        if (!(co_await attemptCall(contacts->sendText(id, message))).failure)
            ++delivered;
    }
    if (!self)
        co_return;
    // One delivery is enough for the success toast, which gives the number that went through: with
    // three contacts and one failure it says 2. The error toast appears only when none was
    // delivered.
    if (delivered > 0) {
        self->showToast(UiText::format(
                            QStringLiteral("邀请已发送给 %lld 位 Zarn 老乡，待对方同意加入"), delivered),
                        false);
    } else {
        self->showToast(UiText::key(QStringLiteral("邀请发送失败，请重试")), true);
    }
}

QCoro::Task<void> FamilyShareViewModel::openWechatQR()
{
    QPointer<FamilyShareViewModel> self(this);
    const auto info = co_await inviteForOperation();
    if (self && info)
        self->setShowWechatQR(true);
}

QCoro::Task<void> FamilyShareViewModel::shareInviteToSocial(QString channel)
{
    QPointer<FamilyShareViewModel> self(this);
    const auto info = co_await inviteForOperation();
    if (!self || !info)
        co_return;
    // The title carries the address as well, after the invitation text, so the link is sent both
    // as `url` and inside `title`.
    const QString title = self->inviteText() + info->inviteUrl;
    if (const auto address = socialShareURL(channel, info->inviteUrl, title, self->m_services.screen.hosts))
        AppWebWindowController::openExternally(*address);
}

std::optional<QUrl> FamilyShareViewModel::socialShareURL(const QString &channel, const QString &url,
                                                         const QString &title, const czk::ServiceHosts &hosts)
{
    // Channel names are matched exactly, including case. Any other name gives no address, and
    // `shareInviteToSocial` then opens nothing.
    QString page;
    if (channel == QLatin1String("weibo"))
        page = QStringLiteral("https://") + hosts.weiboShareHost + QStringLiteral("/share/share.php");
    else if (channel == QLatin1String("qzone"))
        page = QStringLiteral("https://") + hosts.qzoneShareHost + QStringLiteral("/cgi-bin/qzshare/cgi_qzshare_onekey");
    else
        return std::nullopt;
    // Every reserved character is escaped, so that neither text adds keys to the page's query.
    const QString text = page + QStringLiteral("?url=") + QString::fromLatin1(QUrl::toPercentEncoding(url)) +
                         QStringLiteral("&title=") + QString::fromLatin1(QUrl::toPercentEncoding(title));
    // Percent-encoding has already turned both values into plain ASCII, for example `a&b=c` into
    // `a%26b%3Dc`, so strict parsing has nothing in them to reject. An address that still doesn't
    // parse, for instance because of a malformed host, gives an empty result instead of being
    // opened.
    const QUrl address(text, QUrl::StrictMode);
    if (!address.isValid())
        return std::nullopt;
    return address;
}

} // namespace quorvel
