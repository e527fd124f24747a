#pragma once

#include "Quorvel/features/familyshare/FamilyShareViewModel.h"
#include "platform/async/CancelToken.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqml.h>

#include <qcoro/qcorotask.h>

#include <functional>

class QQuickWindow;

namespace quorvel {

// The manage sheet of the folder a list model manages, ready to draw: title, tabs, members
// with the buttons the user may press, activity, notice switch, invitation channels and the
// WeChat card, and the permission dialog's member and rows. The sheet's modal (the permission
// dialog, else the fellow picker) follows the model: it opens over the sheet, is replaced when
// its identity changes, and its closing clears both requests. Main thread.
class ShareManageSheetModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the manage sheet's presenter")
    Q_PROPERTY(quorvel::FamilyShareViewModel *model READ model CONSTANT FINAL)
    Q_PROPERTY(QString title READ title NOTIFY changed FINAL)
    Q_PROPERTY(QString membersHeading READ membersHeading NOTIFY changed FINAL)
    // "members" or "activity".
    Q_PROPERTY(QString tab READ tab NOTIFY changed FINAL)
    Q_PROPERTY(bool noticeOn READ noticeOn NOTIFY changed FINAL)
    // The members' progress shows only while the first load runs over an empty list.
    Q_PROPERTY(bool showsMembersProgress READ showsMembersProgress NOTIFY changed FINAL)
    // [{userId, name, displayUid, face, isCreator, showsButtons}]
    Q_PROPERTY(QVariantList memberRows READ memberRows NOTIFY changed FINAL)
    // "loading", "entries" or "empty".
    Q_PROPERTY(QString activityState READ activityState NOTIFY changed FINAL)
    // [{id, name, face, detail, time}]
    Q_PROPERTY(QVariantList activityRows READ activityRows NOTIFY changed FINAL)
    Q_PROPERTY(QString activityFooter READ activityFooter NOTIFY changed FINAL)
    Q_PROPERTY(bool showWechatQR READ showWechatQR NOTIFY changed FINAL)
    // The invitation address the WeChat card encodes; empty without one.
    Q_PROPERTY(QString inviteUrl READ inviteUrl NOTIFY changed FINAL)
    Q_PROPERTY(QString toastText READ toastText NOTIFY toastChanged FINAL)
    Q_PROPERTY(bool toastIsError READ toastIsError NOTIFY toastChanged FINAL)
    // The permission dialog: its member (none: no header, "确定" saves nothing) and rows
    // [{bits, label, on}].
    Q_PROPERTY(bool hasPermissionTarget READ hasPermissionTarget NOTIFY changed FINAL)
    Q_PROPERTY(QString permissionName READ permissionName NOTIFY changed FINAL)
    Q_PROPERTY(QUrl permissionFace READ permissionFace NOTIFY changed FINAL)
    Q_PROPERTY(QVariantList permissionRows READ permissionRows NOTIFY changed FINAL)
    // The invitation channels, in order: [{id, title}].
    Q_PROPERTY(QVariantList channelList READ channels CONSTANT FINAL)

public:
    // The privileges the dialog edits, in its order, with their labels.
    struct EditablePrivilege {
        qint64 bits;
        const char *label;
    };
    static const QList<EditablePrivilege> &editablePrivileges();
    // The channels of the invitation block, in order: {id, title}.
    static QVariantList channels();

    explicit ShareManageSheetModel(FamilyShareViewModel &model, QObject *parent = nullptr);
    ~ShareManageSheetModel() override;

    FamilyShareViewModel *model() const { return m_model; }
    QString title() const;
    QString membersHeading() const;
    QString tab() const;
    bool noticeOn() const;
    bool showsMembersProgress() const;
    QVariantList memberRows() const;
    QString activityState() const;
    QVariantList activityRows() const;
    QString activityFooter() const;
    bool showWechatQR() const;
    QString inviteUrl() const;
    QString toastText() const;
    bool toastIsError() const;
    bool hasPermissionTarget() const;
    QString permissionName() const;
    QUrl permissionFace() const;
    QVariantList permissionRows() const;
    // "permission-" and the member's id while one is edited, else "fellowPicker" while the
    // picker is asked for, else empty.
    QString modalId() const;

    Q_INVOKABLE void selectTab(const QString &raw);
    Q_INVOKABLE void toggleNotice();
    Q_INVOKABLE void editPermission(const QString &userId);
    // At once, without a question; the member's files stay.
    Q_INVOKABLE void removeMember(const QString &userId);
    // One of the channels' ids.
    Q_INVOKABLE void invite(const QString &channel);
    Q_INVOKABLE void closeWechatQR();
    Q_INVOKABLE void togglePrivilege(int bits);
    // The dialog's "确定": the model saves the rows (with the base privilege).
    Q_INVOKABLE void savePermission();

    // Shows the sheet over the window and its modals over it until the sheet ends (closed, Esc,
    // the token, or the model no longer managing).
    QCoro::Task<void> present(QQuickWindow *window, platform::CancelToken token);

signals:
    void changed();
    void toastChanged();

private:
    void followModal();
    static QCoro::Task<void> runModal(QPointer<ShareManageSheetModel> self, QQuickWindow *window, QString id,
                                      platform::CancelToken token);

    QPointer<FamilyShareViewModel> m_model;
    QPointer<QQuickWindow> m_window;
    platform::CancelToken m_sheetToken;
    platform::CancelToken m_modalToken;
    // The identity of the modal shown; empty when none is.
    QString m_shownModal;
    bool m_presenting = false;
};

// Shows the manage sheet while a list model manages a folder, and tells the model when the
// sheet ends however it ends (`onEnded`). Main thread.
class ShareManagePresenter : public QObject {
    Q_OBJECT
public:
    // Shows or ends the sheet as the model asks (also once the window is there).
    void follow();

    ShareManagePresenter(FamilyShareViewModel &model, std::function<QQuickWindow *()> window,
                         std::function<void()> onEnded, QObject *parent = nullptr);
    ~ShareManagePresenter() override;

    bool isShown() const { return m_shown; }

private:
    static QCoro::Task<void> run(QPointer<ShareManagePresenter> self);

    QPointer<FamilyShareViewModel> m_model;
    std::function<QQuickWindow *()> m_window;
    std::function<void()> m_onEnded;
    platform::CancelToken m_token;
    bool m_shown = false;
};

} // namespace quorvel
