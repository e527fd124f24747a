/*
 * Connects the shared-folder list model to QML: each listChanged copies the current page into the
 * rows, brings the opened folder's container into line and emits changed, so that the properties
 * are read anew. Row actions arrive with a share id, which is looked up in the rows on view and
 * turned into a copy of the item. Actions that need an answer run as static coroutines holding a
 * QPointer: they ask in the host's window, check that screen and model still exist, then hand the
 * work to the model. Errors travel the other way, from the model's text to one alert at a time.
 */
#include "Quorvel/features/familyshare/FamilyShareScreen.h"

#include "CoreZarnKit/api/SessionStore.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/foundation/ui/Colors.h"
#include "Quorvel/foundation/components/FolderPickerStores.h"
#include "Quorvel/features/familyshare/FamilyShareViewModel.h"
#include "Quorvel/features/familyshare/ShareAddPickerModel.h"
#include "Quorvel/features/familyshare/ShareDetailContainer.h"
#include "Quorvel/features/familyshare/ShareManageSheetModel.h"
#include "Quorvel/features/familyshare/ShareViewTexts.h"
#include "Quorvel/foundation/ui/Alert.h"
#include "Quorvel/foundation/membership/AccountState.h"
#include "Quorvel/foundation/membership/MembershipPrompts.h"
#include "Quorvel/foundation/ui/CallHelpers.h"
#include "Quorvel/foundation/ui/Destinations.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"
#include "Quorvel/foundation/ui/ShareErrorAlert.h"
#include "Quorvel/foundation/ui/SheetHost.h"
#include "Quorvel/foundation/ui/UiLanguage.h"

#include <QQuickWindow>

namespace quorvel {

namespace {

const QUrl kNewFolderDialog(QStringLiteral("qrc:/Quorvel/features/familyshare/NewFolderDialog.qml"));
const QUrl kQuitDialog(QStringLiteral("qrc:/Quorvel/features/familyshare/QuitShareDialog.qml"));

QString localized(const char *key)
{
    return czk::AppLanguageBundle::localized(QString::fromUtf8(key));
}

} // namespace

// ---- rows

FamilyShareRows::FamilyShareRows(QObject *parent) : QAbstractListModel(parent)
{
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, [this] {
        // An empty list has no last row: the range would run from 0 to -1.
        if (!m_items.isEmpty())
            emit dataChanged(index(0), index(int(m_items.size()) - 1), {RowDetailRole, CellDetailRole});
    });
}

void FamilyShareRows::setItems(QList<czk::FamilyShareItem> items)
{
    // Views must hear of the reset both before and after the rows change. Model indexes taken
    // earlier are invalid afterwards.
    beginResetModel();
    m_items = std::move(items);
    endResetModel();
}

int FamilyShareRows::rowCount(const QModelIndex &parent) const
{
    // The list is flat: only the root has rows, so asking a row for its children gives 0.
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant FamilyShareRows::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_items.size())
        return {};
    const czk::FamilyShareItem &item = m_items.at(index.row());
    switch (role) {
    case ShareIdRole:
        return item.shareId;
    case NameRole:
        return item.fileName;
    case RowDetailRole:
        return ShareViewTexts::rowDetail(item);
    case CellDetailRole:
        return ShareViewTexts::cellDetail(item);
    case CreatorRole:
        return item.shareUserName;
    case FaceRole:
        return item.shareUserAvatar.value_or(QUrl());
    case MineRole:
        return item.isMine();
    default:
        return {};
    }
}

QHash<int, QByteArray> FamilyShareRows::roleNames() const
{
    // Delegates bind to these names, so renaming one here breaks the QML that reads it.
    return {{ShareIdRole, "shareId"},     {NameRole, "name"},       {RowDetailRole, "rowDetail"},
            {CellDetailRole, "cellDetail"}, {CreatorRole, "creator"}, {FaceRole, "face"},
            {MineRole, "isMine"}};
}

// ---- the screen

FamilyShareScreen::FamilyShareScreen(QObject *parent) : QObject(parent), m_rows(new FamilyShareRows(this)) {}

FamilyShareScreen::~FamilyShareScreen()
{
    // The dialogs, pickers and alerts opened here carry this token. Work already handed to the
    // model does not, so it is not cancelled here.
    m_lifetime.cancel();
}

void FamilyShareScreen::setModel(FamilyShareViewModel *model)
{
    if (m_model == model)
        return;
    // The former model may live on, and without this its signals would still reach the screen.
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    // The presenter was made for the former model, so it goes before another is made for the new
    // one.
    m_manage.reset();
    if (m_model) {
        connect(m_model, &FamilyShareViewModel::listChanged, this, &FamilyShareScreen::modelDidChange);
        connect(m_model, &FamilyShareViewModel::errorMessageChanged, this, &FamilyShareScreen::followError);
        QPointer<FamilyShareScreen> self(this);
        m_manage = std::make_unique<ShareManagePresenter>(
            *m_model, [self] { return self ? self->window() : nullptr; },
            [self] {
                if (self && self->m_model)
                    self->m_model->closeManage();
            });
    }
    // Rows and detail are brought up to date before modelChanged tells QML to look. With no model
    // this empties the rows and removes the opened contents.
    modelDidChange();
    emit modelChanged();
}

void FamilyShareScreen::setHost(QQuickItem *host)
{
    if (!setIfChanged(m_host, host))
        return;
    emit hostChanged();
    // What waited for a window shows now.
    if (m_manage)
        m_manage->follow();
    followError();
}

QQuickWindow *FamilyShareScreen::window() const
{
    return m_host ? m_host->window() : nullptr;
}

void FamilyShareScreen::modelDidChange()
{
    m_rows->setItems(m_model ? m_model->pageItems() : QList<czk::FamilyShareItem>{});
    followOpened();
    emit changed();
}

QString FamilyShareScreen::body() const
{
    if (!m_model)
        return QStringLiteral("loading");
    // Only a load with nothing to show counts as loading; a reload keeps the folders on view. The
    // test uses the unfiltered items, so a tab without matches says "empty" even while a reload
    // runs.
    if (m_model->isLoading() && m_model->items().isEmpty())
        return QStringLiteral("loading");
    if (m_model->filteredItems().isEmpty())
        return QStringLiteral("empty");
    return m_model->gridMode() ? QStringLiteral("grid") : QStringLiteral("list");
}

QString FamilyShareScreen::emptyDescription() const
{
    switch (m_model ? m_model->typeFilter() : ShareTypeTab::all) {
    case ShareTypeTab::others:
        return QStringLiteral("还没有人与你共享文件");
    case ShareTypeTab::mine:
        return QStringLiteral("你还没有共享任何文件给他人");
    case ShareTypeTab::all:
        break;
    }
    return QStringLiteral("暂无任何共享文件");
}

int FamilyShareScreen::filteredCount() const
{
    return m_model ? int(m_model->filteredItems().size()) : 0;
}

// Searches only the page on view, so an id that has left it gives none and the action does
// nothing. The result is a copy, which stays valid when a load replaces the rows under an open
// dialog.
std::optional<czk::FamilyShareItem> FamilyShareScreen::pageItem(const QString &shareId) const
{
    for (const auto &item : m_rows->items())
        if (item.shareId == shareId)
            return item;
    return std::nullopt;
}

// ---- header, paging

void FamilyShareScreen::listAppeared()
{
    refresh();
}

void FamilyShareScreen::refresh()
{
    if (!m_model)
        return;
    QPointer<FamilyShareViewModel> model(m_model);
    // The task is queued, so the model may be gone by the time it starts; the pointer is checked
    // then.
    startQueuedTask(this, [model]() -> QCoro::Task<void> {
        if (model)
            co_await model->load();
    });
}

void FamilyShareScreen::selectTab(const QString &raw)
{
    const auto tab = shareTypeTabFromRaw(raw);
    if (!m_model || !tab)
        return;
    m_model->setTypeFilter(*tab);
    // The filter leaves the page number alone. Coming from page 4, a tab with a single page would
    // otherwise be asked for its fourth.
    m_model->setCurrentPage(1);
}

void FamilyShareScreen::choosePage(int page)
{
    // The model's setter only guards the lower end, so the upper one is checked here: with 3
    // pages, 0 and 4 are both ignored.
    if (m_model && page >= 1 && page <= m_model->totalPages())
        m_model->setCurrentPage(page);
}

void FamilyShareScreen::choosePageSize(int size)
{
    if (!m_model)
        return;
    m_model->setPageSize(size);
    // The old number may not exist at the new size: 50 folders make 5 pages of 10 but a single
    // page of 50.
    m_model->setCurrentPage(1);
}

void FamilyShareScreen::chooseCreate(const QString &entry)
{
    if (!m_model)
        return;
    // Membership is checked before the entry is looked at: a non-member gets the guide for any
    // word, while for a member an unknown word does nothing.
    if (!m_model->services().screen.account.isVIP()) {
        m_model->services().screen.membership.setMembershipGuide(MembershipGuideConfig::sharedFolder());
        return;
    }
    if (entry == QLatin1String("newFolder"))
        runNewFolder(this);
    else if (entry == QLatin1String("pickExisting"))
        runPickExisting(this);
}

// ---- the actions of rows and cells

void FamilyShareScreen::open(const QString &shareId)
{
    if (const auto item = pageItem(shareId))
        m_model->setOpenedShare(*item);
}

void FamilyShareScreen::transfer(const QString &shareId)
{
    if (const auto item = pageItem(shareId))
        runTransfer(this, *item);
}

void FamilyShareScreen::manage(const QString &shareId)
{
    if (const auto item = pageItem(shareId))
        m_model->openManage(*item);
}

void FamilyShareScreen::cancelShare(const QString &shareId)
{
    if (const auto item = pageItem(shareId))
        runCancel(this, *item);
}

void FamilyShareScreen::quitShare(const QString &shareId)
{
    if (const auto item = pageItem(shareId))
        runQuit(this, *item);
}

// ---- the folder opened

void FamilyShareScreen::followOpened()
{
    const std::optional<czk::FamilyShareItem> opened = m_model ? m_model->openedShare() : std::nullopt;
    // Another folder (or none) replaces the contents, and with them their model.
    if (m_detail && (!opened || opened->shareId != m_detail->shareId())) {
        // Deletion waits for the event loop because the container's own onClose can lead here
        // through closeDetail; deleting at once would destroy the callback while it runs.
        m_detail->deleteLater();
        m_detail = nullptr;
        emit detailChanged();
    }
    // Going from one folder straight to another passes both blocks, so detailChanged fires first
    // with null and then with the new container. While the share id stays the same the container
    // is kept, with the state in it.
    if (opened && !m_detail) {
        m_detail = new ShareDetailContainer(m_model->services(), *opened, this);
        m_detail->onClose = [this] { closeDetail(); };
        m_detail->onManage = [this] { manageDetail(); };
        emit detailChanged();
    }
}

void FamilyShareScreen::closeDetail()
{
    if (!m_model)
        return;
    // This emits listChanged, and through followOpened the container is dropped before the list is
    // asked to load.
    m_model->setOpenedShare(std::nullopt);
    refresh();
}

void FamilyShareScreen::manageDetail()
{
    if (m_model && m_model->openedShare())
        m_model->openManage(*m_model->openedShare());
}

// ---- sheets

QCoro::Task<void> FamilyShareScreen::runNewFolder(QPointer<FamilyShareScreen> self)
{
    // A QCoro task runs inside the caller's call up to its first wait, so self is still set here.
    if (!self->window())
        co_return;
    const std::optional<QString> name = co_await SheetHost::of(self->window())->ask<QString>(
        kNewFolderDialog, {{QStringLiteral("title"), QStringLiteral("新建共享文件夹")},
                           {QStringLiteral("hint"), QStringLiteral("文件夹将在根目录创建并自动设置为共享状态")}},
        self->m_lifetime);
    // The screen or its model may have gone while the dialog was open, so both are checked again
    // before use.
    if (!self || !self->m_model || !name)
        co_return;
    // The task is not awaited: it goes on by itself, and the model reports how it ended.
    self->m_model->createSharedFolder(*name);
}

QCoro::Task<void> FamilyShareScreen::runPickExisting(QPointer<FamilyShareScreen> self)
{
    if (!self->window())
        co_return;
    const std::optional<QStringList> ids =
        co_await ShareAddPickerModel::ask(self->window(), self->m_model->services().screen, true, true,
                                          QStringLiteral("选择文件夹来共享"), QStringLiteral("设置为共享"), self->m_lifetime);
    // Only the first id is used below, so an empty answer has to stop here.
    if (!self || !self->m_model || !ids || ids->isEmpty())
        co_return;
    // The picker hands back ids only: the toast names "所选文件夹".
    self->m_model->shareExistingFolder(ids->first(), localized("所选文件夹"));
}

QCoro::Task<void> FamilyShareScreen::runTransfer(QPointer<FamilyShareScreen> self, czk::FamilyShareItem item)
{
    if (!self->window())
        co_return;
    const FamilyShareServices services = self->m_model->services();
    const std::optional<QVariant> answer =
        co_await services.screen.destinations.pickDriveFolder(*SheetHost::of(self->window()), self->m_lifetime, {},
                                                               Destinations::PickerRecents::movesAndCopies);
    if (!self || !self->m_model || !answer)
        co_return;
    const QVariantMap pick = answer->toMap();
    const QString id = pick.value(QStringLiteral("id")).toString();
    if (id.isEmpty())
        co_return;
    // The signed-in account comes first, then the stored session. With neither, the folder is
    // remembered without a user id.
    std::optional<qint64> userId;
    if (services.screen.account.session())
        userId = services.screen.account.session()->userId;
    else if (const auto stored = services.sessionStore.session())
        userId = stored->userId;
    // The folder is remembered as soon as it is picked, so it stays among the recent ones even if
    // the copy then fails.
    RecentTargetFolders::remember(services.screen.defaults, id, pick.value(QStringLiteral("name")).toString(),
                                  RecentTargetFolders::Scope::moveCopy, userId);
    self->m_model->transferToDrive(item, id);
}

QCoro::Task<void> FamilyShareScreen::runQuit(QPointer<FamilyShareScreen> self, czk::FamilyShareItem item)
{
    if (!self->window())
        co_return;
    const std::optional<bool> deleteFiles = co_await SheetHost::of(self->window())->ask<bool>(
        kQuitDialog, {{QStringLiteral("shareName"), item.fileName}}, self->m_lifetime);
    // This tests whether there is an answer, not what it is: false still quits and keeps the
    // files, while no answer leaves the share as it was.
    if (!self || !self->m_model || !deleteFiles)
        co_return;
    self->m_model->quitShare(item, *deleteFiles);
}

QCoro::Task<void> FamilyShareScreen::runCancel(QPointer<FamilyShareScreen> self, czk::FamilyShareItem item)
{
    if (!self->window())
        co_return;
    const Alert alert{UiText::key("取消共享"), UiText::format(QStringLiteral("取消共享后，成员将无法查看「%@」"), item.fileName),
                      {{UiText::key("取消")}, {UiText::key("确定"), true}}};
    const std::optional<int> pressed = co_await presentAlert(*SheetHost::of(self->window()), alert, self->m_lifetime);
    // Buttons count from 0, so 1 is the confirming one. An empty answer also differs from 1 and
    // stops here.
    if (!self || !self->m_model || pressed != 1)
        co_return;
    self->m_model->cancelShare(item);
}

void FamilyShareScreen::followError()
{
    // Runs on each change of the error text and again when the host changes, so an error that came
    // before there was a window is shown later.
    if (!m_model || !m_model->errorMessage() || m_alertShown || !window())
        return;
    // Raised before the alert starts, so that another change of the text meanwhile opens no second
    // one.
    m_alertShown = true;
    runErrorAlert(this, *m_model->errorMessage());
}

QCoro::Task<void> FamilyShareScreen::runErrorAlert(QPointer<FamilyShareScreen> self, QString message)
{
    co_await presentShareError(self->window(), message, self->m_lifetime);
    if (!self)
        co_return;
    // Lowered before the text is cleared: clearing calls followError again, which then stops at
    // the missing text. Left raised, it would hold back every later error.
    self->m_alertShown = false;
    // However the alert closed, the text is cleared.
    if (self->m_model)
        self->m_model->setErrorMessageText(QString());
}

} // namespace quorvel
