#pragma once

#include "CoreZarnKit/sharedfolder/FamilyShareService.h"
#include "CoreZarnKit/sharedfolder/ShareRecords.h"
#include "Quorvel/foundation/components/FilesToast.h"
#include "Quorvel/features/familyshare/FamilyShareEnums.h"
#include "Quorvel/features/familyshare/FamilyShareServices.h"
#include "platform/async/CancelToken.h"

#include <QObject>
#include <QStringList>
#include <QtQml/qqml.h>

#include <qcoro/qcorotask.h>

#include <algorithm>
#include <climits>
#include <exception>
#include <memory>
#include <optional>

namespace czk {
struct Contact;
class ContactService;
class FileService;
} // namespace czk

namespace quorvel {

// The shared folders of the signed-in user (made and joined) with their type tab, search and
// pages cut on the client, the list's five actions, the manage sheet of one folder (standing,
// members, activity, notices, privileges, removal) and its invitations. The main window keeps
// one; a manage container may make another for one folder. Main thread.
//
// Answers that arrive late are dropped: a list load applies only while it is the latest one
// started, and what the manage sheet loads or fetches applies only while the folder it began
// for is still the one managed.
class FamilyShareViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the main window")
    Q_PROPERTY(QString typeFilter READ typeFilterRaw WRITE setTypeFilterRaw NOTIFY listChanged FINAL)
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY listChanged FINAL)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY listChanged FINAL)
    Q_PROPERTY(int currentPage READ currentPage WRITE setCurrentPage NOTIFY listChanged FINAL)
    Q_PROPERTY(int pageSize READ pageSize WRITE setPageSize NOTIFY listChanged FINAL)
    Q_PROPERTY(int totalPages READ totalPages NOTIFY listChanged FINAL)
    Q_PROPERTY(bool gridMode READ gridMode WRITE setGridMode NOTIFY listChanged FINAL)
    Q_PROPERTY(QString errorMessage READ errorMessageText WRITE setErrorMessageText NOTIFY errorMessageChanged FINAL)
    Q_PROPERTY(QString toastText READ toastText NOTIFY toastChanged FINAL)
    Q_PROPERTY(bool toastIsError READ toastIsError NOTIFY toastChanged FINAL)
    Q_PROPERTY(bool isManaging READ isManaging NOTIFY manageChanged FINAL)
    Q_PROPERTY(QString manageTab READ manageTabRaw WRITE selectManageTabRaw NOTIFY manageChanged FINAL)
    Q_PROPERTY(bool isCreator READ isCreator NOTIFY manageChanged FINAL)
    Q_PROPERTY(bool membersLoading READ membersLoading NOTIFY manageChanged FINAL)
    Q_PROPERTY(bool actionsLoading READ actionsLoading NOTIFY manageChanged FINAL)
    Q_PROPERTY(int actionsTotal READ actionsTotalInt NOTIFY manageChanged FINAL)
    Q_PROPERTY(bool noticeOn READ noticeOn NOTIFY manageChanged FINAL)
    Q_PROPERTY(int editingPrivileges READ editingPrivilegesRaw NOTIFY manageChanged FINAL)
    Q_PROPERTY(bool showWechatQR READ showWechatQR WRITE setShowWechatQR NOTIFY inviteChanged FINAL)
    Q_PROPERTY(bool showFellowPicker READ showFellowPicker WRITE setShowFellowPicker NOTIFY inviteChanged FINAL)

public:
    // Only one page of the list is asked for.
    static constexpr qint64 kListLimit = 1000;
    static constexpr qint64 kActionsLimit = 100;

    explicit FamilyShareViewModel(FamilyShareServices services, QObject *parent = nullptr);
    ~FamilyShareViewModel() override;

    const FamilyShareServices &services() const { return m_services; }

    // ---- the list
    const QList<czk::FamilyShareItem> &items() const { return m_items; }
    ShareTypeTab typeFilter() const { return m_typeFilter; }
    void setTypeFilter(ShareTypeTab tab);
    QString typeFilterRaw() const { return toRaw(m_typeFilter); }
    void setTypeFilterRaw(const QString &raw);
    const QString &search() const { return m_search; }
    void setSearch(const QString &text);
    bool isLoading() const { return m_isLoading; }
    int currentPage() const { return m_currentPage; }
    void setCurrentPage(int page);
    int pageSize() const { return m_pageSize; }
    void setPageSize(int size);
    ShareViewMode viewMode() const { return m_viewMode; }
    bool gridMode() const { return m_viewMode == ShareViewMode::grid; }
    void setGridMode(bool grid);
    const std::optional<czk::FamilyShareItem> &openedShare() const { return m_openedShare; }
    void setOpenedShare(std::optional<czk::FamilyShareItem> item);

    QList<czk::FamilyShareItem> filteredItems() const;
    QList<czk::FamilyShareItem> pageItems() const;
    int totalPages() const;

    QCoro::Task<void> load();
    QCoro::Task<void> createSharedFolder(QString name);
    QCoro::Task<void> shareExistingFolder(QString fileId, QString name);
    QCoro::Task<void> cancelShare(czk::FamilyShareItem item);
    QCoro::Task<void> quitShare(czk::FamilyShareItem item, bool deleteFiles);
    QCoro::Task<void> transferToDrive(czk::FamilyShareItem item, QString targetCid);

    // ---- outcomes
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    QString errorMessageText() const { return m_errorMessage.value_or(QString()); }
    void setErrorMessageText(const QString &text);
    const std::optional<ToastMessage> &toast() const { return m_toast->current(); }
    QString toastText() const { return toast() ? toast()->text() : QString(); }
    bool toastIsError() const { return toast() && toast()->isError; }
    void showToast(UiText text, bool isError);
    void handleError(const std::exception_ptr &error);
    // The signed-in user's id as decimal text; empty without user information.
    QString myUserId() const;

    // ---- the manage sheet
    const std::optional<czk::FamilyShareItem> &managing() const { return m_managing; }
    bool isManaging() const { return m_managing.has_value(); }
    ShareManageTab manageTab() const { return m_manageTab; }
    QString manageTabRaw() const { return toRaw(m_manageTab); }
    const QList<czk::ShareMember> &members() const { return m_members; }
    const std::optional<czk::ShareSelfInfo> &selfInfo() const { return m_selfInfo; }
    const QList<czk::ShareActionItem> &actions() const { return m_actions; }
    qint64 actionsTotal() const { return m_actionsTotal; }
    int actionsTotalInt() const { return int(std::clamp<qint64>(m_actionsTotal, 0, INT_MAX)); }
    bool membersLoading() const { return m_membersLoading; }
    bool actionsLoading() const { return m_actionsLoading; }
    bool noticeOn() const { return m_noticeOn; }
    const std::optional<czk::ShareMember> &permissionTarget() const { return m_permissionTarget; }
    void setPermissionTarget(std::optional<czk::ShareMember> member);
    czk::SharePrivilege editingPrivileges() const { return m_editingPrivileges; }
    int editingPrivilegesRaw() const { return int(m_editingPrivileges.rawValue()); }

    void openManage(const czk::FamilyShareItem &item);
    // A folder of the user's own known by these texts alone.
    Q_INVOKABLE void openManage(const QString &shareId, const QString &fileName, const QString &fileId);
    Q_INVOKABLE void closeManage();
    QCoro::Task<void> loadManageData(czk::FamilyShareItem item);
    QCoro::Task<void> loadSelfInfo(czk::FamilyShareItem item);
    QCoro::Task<void> loadMembers(czk::FamilyShareItem item);
    QCoro::Task<void> loadActions(czk::FamilyShareItem item);
    void selectManageTab(ShareManageTab tab);
    void selectManageTabRaw(const QString &raw);
    bool isCreator() const;
    Q_INVOKABLE void toggleNotice();
    QCoro::Task<void> setNotice(czk::FamilyShareItem item, bool on);
    void beginEditPrivileges(const czk::ShareMember &member);
    Q_INVOKABLE void togglePrivilege(int bits);
    Q_INVOKABLE void savePrivileges();
    QCoro::Task<void> applyPrivileges(czk::FamilyShareItem item, czk::ShareMember member, czk::SharePrivilege privileges);
    void removeMember(const czk::ShareMember &member, bool deleteFiles);
    QCoro::Task<void> performRemoveMember(czk::FamilyShareItem item, czk::ShareMember member, bool deleteFiles);

    // ---- invitations
    const std::optional<czk::ShareInviteInfo> &inviteInfo() const { return m_inviteInfo; }
    bool showWechatQR() const { return m_showWechatQR; }
    void setShowWechatQR(bool show);
    bool showFellowPicker() const { return m_showFellowPicker; }
    void setShowFellowPicker(bool show);

    // The invitation of the managed folder, fetched once; throws the fetch's failure, or
    // decoding "无共享上下文" without a managed folder.
    QCoro::Task<czk::ShareInviteInfo> ensureInviteInfo();
    QString inviteText() const;
    // The address, "#", a line feed and the invitation text.
    QString inviteMessage(const czk::ShareInviteInfo &info) const;
    QCoro::Task<void> copyInviteLink();
    QCoro::Task<void> openFellowPicker();
    // The contacts the picker chose, in its order (or their ids).
    void sendInvites(const QList<czk::Contact> &contacts);
    Q_INVOKABLE void sendInvites(const QStringList &contactIds);
    QCoro::Task<void> deliverInvites(QStringList contactIds);
    QCoro::Task<void> openWechatQR();
    QCoro::Task<void> shareInviteToSocial(QString channel);
    // "weibo" and "qzone" pages (on the share hosts of `hosts`) with url and title as query
    // values; nothing for other channels.
    static std::optional<QUrl> socialShareURL(const QString &channel, const QString &url, const QString &title,
                                              const czk::ServiceHosts &hosts);

signals:
    void listChanged();
    void errorMessageChanged();
    void toastChanged();
    void manageChanged();
    void inviteChanged();

private:
    // Whether the manage sheet still shows the folder a call began for.
    bool stillManaging(const czk::FamilyShareItem &item) const;
    // The invitation of the managed folder for an operation: none when it failed (reported) or
    // when another folder is managed by the time it arrives (dropped).
    QCoro::Task<std::optional<czk::ShareInviteInfo>> inviteForOperation();
    // Runs a list action; on success shows its toast and, when asked, reloads.
    QCoro::Task<void> listAction(QCoro::Task<void> call, UiText toast, bool reload);
    void startTask(std::function<QCoro::Task<void>(FamilyShareViewModel &)> body);
    std::shared_ptr<czk::ContactService> contactService();

    FamilyShareServices m_services;
    platform::CancelToken m_lifetime;
    // Shared with the calls in flight, which may outlive the model.
    std::shared_ptr<czk::FamilyShareService> m_service;
    std::shared_ptr<czk::FileService> m_fileService;
    std::shared_ptr<czk::ContactService> m_contactService;
    std::unique_ptr<FilesToast> m_toast;

    QList<czk::FamilyShareItem> m_items;
    ShareTypeTab m_typeFilter = ShareTypeTab::all;
    QString m_search;
    bool m_isLoading = false;
    quint64 m_loadGeneration = 0;
    std::optional<QString> m_errorMessage;
    int m_currentPage = 1;
    int m_pageSize = 20;
    ShareViewMode m_viewMode = ShareViewMode::list;
    std::optional<czk::FamilyShareItem> m_openedShare;

    std::optional<czk::FamilyShareItem> m_managing;
    ShareManageTab m_manageTab = ShareManageTab::members;
    QList<czk::ShareMember> m_members;
    std::optional<czk::ShareSelfInfo> m_selfInfo;
    QList<czk::ShareActionItem> m_actions;
    qint64 m_actionsTotal = 0;
    bool m_membersLoading = false;
    bool m_actionsLoading = false;
    bool m_noticeOn = false;
    std::optional<czk::ShareInviteInfo> m_inviteInfo;
    bool m_showWechatQR = false;
    bool m_showFellowPicker = false;
    std::optional<czk::ShareMember> m_permissionTarget;
    czk::SharePrivilege m_editingPrivileges;
};

} // namespace quorvel
