/*
 * Runs the manage sheet in two layers. ShareManagePresenter watches whether a folder is managed
 * and keeps one sheet model alive while its sheet shows; that model reads its values from
 * FamilyShareViewModel on each call and passes the user's presses back to it, and the view model's
 * signals announce the changes. While presenting, followModal() compares the modal wanted with the
 * one shown, and runModal() shows it and then calls followModal() again. Both layers use cancel
 * tokens to close and QPointers to notice objects destroyed during an await.
 */
#include "Quorvel/features/familyshare/ShareManageSheetModel.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/foundation/components/DisplayFormatters.h"
#include "Quorvel/features/familyshare/FamilyShareViewModel.h"
#include "Quorvel/foundation/ui/CallHelpers.h"
#include "Quorvel/foundation/ui/Destinations.h"
#include "Quorvel/foundation/ui/SheetHost.h"
#include "Quorvel/foundation/ui/UiLanguage.h"

#include <QQuickWindow>

namespace quorvel {

namespace {

// modalId() reports this id and runModal() compares with it to pick between the contact picker and
// the permission dialog.
const QString kFellowPicker = QStringLiteral("fellowPicker");

QString urlText(const std::optional<QUrl> &url)
{
    return url ? url->toString() : QString();
}

} // namespace

const QList<ShareManageSheetModel::EditablePrivilege> &ShareManageSheetModel::editablePrivileges()
{
    static const QList<EditablePrivilege> privileges{
        {czk::SharePrivilege::upload, "上传"}, {czk::SharePrivilege::download, "下载"}, {czk::SharePrivilege::copy, "转存"}};
    return privileges;
}

// The ids must match those invite() tests; one without a branch there does nothing when chosen.
QVariantList ShareManageSheetModel::channels()
{
    QVariantList list;
    for (const auto &[id, title] : std::initializer_list<std::pair<const char *, const char *>>{
             {"share_zarnchat", "Zarn老乡"}, {"wechat", "微信"}, {"weibo", "微博"}, {"qzone", "QQ空间"}, {"copy", "复制链接"}})
        list << QVariantMap{{QStringLiteral("id"), QString::fromUtf8(id)}, {QStringLiteral("title"), QString::fromUtf8(title)}};
    return list;
}

ShareManageSheetModel::ShareManageSheetModel(FamilyShareViewModel &model, QObject *parent)
    : QObject(parent), m_model(&model)
{
    connect(&model, &FamilyShareViewModel::manageChanged, this, &ShareManageSheetModel::changed);
    connect(&model, &FamilyShareViewModel::inviteChanged, this, &ShareManageSheetModel::changed);
    connect(&model, &FamilyShareViewModel::toastChanged, this, &ShareManageSheetModel::toastChanged);
    // The texts made here (the activity's times, the footer) follow a change of language.
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, &ShareManageSheetModel::changed);
    // Requests made in one turn are one: both at once show the permission dialog.
    const auto follow = [this] { QMetaObject::invokeMethod(this, &ShareManageSheetModel::followModal, Qt::QueuedConnection); };
    // Extra calls do no harm: followModal() returns when the wanted modal is already shown or none
    // is wanted.
    connect(&model, &FamilyShareViewModel::manageChanged, this, follow);
    connect(&model, &FamilyShareViewModel::inviteChanged, this, follow);
}

ShareManageSheetModel::~ShareManageSheetModel()
{
    // Ends whatever is still open. A coroutine that resumes after the destruction finds its
    // QPointer null and stops.
    m_modalToken.cancel();
    m_sheetToken.cancel();
}

QString ShareManageSheetModel::title() const
{
    const QString name = m_model && m_model->managing() ? m_model->managing()->fileName : QString();
    return czk::AppLanguageBundle::localizedFormat(QStringLiteral("共享文件夹：%@"), name);
}

QString ShareManageSheetModel::membersHeading() const
{
    // The cast makes the count a 64-bit integer to match %lld.
    return czk::AppLanguageBundle::localizedFormat(QStringLiteral("已加入共享成员 (%lld)"),
                                                   qint64(m_model ? m_model->members().size() : 0));
}

QString ShareManageSheetModel::tab() const
{
    return m_model ? m_model->manageTabRaw() : toRaw(ShareManageTab::members);
}

bool ShareManageSheetModel::noticeOn() const
{
    return m_model && m_model->noticeOn();
}

bool ShareManageSheetModel::showsMembersProgress() const
{
    return m_model && m_model->membersLoading() && m_model->members().isEmpty();
}

QVariantList ShareManageSheetModel::memberRows() const
{
    QVariantList rows;
    if (!m_model)
        return rows;
    // Buttons appear only when the user is the folder's creator, and not on a creator's own row.
    const bool creator = m_model->isCreator();
    for (const auto &member : m_model->members())
        rows << QVariantMap{{QStringLiteral("userId"), member.userId},
                            {QStringLiteral("name"), member.userName},
                            {QStringLiteral("displayUid"), member.displayUid},
                            {QStringLiteral("face"), urlText(member.face)},
                            {QStringLiteral("isCreator"), member.isCreator()},
                            {QStringLiteral("showsButtons"), creator && !member.isCreator()}};
    return rows;
}

QString ShareManageSheetModel::activityState() const
{
    // Rows already there win over loading, so a reload over a filled list stays "entries";
    // "loading" needs an empty list.
    if (!m_model || m_model->actions().isEmpty())
        return m_model && m_model->actionsLoading() ? QStringLiteral("loading") : QStringLiteral("empty");
    return QStringLiteral("entries");
}

QVariantList ShareManageSheetModel::activityRows() const
{
    QVariantList rows;
    if (!m_model)
        return rows;
    // Read once, so that every row's relative time counts from the same moment.
    const QDateTime now = m_model->services().screen.clock->now();
    for (const auto &action : m_model->actions())
        rows << QVariantMap{{QStringLiteral("id"), action.id},
                            {QStringLiteral("name"), action.userName},
                            {QStringLiteral("face"), urlText(action.face)},
                            {QStringLiteral("detail"), action.detail},
                            {QStringLiteral("time"), formatRelativeTime(action.createTime, now)}};
    return rows;
}

QString ShareManageSheetModel::activityFooter() const
{
    return czk::AppLanguageBundle::localizedFormat(QStringLiteral("共 %lld 条"), m_model ? m_model->actionsTotal() : 0);
}

bool ShareManageSheetModel::showWechatQR() const
{
    return m_model && m_model->showWechatQR();
}

QString ShareManageSheetModel::inviteUrl() const
{
    return m_model && m_model->inviteInfo() ? m_model->inviteInfo()->inviteUrl : QString();
}

QString ShareManageSheetModel::toastText() const
{
    return m_model ? m_model->toastText() : QString();
}

bool ShareManageSheetModel::toastIsError() const
{
    return m_model && m_model->toastIsError();
}

bool ShareManageSheetModel::hasPermissionTarget() const
{
    return m_model && m_model->permissionTarget();
}

QString ShareManageSheetModel::permissionName() const
{
    // hasPermissionTarget() also covers a destroyed model, so nothing more is tested before the
    // dereference.
    return hasPermissionTarget() ? m_model->permissionTarget()->userName : QString();
}

QUrl ShareManageSheetModel::permissionFace() const
{
    return hasPermissionTarget() ? m_model->permissionTarget()->face.value_or(QUrl()) : QUrl();
}

QVariantList ShareManageSheetModel::permissionRows() const
{
    QVariantList rows;
    const czk::SharePrivilege editing = m_model ? m_model->editingPrivileges() : czk::SharePrivilege();
    for (const auto &privilege : editablePrivileges())
        rows << QVariantMap{{QStringLiteral("bits"), int(privilege.bits)},
                            {QStringLiteral("label"), QString::fromUtf8(privilege.label)},
                            {QStringLiteral("on"), editing.contains(privilege.bits)}};
    return rows;
}

QString ShareManageSheetModel::modalId() const
{
    if (!m_model)
        return {};
    // A permission target wins over the picker. The user id is part of the identity so that moving
    // from member 7 to member 9 changes "permission-7" to "permission-9", which followModal()
    // takes as a replacement.
    if (m_model->permissionTarget())
        return QStringLiteral("permission-") + m_model->permissionTarget()->userId;
    return m_model->showFellowPicker() ? kFellowPicker : QString();
}

void ShareManageSheetModel::selectTab(const QString &raw)
{
    if (m_model)
        m_model->selectManageTabRaw(raw);
}

void ShareManageSheetModel::toggleNotice()
{
    if (m_model)
        m_model->toggleNotice();
}

void ShareManageSheetModel::editPermission(const QString &userId)
{
    if (!m_model)
        return;
    for (const auto &member : m_model->members())
        if (member.userId == userId) {
            // Returns right after the call, so the loop does not go on over a list the call may
            // have changed. An id no longer among the members does nothing; removeMember() works
            // the same way.
            m_model->beginEditPrivileges(member);
            return;
        }
}

void ShareManageSheetModel::removeMember(const QString &userId)
{
    if (!m_model)
        return;
    for (const auto &member : m_model->members())
        if (member.userId == userId) {
            m_model->removeMember(member, false);
            return;
        }
}

void ShareManageSheetModel::invite(const QString &channel)
{
    if (!m_model)
        return;
    // The task runs later, when the model may be gone, so it holds a QPointer and tests it before
    // the first use.
    QPointer<FamilyShareViewModel> model(m_model);
    startQueuedTask(this, [model, channel]() -> QCoro::Task<void> {
        if (!model)
            co_return;
        if (channel == QLatin1String("share_zarnchat"))
            co_await model->openFellowPicker();
        else if (channel == QLatin1String("wechat"))
            co_await model->openWechatQR();
        else if (channel == QLatin1String("weibo") || channel == QLatin1String("qzone"))
            co_await model->shareInviteToSocial(channel);
        else if (channel == QLatin1String("copy"))
            co_await model->copyInviteLink();
    });
}

void ShareManageSheetModel::closeWechatQR()
{
    if (m_model)
        m_model->setShowWechatQR(false);
}

void ShareManageSheetModel::togglePrivilege(int bits)
{
    if (m_model)
        m_model->togglePrivilege(bits);
}

void ShareManageSheetModel::savePermission()
{
    if (m_model)
        m_model->savePrivileges();
}

// ---- presenting

QCoro::Task<void> ShareManageSheetModel::present(QQuickWindow *window, platform::CancelToken token)
{
    QPointer<ShareManageSheetModel> self(this);
    m_window = window;
    m_sheetToken = token;
    // Must be set before the queued followModal() runs, since that returns at once while this is
    // false.
    m_presenting = true;
    // A modal asked for before the sheet shows opens over it once it does.
    QMetaObject::invokeMethod(this, &ShareManageSheetModel::followModal, Qt::QueuedConnection);
    co_await SheetHost::of(window)->present(QUrl(QStringLiteral("qrc:/Quorvel/features/familyshare/ShareManageSheet.qml")),
                                            {{QStringLiteral("sheet"), QVariant::fromValue(this)}}, token);
    // The await lasts as long as the sheet, and this object may be destroyed meanwhile; no member
    // may be touched before this test.
    if (!self)
        co_return;
    // Reset before the steps below: cancelling the modal and clearing the requests can both lead
    // back to followModal(), which must not open another modal over an ended sheet. Without the
    // clearing, the next sheet over the same model would open with the old request.
    m_presenting = false;
    // A modal ends with the sheet, and with it what asked for it.
    m_modalToken.cancel();
    m_shownModal.clear();
    if (m_model) {
        m_model->setPermissionTarget(std::nullopt);
        m_model->setShowFellowPicker(false);
    }
}

void ShareManageSheetModel::followModal()
{
    if (!m_presenting || !m_window || !m_model)
        return;
    const QString wanted = modalId();
    if (!m_shownModal.isEmpty()) {
        // Another member's dialog (or none) replaces the one shown once that one has gone.
        if (wanted != m_shownModal)
            m_modalToken.cancel();
        // The old modal has only been told to end. m_shownModal keeps its id until runModal()
        // resumes, clears it and calls this again, so going from "permission-7" to "permission-9"
        // takes two passes and the dialogs never overlap.
        return;
    }
    if (wanted.isEmpty())
        return;
    // Recorded before runModal(), which starts at once, so a call arriving while the modal is open
    // sees it as shown.
    m_shownModal = wanted;
    // Each modal gets its own token derived from the sheet's, so replacing a dialog does not
    // cancel the sheet.
    m_modalToken = m_sheetToken.child();
    runModal(this, m_window, wanted, m_modalToken);
}

// Static with a QPointer because the coroutine may resume after the sheet model is destroyed. The
// token is a copy, so it still tells how this modal ended even after m_modalToken is replaced.
QCoro::Task<void> ShareManageSheetModel::runModal(QPointer<ShareManageSheetModel> self, QQuickWindow *window, QString id,
                                                  platform::CancelToken token)
{
    SheetHost *host = SheetHost::of(window);
    std::optional<QVariant> answer;
    QStringList invited;
    if (id == kFellowPicker) {
        const std::optional<QList<czk::Contact>> contacts = co_await self->m_model->services().screen.destinations.pickContacts(
            *host, QStringLiteral("邀请 Zarn 老乡"), QStringLiteral("发送邀请"), token,
            SheetHost::Presentation::childWindow, self.data());
        // No value means the picker ended without a choice; answer then stays empty and the
        // requests are cleared below.
        if (contacts) {
            answer = QVariant(true);
            for (const czk::Contact &contact : *contacts)
                invited.append(contact.id);
        }
    } else {
        // The answer is not read for this dialog: saving goes through savePermission(), and a
        // close by the user clears the target whether or not it was saved.
        answer = co_await host->present(QUrl(QStringLiteral("qrc:/Quorvel/features/familyshare/PermissionDialog.qml")),
                                        {{QStringLiteral("sheet"), QVariant::fromValue(self.data())}}, token,
                                        SheetHost::Presentation::automatic, self.data());
    }
    if (!self || !self->m_model)
        co_return;
    // Must come before the followModal() at the end, which would otherwise take this modal as
    // still shown and open nothing.
    self->m_shownModal.clear();
    // Closed by the user (not replaced, not ended with the sheet): both requests are over.
    if (!token.isCancelled()) {
        // Reached only without cancellation: after a replacement the model already holds the next
        // request, and clearing it here would lose the dialog about to open.
        if (id == kFellowPicker && answer) {
            self->m_model->sendInvites(invited);
        } else {
            self->m_model->setPermissionTarget(std::nullopt);
            self->m_model->setShowFellowPicker(false);
        }
    }
    // Opens what the model wants by now, such as the next member's dialog after a replacement.
    self->followModal();
}

// ---- the presenter

ShareManagePresenter::ShareManagePresenter(FamilyShareViewModel &model, std::function<QQuickWindow *()> window,
                                           std::function<void()> onEnded, QObject *parent)
    : QObject(parent), m_model(&model), m_window(std::move(window)), m_onEnded(std::move(onEnded))
{
    connect(&model, &FamilyShareViewModel::manageChanged, this, &ShareManagePresenter::follow);
    // A folder managed before this object existed sends no signal, so the first check is queued
    // here.
    QMetaObject::invokeMethod(this, &ShareManagePresenter::follow, Qt::QueuedConnection);
}

ShareManagePresenter::~ShareManagePresenter()
{
    m_token.cancel();
}

// Without a window nothing happens, so this has to be called again once there is one. After a
// cancel m_shown stays true until run() finishes, which keeps a second sheet from starting over
// one that is closing.
void ShareManagePresenter::follow()
{
    if (!m_model)
        return;
    if (m_model->isManaging() && !m_shown && m_window && m_window()) {
        m_shown = true;
        // A fresh token each time, since the last one may be cancelled and would end the new sheet
        // too.
        m_token = platform::CancelToken();
        run(this);
    } else if (!m_model->isManaging() && m_shown) {
        m_token.cancel();
    }
}

QCoro::Task<void> ShareManagePresenter::run(QPointer<ShareManagePresenter> self)
{
    // The sheet model lives in the coroutine's frame without a parent: it outlasts the await even
    // if the presenter is destroyed, and goes when run() ends.
    ShareManageSheetModel sheet(*self->m_model);
    co_await sheet.present(self->m_window(), self->m_token);
    if (!self)
        co_return;
    // Reset before the callback, so that a follow() it triggers can already start a new sheet.
    self->m_shown = false;
    if (self->m_onEnded)
        self->m_onEnded();
    // A folder managed again while the sheet was closing shows a new sheet.
    self->follow();
}

} // namespace quorvel
