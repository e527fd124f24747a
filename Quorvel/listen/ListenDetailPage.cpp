/*
 * Backs the detail page of a listen entry: it turns the model's state into rows and labels for the
 * view, and runs the alerts, sheets and requests that the user's actions need. An action starts in
 * a plain method that checks what it needs, then goes on in a coroutine that holds the page by
 * QPointer, because the page or its model may go while a dialog is open; both are checked again
 * after such a wait. Adding, relating, sharing and editing each keep a flag up while their sheets
 * show, so a second call does nothing. The model's changed signal leads to modelDidChange, which
 * refreshes the page and shows waiting messages.
 */
#include "Quorvel/listen/ListenDetailPage.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/app/AppEnvironment.h"
#include "Quorvel/components/DisplayFormatters.h"
#include "Quorvel/sharelink/ContactPickerModel.h"
#include "Quorvel/listen/ListenEditSheetState.h"
#include "Quorvel/listen/ListenFilePickerViewModel.h"
#include "Quorvel/listen/ListenRelateDetailPickerModel.h"
#include "Quorvel/medialibrary/MediaShelfLayout.h"
#include "Quorvel/ui/Alert.h"
#include "Quorvel/ui/SheetHost.h"
#include "platform/defaults/UserDefaults.h"

#include <QVariantMap>

#include <algorithm>
#include <cmath>

namespace quorvel {

using czk::AppLanguageBundle;
using czk::ListenFileSort;

// ---- the page

const QString ListenDetailPage::kFileViewModeKey = QStringLiteral("listen.detail.fileViewMode");

ListenDetailPage::ListenDetailPage(QObject *parent) : QObject(parent) {}

ListenDetailPage::~ListenDetailPage()
{
    // The dialogs and the delete request hold children of this token, so cancelling it tells them
    // that the page is going.
    m_lifetime.cancel();
}

void ListenDetailPage::setView(QQuickItem *view)
{
    if (view == m_view)
        return;
    m_view = view;
    emit modelChanged();
    // The model may have had a message before there was a window to show it in, so a new view is a
    // moment to try again.
    showPendingAlerts();
}

void ListenDetailPage::showPendingAlerts()
{
    // One alert at a time. A message that cannot be shown yet stays in the model, and the next
    // change of the model or view asks again.
    if (m_alertShown || !m_model || !m_view || !m_view->window())
        return;
    if (m_model->actionError() || m_model->infoMessage()) {
        m_alertShown = true;
        // An error goes before a notice when both wait. Dropping the returned task does not stop
        // the coroutine, which runs on by itself.
        auto task = runAlert(this, m_model->actionError().has_value());
        Q_UNUSED(task);
    }
}

// QCoro starts a task at once, so everything before the first co_await still runs under the
// caller's checks and may use the view and model directly. The kind of message is fixed in
// `failure` at the start, so that the same kind is cleared once the user has answered.
QCoro::Task<void> ListenDetailPage::runAlert(QPointer<ListenDetailPage> self, bool failure)
{
    const QString title = AppLanguageBundle::localized(failure ? QStringLiteral("操作失败") : QStringLiteral("提示"));
    const QString message = failure ? self->m_model->actionErrorText() : self->m_model->infoText();
    const Alert alert{title, message, {{AppLanguageBundle::localized(QStringLiteral("好")), true}}};
    co_await presentAlert(*SheetHost::of(self->m_view->window()), alert, self->m_lifetime.child());
    if (!self)
        co_return;
    self->m_alertShown = false;
    if (self->m_model) {
        if (failure)
            self->m_model->clearActionError();
        else
            self->m_model->clearInfoMessage();
    }
    // This has to come last: with the flag still up it would return at once, and with the message
    // not cleared the same alert would open again. An error and a notice that waited together are
    // thus shown one after the other.
    self->showPendingAlerts();
}

void ListenDetailPage::confirmDeleteEntry()
{
    auto task = runDelete(this);
    Q_UNUSED(task);
}

// Asks first, then deletes the entry. On success the page reports the change and asks to be left;
// on failure it stays, and the error goes to the model, where showPendingAlerts looks for it.
QCoro::Task<void> ListenDetailPage::runDelete(QPointer<ListenDetailPage> self)
{
    if (!self->m_model || !self->m_view || !self->m_view->window())
        co_return;
    const Alert alert{AppLanguageBundle::localized(QStringLiteral("删除「")) + self->m_model->title() +
                          AppLanguageBundle::localized(QStringLiteral("」？")),
                      AppLanguageBundle::localized(QStringLiteral("删除后听单内的文件关联将被移除，但网盘源文件不会被删除。")),
                      {{AppLanguageBundle::localized(QStringLiteral("取消")), false},
                       {AppLanguageBundle::localized(QStringLiteral("删除")), true}}};
    const std::optional<int> answer =
        co_await presentAlert(*SheetHost::of(self->m_view->window()), alert, self->m_lifetime.child());
    // The answer is the button's position: 0 cancels, 1 deletes. An alert closed without an answer
    // gives an empty optional, which also differs from 1, so nothing is deleted.
    if (!self || !self->m_model || answer != 1)
        co_return;
    // The model is held apart from the page's own pointer, which may be set to another model
    // during the request; a failure then still goes to the model whose entry was to be deleted.
    QPointer<ListenDetailViewModel> model = self->m_model;
    czk::ListenService service(model->env().apiClient());
    std::exception_ptr failure;
    try {
        co_await service.deleteDetail(model->multimediaId(), self->m_lifetime.child());
    } catch (...) {
        // The exception is only kept here, so that one check of page and model below serves both
        // outcomes.
        failure = std::current_exception();
    }
    if (!self || !model)
        co_return;
    if (failure) {
        model->setActionError(failure);
        co_return;
    }
    emit self->entryChanged();
    emit self->back();
}

void ListenDetailPage::confirmRemoveFile(int index)
{
    // The index counts through the whole file list, not the shown page, and comes from the view,
    // so it may be out of date or out of range.
    if (!m_model || index < 0 || index >= m_model->files().size())
        return;
    auto task = runRemoveFile(this, m_model->files()[index]);
    Q_UNUSED(task);
}

// The file is taken by value: the list may be reordered or reloaded while the alert is open, and
// an index or reference could then mean another file.
QCoro::Task<void> ListenDetailPage::runRemoveFile(QPointer<ListenDetailPage> self, czk::ListenFile file)
{
    if (!self->m_model || !self->m_view || !self->m_view->window())
        co_return;
    const Alert alert{AppLanguageBundle::localizedFormat(QStringLiteral("移除「%@」？"), file.fileName),
                      AppLanguageBundle::localized(QStringLiteral("移除后该文件与本听单的关联将解除，网盘源文件不会被删除。")),
                      {{AppLanguageBundle::localized(QStringLiteral("取消")), false},
                       {AppLanguageBundle::localized(QStringLiteral("移除")), true}}};
    const std::optional<int> answer =
        co_await presentAlert(*SheetHost::of(self->m_view->window()), alert, self->m_lifetime.child());
    if (!self || !self->m_model || answer != 1)
        co_return;
    co_await self->m_model->removeFile(file);
}

void ListenDetailPage::toggleCollection()
{
    if (!m_model)
        return;
    // The lambda captures nothing on purpose: the closure is gone when this method returns, while
    // parameters are copied into the coroutine's frame and last until it ends.
    auto run = [](QPointer<ListenDetailPage> self, QPointer<ListenDetailViewModel> model) -> QCoro::Task<void> {
        co_await model->toggleCollection();
        if (self)
            emit self->entryChanged();
    };
    auto task = run(this, m_model);
    Q_UNUSED(task);
}

void ListenDetailPage::setModel(ListenDetailViewModel *model)
{
    if (model == m_model)
        return;
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    if (m_model) {
        // The order is noted before the first changed signal, which would otherwise look like a
        // new order and send the page back to the start.
        m_lastSort = m_model->sort();
        m_lastAsc = m_model->asc();
        connect(m_model, &ListenDetailViewModel::changed, this, &ListenDetailPage::modelDidChange);
        // setFileViewMode emits nothing itself; the view learns of a new mode through this signal,
        // wherever the value was set.
        connect(&m_model->env().defaults(), &platform::UserDefaults::valueChanged, this, [this](const QString &key) {
            if (key == kFileViewModeKey)
                emit fileViewModeChanged();
        });
    }
    emit modelChanged();
    emit fileViewModeChanged();
    emit pageChanged();
}

// Runs at each change of the model, whatever changed, so the order is compared with the one last
// seen. Turning the order round on page 3 goes back to page 0, while a change that keeps the order
// leaves the page as it is.
void ListenDetailPage::modelDidChange()
{
    // Another order starts again at the first page; the last child gone returns to the files.
    if (m_model->sort() != m_lastSort || m_model->asc() != m_lastAsc) {
        m_lastSort = m_model->sort();
        m_lastAsc = m_model->asc();
        m_filePage = 0;
    }
    if (m_model->children().isEmpty())
        m_detailTab = QStringLiteral("files");
    emit pageChanged();
    showPendingAlerts();
}

// A missing or unknown stored value counts as "list", so the view gets one of three modes: "list",
// "grid" or "number".
QString ListenDetailPage::fileViewMode() const
{
    if (!m_model)
        return QStringLiteral("list");
    const QString stored = m_model->env().defaults().string(kFileViewModeKey).value_or(QString());
    if (stored == QLatin1String("grid") || stored == QLatin1String("number"))
        return stored;
    return QStringLiteral("list");
}

void ListenDetailPage::setFileViewMode(const QString &mode)
{
    if (m_model)
        m_model->env().defaults().set(kFileViewModeKey, mode);
}

void ListenDetailPage::setFilePage(int page)
{
    if (page == m_filePage)
        return;
    m_filePage = page;
    emit pageChanged();
}

// m_filePage is the page asked for and may lie past the end once files are removed; the rows are
// cut by this result, worked out from the present file count.
int ListenDetailPage::shownPage() const
{
    return MediaFilePaging::shownPage(m_filePage, m_model ? m_model->files().size() : 0);
}

QStringList ListenDetailPage::pageChips() const
{
    return MediaFilePaging::chipLabels(m_model ? m_model->files().size() : 0);
}

QVariantList ListenDetailPage::pageRows() const
{
    QVariantList rows;
    if (!m_model)
        return rows;
    const QList<czk::ListenFile> &files = m_model->files();
    // The cast comes before the multiplication, so the product is not limited to int. With a page
    // size of 50, for example, page 2 of 120 files would run from index 100 up to, not including,
    // 120.
    const qsizetype start = qsizetype(shownPage()) * MediaFilePaging::kPageSize;
    const qsizetype end = std::min<qsizetype>(files.size(), start + MediaFilePaging::kPageSize);
    // The width comes from the whole list and not from the page, so positions are padded alike on
    // each page.
    const int width = decimalDigits(files.size());
    for (qsizetype index = start; index < end; ++index) {
        const czk::ListenFile &file = files[index];
        // "index" is the place in the whole list, as confirmRemoveFile expects it. The move flags
        // also follow the whole list: the first row of a later page can still move up. "isLast" is
        // about the page alone.
        rows << QVariantMap{
            {QStringLiteral("index"), int(index)},
            {QStringLiteral("position"), zeroPadded(index + 1, width)},
            {QStringLiteral("pill"), zeroPadded(index + 1, 2)},
            {QStringLiteral("name"), file.fileName},
            {QStringLiteral("sizeText"), formatDecimalFileSize(file.fileSize)},
            {QStringLiteral("durationText"), file.durationText().value_or(QString())},
            {QStringLiteral("coverUrl"), m_model->showCover() ? file.coverURL.value_or(QUrl()) : QUrl()},
            {QStringLiteral("canDownload"), !file.pickCode.isEmpty()},
            {QStringLiteral("canMoveUp"), index > 0},
            {QStringLiteral("canMoveDown"), index < files.size() - 1},
            {QStringLiteral("isLast"), index == end - 1},
        };
    }
    return rows;
}

void ListenDetailPage::setGridWidth(double width)
{
    // qFuzzyCompare is relative and of little use near zero; adding 1 to both sides lets 0 and a
    // minute width count as equal.
    if (qFuzzyCompare(width + 1, m_gridWidth + 1))
        return;
    m_gridWidth = width;
    emit gridChanged();
}

QVariantList ListenDetailPage::sortOptions() const
{
    QVariantList options;
    // With no model nothing is selected: -1 matches no n, so no option is checked.
    const int selected = m_model ? selectedSortOption(m_model->sort(), m_model->asc()) : -1;
    for (int n = 0; n < 7; ++n) {
        options << QVariantMap{{QStringLiteral("name"), AppLanguageBundle::localized(QString::fromUtf8(kMediaSortOptions[n].name))},
                               {QStringLiteral("checked"), n == selected}};
    }
    return options;
}

QString ListenDetailPage::sortLabel() const
{
    const int selected = m_model ? selectedSortOption(m_model->sort(), m_model->asc()) : -1;
    // A negative selection must not index the table, so the general word for sorting is shown
    // instead.
    return AppLanguageBundle::localized(QString::fromUtf8(selected < 0 ? "排序" : kMediaSortOptions[selected].name));
}

void ListenDetailPage::chooseSort(int option)
{
    // The option is a position in the list sortOptions returns; one outside 0 to 6 is ignored, as
    // it would read past the table.
    if (m_model && option >= 0 && option < 7)
        m_model->applySort(kMediaSortOptions[option].field, kMediaSortOptions[option].asc);
}

QString ListenDetailPage::detailTab() const
{
    // Without children the answer is "files", even if setDetailTab has stored another tab.
    return m_model && !m_model->children().isEmpty() ? m_detailTab : QStringLiteral("files");
}

void ListenDetailPage::setDetailTab(const QString &tab)
{
    if (tab == m_detailTab)
        return;
    m_detailTab = tab;
    emit pageChanged();
}

QVariantList ListenDetailPage::metaRows() const
{
    QVariantList rows;
    if (!m_model)
        return rows;
    for (const auto &[label, value] : mediaMetaPairs(m_model->detail(), m_model->files()))
        rows << QVariantMap{{QStringLiteral("label"), label}, {QStringLiteral("value"), value}};
    return rows;
}

QVariantList ListenDetailPage::ratingColumns() const
{
    QVariantList columns;
    // A model can be there before its detail is, and the columns are then empty.
    if (!m_model || !m_model->detail())
        return columns;
    for (const czk::ListenRating &rating : m_model->detail()->ratings) {
        // One decimal is always written, so a rating of 8 reads 8.0.
        columns << QVariantMap{{QStringLiteral("label"), ratingPlatformLabel(rating)},
                               {QStringLiteral("score"), QString::asprintf("%.1f", rating.rating)}};
    }
    return columns;
}

QVariantList ListenDetailPage::people() const
{
    QVariantList people;
    if (!m_model || !m_model->detail())
        return people;
    for (const czk::ListenRelatedPerson &person : m_model->detail()->relatedPeople) {
        people << QVariantMap{{QStringLiteral("name"), person.value},
                              {QStringLiteral("role"), m_model->roleName(person.relatedId, person.roleName)}};
    }
    return people;
}

} // namespace quorvel

namespace quorvel {

void ListenDetailPage::addFiles()
{
    if (m_picking || !m_model || !m_view || !m_view->window())
        return;
    // Raised before the coroutine starts, since that runs at once as far as the sheet; a second
    // call then stops at the check above.
    m_picking = true;
    auto task = runAddFiles(this);
    Q_UNUSED(task);
}

QCoro::Task<void> ListenDetailPage::runAddFiles(QPointer<ListenDetailPage> self)
{
    SheetHost *host = SheetHost::of(self->m_view->window());
    // Not the page's child: the sheet may outlive the page by a turn of the event loop.
    auto *picker = new ListenFilePickerViewModel(self->m_model->env(), ListenFilePickerViewModel::Mode::audioMulti);
    const std::optional<QList<czk::FileItem>> picked = co_await host->ask<QList<czk::FileItem>>(
        QUrl(QStringLiteral("qrc:/Quorvel/listen/ListenFilePickerView.qml")),
        {{QStringLiteral("model"), QVariant::fromValue(picker)},
         {QStringLiteral("title"), AppLanguageBundle::localized(QStringLiteral("添加音频文件"))}},
        self->m_lifetime.child());
    // Done before the page is checked, because the picker has no parent and would leak if the page
    // were gone. Deletion waits for the event loop, as the sheet may still be using the picker.
    picker->deleteLater();
    if (!self)
        co_return;
    // Lowered whether the sheet was answered or closed, or files could not be added again.
    self->m_picking = false;
    if (!picked || !self->m_model)
        co_return;
    QStringList ids;
    for (const czk::FileItem &file : *picked)
        ids << file.id;
    co_await self->m_model->relateFiles(ids);
}

void ListenDetailPage::relateDetails()
{
    if (m_relating || !m_model || !m_view || !m_view->window())
        return;
    m_relating = true;
    auto task = runRelateDetails(this);
    Q_UNUSED(task);
}

QCoro::Task<void> ListenDetailPage::runRelateDetails(QPointer<ListenDetailPage> self)
{
    SheetHost *host = SheetHost::of(self->m_view->window());
    // The entry's own id is kept out of the picker; multimediaId() stands in while there is no
    // detail.
    const qint64 excluded = self->m_model->detail() ? self->m_model->detail()->id : self->m_model->multimediaId();
    // A new picker each time: an empty field, nothing ticked.
    auto *picker = new ListenRelateDetailPickerModel(self->m_model->env(), excluded);
    const std::optional<QVariantList> chosen = co_await host->ask<QVariantList>(
        QUrl(QStringLiteral("qrc:/Quorvel/listen/ListenRelateDetailPicker.qml")),
        {{QStringLiteral("model"), QVariant::fromValue(picker)}}, self->m_lifetime.child());
    picker->deleteLater();
    if (!self)
        co_return;
    self->m_relating = false;
    if (!chosen || !self->m_model)
        co_return;
    QList<qint64> ids;
    for (const QVariant &id : *chosen)
        ids << id.toLongLong();
    co_await self->m_model->relateDetails(ids);
}

} // namespace quorvel

namespace quorvel {

void ListenDetailPage::share()
{
    if (m_sharing || !m_model || !m_view || !m_view->window())
        return;
    m_sharing = true;
    auto task = runShare(this);
    Q_UNUSED(task);
}

// Two sheets follow one another, the first asking about related entries and the second for
// contacts. m_sharing stays up across both, so each way out that still has a page must lower it.
QCoro::Task<void> ListenDetailPage::runShare(QPointer<ListenDetailPage> self)
{
    SheetHost *host = SheetHost::of(self->m_view->window());
    // A new sheet each time: the choice starts unticked.
    const std::optional<bool> related = co_await host->ask<bool>(
        QUrl(QStringLiteral("qrc:/Quorvel/listen/ListenShareConfirmSheet.qml")), {}, self->m_lifetime.child());
    if (!self)
        co_return;
    // Only a closed sheet ends the sharing here. An answer of false is an answer too: the optional
    // then holds a value, which is passed on to the model's share below.
    if (!related || !self->m_model) {
        self->m_sharing = false;
        co_return;
    }
    // The picker lives in the coroutine's frame, so it outlasts the wait for its sheet and can be
    // read afterwards.
    ContactPickerModel picker(self->m_model->env().apiClient(), QStringLiteral("选择分享的老乡"), QStringLiteral("分享"), {});
    const std::optional<QVariant> answer =
        co_await host->present(QUrl(QStringLiteral("qrc:/Quorvel/sharelink/ContactPickerSheet.qml")),
                               {{QStringLiteral("model"), QVariant::fromValue(&picker)}}, self->m_lifetime.child());
    if (!self)
        co_return;
    self->m_sharing = false;
    if (!answer || !self->m_model)
        co_return;
    // The contacts are read from the picker; the sheet's answer only tells that the choice was
    // confirmed.
    const QList<czk::Contact> contacts = picker.orderedSelection();
    co_await self->m_model->share(contacts, *related);
}

} // namespace quorvel

namespace quorvel {

void ListenDetailPage::editDetail()
{
    // The detail is required as well, because runEdit dereferences it to fill the sheet.
    if (m_editing || !m_model || !m_model->detail() || !m_view || !m_view->window())
        return;
    m_editing = true;
    auto task = runEdit(this);
    Q_UNUSED(task);
}

QCoro::Task<void> ListenDetailPage::runEdit(QPointer<ListenDetailPage> self)
{
    SheetHost *host = SheetHost::of(self->m_view->window());
    // The sheet's state stays in this frame while the sheet is open, and QML gets only a pointer
    // to it.
    ListenEditSheetState sheet(self->m_model->env(), *self->m_model->detail(), host);
    const std::optional<bool> saved =
        co_await host->ask<bool>(QUrl(QStringLiteral("qrc:/Quorvel/listen/ListenEditSheet.qml")),
                                 {{QStringLiteral("sheet"), QVariant::fromValue(&sheet)}}, self->m_lifetime.child());
    if (!self)
        co_return;
    self->m_editing = false;
    if (!saved || !self->m_model)
        co_return;
    // The load is started and not waited for, so entryChanged goes out before the new detail has
    // to be there.
    self->m_model->startLoad(false);
    emit self->entryChanged();
}

} // namespace quorvel
