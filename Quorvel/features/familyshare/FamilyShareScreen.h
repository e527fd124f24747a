#pragma once

#include "CoreZarnKit/sharedfolder/ShareRecords.h"
#include "Quorvel/features/familyshare/FamilyShareViewModel.h"
#include "Quorvel/features/familyshare/ShareDetailContainer.h"
#include "platform/async/CancelToken.h"

#include <QAbstractListModel>
#include <QColor>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqml.h>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace quorvel {

class ShareManagePresenter;

// The folders of the list's page as rows and cells: texts ready to draw. Follows the model's
// page; a load replaces the rows as a whole. Main thread.
class FamilyShareRows : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the shared-folders screen")
public:
    enum Role { ShareIdRole = Qt::UserRole + 1, NameRole, RowDetailRole, CellDetailRole, CreatorRole, FaceRole, MineRole };

    // The rows' details are made as they are read: a change of language redraws them in place.
    explicit FamilyShareRows(QObject *parent = nullptr);
    void setItems(QList<czk::FamilyShareItem> items);
    const QList<czk::FamilyShareItem> &items() const { return m_items; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<czk::FamilyShareItem> m_items;
};

// The shared-folders screen over the main window's list model: which body the list shows, its
// tabs and pages, the create menu behind the membership gate, the actions of rows and cells
// with their dialogs, the folder pickers and the cancel question, the error alert, the manage
// sheet while the model manages a folder, and the contents of the folder opened. The dialogs
// and alerts open through the window's sheet host; what they are about is copied when the
// action starts, and the work they confirm runs on without the screen. Main thread.
class FamilyShareScreen : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quorvel::FamilyShareViewModel *model READ model WRITE setModel NOTIFY modelChanged FINAL)
    // An item of the screen: its window shows the sheets.
    Q_PROPERTY(QQuickItem *host READ host WRITE setHost NOTIFY hostChanged FINAL)
    Q_PROPERTY(quorvel::FamilyShareRows *rows READ rows CONSTANT FINAL)
    // "loading", "empty", "list" or "grid".
    Q_PROPERTY(QString body READ body NOTIFY changed FINAL)
    Q_PROPERTY(QString emptyDescription READ emptyDescription NOTIFY changed FINAL)
    Q_PROPERTY(int filteredCount READ filteredCount NOTIFY changed FINAL)
    // The contents of the folder opened; null while the list shows.
    Q_PROPERTY(quorvel::ShareDetailContainer *detail READ detail NOTIFY detailChanged FINAL)

public:
    explicit FamilyShareScreen(QObject *parent = nullptr);
    ~FamilyShareScreen() override;

    FamilyShareViewModel *model() const { return m_model; }
    void setModel(FamilyShareViewModel *model);
    QQuickItem *host() const { return m_host; }
    void setHost(QQuickItem *host);
    FamilyShareRows *rows() const { return m_rows; }
    QString body() const;
    QString emptyDescription() const;
    int filteredCount() const;
    ShareDetailContainer *detail() const { return m_detail; }

    // The list came into view: it loads.
    Q_INVOKABLE void listAppeared();
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void selectTab(const QString &raw);
    // A page outside 1 … the page count is ignored.
    Q_INVOKABLE void choosePage(int page);
    Q_INVOKABLE void choosePageSize(int size);
    // "newFolder" or "pickExisting": members get the dialog, others the members-only prompt.
    Q_INVOKABLE void chooseCreate(const QString &entry);

    Q_INVOKABLE void open(const QString &shareId);
    Q_INVOKABLE void transfer(const QString &shareId);
    Q_INVOKABLE void manage(const QString &shareId);
    Q_INVOKABLE void cancelShare(const QString &shareId);
    Q_INVOKABLE void quitShare(const QString &shareId);

    // The contents' own actions: back to the list (which loads), the manage sheet.
    void closeDetail();
    void manageDetail();

signals:
    void modelChanged();
    void hostChanged();
    void changed();
    void detailChanged();

private:
    std::optional<czk::FamilyShareItem> pageItem(const QString &shareId) const;
    void modelDidChange();
    void followOpened();
    void followError();
    QQuickWindow *window() const;

    static QCoro::Task<void> runNewFolder(QPointer<FamilyShareScreen> self);
    static QCoro::Task<void> runPickExisting(QPointer<FamilyShareScreen> self);
    static QCoro::Task<void> runTransfer(QPointer<FamilyShareScreen> self, czk::FamilyShareItem item);
    static QCoro::Task<void> runQuit(QPointer<FamilyShareScreen> self, czk::FamilyShareItem item);
    static QCoro::Task<void> runCancel(QPointer<FamilyShareScreen> self, czk::FamilyShareItem item);
    static QCoro::Task<void> runErrorAlert(QPointer<FamilyShareScreen> self, QString message);

    QPointer<FamilyShareViewModel> m_model;
    QPointer<QQuickItem> m_host;
    FamilyShareRows *m_rows;
    ShareDetailContainer *m_detail = nullptr;
    std::unique_ptr<ShareManagePresenter> m_manage;
    platform::CancelToken m_lifetime;
    bool m_alertShown = false;
};

} // namespace quorvel
