/*
 * Drives the detail screen of one shared folder. It turns the state of its
 * FamilyShareDetailViewModel into lists and flags for display, and turns clicks, drags and menu
 * choices into calls on that model, whose signals it relays. Dialogs run as coroutines that take
 * the container by QPointer, find their window through the host item and are handed m_lifetime,
 * which the destructor cancels. Those that need the container after a wait check it again before
 * passing the result on. Sort and filter tables come from ShareAddPickerModel, so an index means
 * the same in both places.
 */
#include "Quorvel/features/familyshare/ShareDetailContainer.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/features/familyshare/ShareAddPickerModel.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"
#include "Quorvel/foundation/ui/ShareErrorAlert.h"
#include "Quorvel/foundation/ui/Alert.h"
#include "Quorvel/foundation/ui/CallHelpers.h"
#include "Quorvel/foundation/ui/Destinations.h"
#include "Quorvel/foundation/components/QuickFileChooser.h"
#include "Quorvel/foundation/ui/SheetHost.h"

#include "CoreZarnKit/api/ServiceHosts.h"
#include "CoreZarnKit/files/MarqueeSelection.h"
#include "Quorvel/foundation/components/ReportDialogModel.h"
#include "platform/async/CancelToken.h"
#include "Quorvel/foundation/components/filelist/FileListPreferences.h"
#include "platform/defaults/UserDefaults.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QStyleHints>
#include <QQuickWindow>

#include <cmath>

namespace quorvel {

namespace {

QString localized(const char *key)
{
    return czk::AppLanguageBundle::localized(QString::fromUtf8(key));
}

// The hover bars' buttons: [{action, icon, title}].
QVariantList actionButtons(const QStringList &actions)
{
    QVariantList buttons;
    for (const QString &action : actions)
        buttons << QVariantMap{{QStringLiteral("action"), action},
                               {QStringLiteral("icon"), ShareDetailItems::actionIcon(action)},
                               {QStringLiteral("title"), ShareDetailItems::actionTitle(action)}};
    return buttons;
}

} // namespace

ShareDetailContainer::ShareDetailContainer(FamilyShareServices services, czk::FamilyShareItem share, QObject *parent)
    : QObject(parent), m_services(services), m_model(new FamilyShareDetailViewModel(services, share, this)),
      m_shareId(share.shareId)
{
    connect(m_model, &FamilyShareDetailViewModel::filesChanged, this, &ShareDetailContainer::changed);
    connect(m_model, &FamilyShareDetailViewModel::membersChanged, this, &ShareDetailContainer::membersChanged);
    connect(m_model, &FamilyShareDetailViewModel::rightsChanged, this, &ShareDetailContainer::rightsChanged);
    connect(m_model, &FamilyShareDetailViewModel::errorMessageChanged, this, &ShareDetailContainer::followError);
    // The rights settle before the first page is asked for; the members come last. Nothing
    // further starts once the container is gone.
    QPointer<FamilyShareDetailViewModel> model(m_model);
    // The coroutine holds the model and not the container. The model is the container's child, so
    // the pointer turns null with it, and each step tests it before the next request starts.
    startQueuedTask(this, [model]() -> QCoro::Task<void> {
        if (!model)
            co_return;
        co_await model->loadPrivileges();
        if (!model)
            co_return;
        co_await model->loadFiles();
        if (!model)
            co_return;
        co_await model->loadHeaderMembers();
    });
}

ShareDetailContainer::~ShareDetailContainer()
{
    m_lifetime.cancel();
}

// An error may have been reported while there was no window to show it over. Its text stays in the
// model, so a new host is the moment to try the alert again.
void ShareDetailContainer::setHost(QQuickItem *host)
{
    if (!setIfChanged(m_host, host))
        return;
    emit hostChanged();
    followError();
}

QQuickWindow *ShareDetailContainer::window() const
{
    // Null without a host and also while the host is not yet part of a window, so callers test the
    // result before they open anything.
    return m_host ? m_host->window() : nullptr;
}

// ---- what the screen shows

QString ShareDetailContainer::title() const
{
    // Until a path is known, the share's own name stands in for the folder's.
    const auto &path = m_model->pathStack();
    return path.isEmpty() ? m_model->share().fileName : path.last().name;
}

QVariantList ShareDetailContainer::crumbs() const
{
    QVariantList list;
    const auto &path = m_model->pathStack();
    // The index is what goToCrumb() expects back. The first crumb has no parent and gets an empty
    // parentName.
    for (qsizetype i = 0; i < path.size(); ++i)
        list << QVariantMap{{QStringLiteral("index"), int(i)},
                            {QStringLiteral("name"), path[i].name},
                            {QStringLiteral("parentName"), i > 0 ? path[i - 1].name : QString()},
                            {QStringLiteral("isFirst"), i == 0},
                            {QStringLiteral("isLast"), i == path.size() - 1}};
    return list;
}

QVariantList ShareDetailContainer::avatarRow() const
{
    QVariantList row;
    for (const auto &member : m_model->headerMembers().mid(0, kShownAvatars))
        row << QVariantMap{{QStringLiteral("userId"), member.userId},
                           {QStringLiteral("name"), member.userName},
                           {QStringLiteral("face"), member.face.value_or(QUrl())}};
    return row;
}

int ShareDetailContainer::extraMembers() const
{
    // What avatarRow() leaves out: two members beyond kShownAvatars give 2, and a shorter list
    // gives 0 instead of a negative number.
    return std::max(0, int(m_model->headerMembers().size()) - kShownAvatars);
}

QString ShareDetailContainer::body() const
{
    // Loading shows just while there is nothing to display; a reload with entries present keeps
    // the list or grid up.
    if (m_model->files().isEmpty())
        return m_model->isLoading() ? QStringLiteral("loading") : QStringLiteral("empty");
    return m_model->gridMode() ? QStringLiteral("grid") : QStringLiteral("list");
}

ShareDetailItems::Rights ShareDetailContainer::rights(const czk::ShareDetailFile &file) const
{
    // Downloading and copying are granted for the share as a whole, deletion is asked per entry,
    // so two rows of one page may offer different actions.
    return {m_model->canDownload(), m_model->canCopy(), m_model->canDelete(file)};
}

QVariantList ShareDetailContainer::entries() const
{
    QVariantList list;
    // Covers the current page alone and is built anew at each call. The selection, the rights and
    // the uploader's avatar are looked up per entry, so the result is a snapshot that goes stale
    // once any of them changes.
    for (const auto &file : m_model->pageFiles()) {
        const auto notice = ShareDetailItems::reviewNotice(file);
        list << QVariantMap{
            {QStringLiteral("fid"), file.fid},
            {QStringLiteral("name"), file.name},
            {QStringLiteral("isFolder"), file.isFolder},
            {QStringLiteral("selected"), m_model->selected().contains(file.fid)},
            {QStringLiteral("sizeTime"), ShareDetailItems::sizeTimeLine(file)},
            {QStringLiteral("sizeText"), ShareDetailItems::sizeText(file)},
            {QStringLiteral("notice"), notice ? notice->text : QString()},
            {QStringLiteral("noticeDanger"), notice && notice->danger},
            {QStringLiteral("uploaderName"), file.uploaderName},
            {QStringLiteral("avatarName"), file.uploaderName.isEmpty() ? QStringLiteral("?") : file.uploaderName},
            {QStringLiteral("uploaderFace"), m_model->avatarURL(file.uploaderUid).value_or(QUrl())},
            {QStringLiteral("rowThumb"), ShareDetailItems::thumb(file, 32)},
            {QStringLiteral("cellThumb"), ShareDetailItems::thumb(file, 76)},
            {QStringLiteral("actions"), actionButtons(ShareDetailItems::offeredActions(file, rights(file)))},
            {QStringLiteral("menu"), ShareDetailItems::menuEntries(file, rights(file))}};
    }
    return list;
}

bool ShareDetailContainer::showListCheckboxes() const
{
    return FileListPreferences::kShowListCheckboxes.read(m_services.screen.defaults);
}

int ShareDetailContainer::gridColumns(double width)
{
    // n columns need n cells and n - 1 gaps, so adding one gap to the inner width lets a plain
    // division count them. With padding 16, gap 8 and a minimum cell of 100, a width of 340 gives
    // 308 inside, 316 / 108 = 2.9, hence 2 columns. At least one is returned, since the callers
    // divide by it.
    const double inner = width - 2 * kGridPadding;
    return std::max(1, int(std::floor((inner + kGridSpacing) / (kCellMinWidth + kGridSpacing))));
}

double ShareDetailContainer::gridCellWidth(double width)
{
    const int columns = gridColumns(width);
    const double inner = width - 2 * kGridPadding;
    // Shares the inner width among the columns after taking off the gaps: with the numbers above,
    // (308 - 8) / 2 = 150. The clamp then holds it between the two limits, so wide views may leave
    // space over and very narrow ones may overflow.
    return std::clamp((inner - kGridSpacing * (columns - 1)) / columns, kCellMinWidth, kCellMaxWidth);
}

double ShareDetailContainer::gridOriginX(double width)
{
    const int columns = gridColumns(width);
    const double used = columns * gridCellWidth(width) + kGridSpacing * (columns - 1);
    // Centres the columns when the maximum width leaves space over: two cells of 130 and a gap of
    // 8 use 268 of 340, so the grid starts at 36. When the cells are wider than the view the
    // difference is negative, and the padding takes its place.
    return std::max(kGridPadding, (width - used) / 2);
}

QRectF ShareDetailContainer::gridCellFrame(int index, double width)
{
    // Cells fill row by row: with 3 columns, index 5 lies in column 2 of row 1. Clicks and the
    // rubber band are tested against these frames, so they hit the right entry just as long as the
    // grid is drawn with the same numbers.
    const int columns = gridColumns(width);
    const double cell = gridCellWidth(width);
    return QRectF(gridOriginX(width) + (index % columns) * (cell + kGridSpacing),
                  kGridPadding + (index / columns) * (kCellHeight + kGridSpacing), cell, kCellHeight);
}

bool ShareDetailContainer::filterActive() const
{
    return m_model->typeFilter() != czk::FileTypeFilter::all;
}

int ShareDetailContainer::selectedCount() const
{
    return int(m_model->selected().size());
}

QString ShareDetailContainer::selectionText() const
{
    return czk::AppLanguageBundle::localizedFormat(QStringLiteral("已选 %lld 项"), qint64(m_model->selected().size()));
}

QString ShareDetailContainer::uploadHelp() const
{
    // An empty text means that uploading is allowed; otherwise the text gives the reason why it is
    // not.
    return m_model->canUpload() ? QString() : QStringLiteral("共享创建者未授予你上传权限");
}

bool ShareDetailContainer::offersDownload() const
{
    if (!m_model->canDownload())
        return false;
    const auto files = m_model->selectedPageFiles();
    // One downloadable file in the selection is enough. downloadSelected() applies the same test
    // per entry, so folders and flagged files in a mixed selection are passed over.
    return std::any_of(files.begin(), files.end(), [](const auto &file) { return !file.isFolder && !file.isViolation(); });
}

bool ShareDetailContainer::offersTransfer() const
{
    return m_model->canCopy();
}

bool ShareDetailContainer::offersDelete() const
{
    const auto files = m_model->selectedPageFiles();
    // all_of is true for an empty range, so the emptiness test is needed to keep the button away
    // when nothing is selected. One entry without the right withdraws the offer for the whole
    // selection.
    return !files.isEmpty()
           && std::all_of(files.begin(), files.end(), [this](const auto &file) { return m_model->canDelete(file); });
}

// ---- sort and filter

QVariantList ShareDetailContainer::sortOptions()
{
    return ShareAddPickerModel::sortOptions();
}

QVariantList ShareDetailContainer::filterOptions()
{
    return ShareAddPickerModel::filterOptions();
}

int ShareDetailContainer::sortIndex() const
{
    // The model stores a field and a direction, not an index, so each option is translated and
    // compared. Size descending, for example, matches sizeBig and gives 2. An order that is in
    // none of the options gives -1, meaning that no option is marked.
    for (int i = 0; i < int(sortOptions().size()); ++i) {
        const czk::FileSort sort = ShareAddPickerModel::fileSort(ShareAddPickerModel::SortKey(i));
        if (sort.field == m_model->sortField() && sort.ascending == m_model->sortAsc())
            return i;
    }
    return -1;
}

int ShareDetailContainer::filterIndex() const
{
    return ShareAddPickerModel::filterIndex(m_model->typeFilter());
}

void ShareDetailContainer::chooseSort(int index)
{
    if (index < 0 || index >= int(sortOptions().size()))
        return;
    // The cast is valid because the index was just checked against the table, whose order is that
    // of SortKey.
    const czk::FileSort sort = ShareAddPickerModel::fileSort(ShareAddPickerModel::SortKey(index));
    m_model->setSort(sort.field, sort.ascending);
}

void ShareDetailContainer::chooseFilter(int index)
{
    if (const auto filter = ShareAddPickerModel::filterAt(index))
        m_model->setTypeFilter(*filter);
}

// ---- the selection's batch actions

void ShareDetailContainer::downloadSelected()
{
    for (const auto &file : m_model->selectedPageFiles())
        if (!file.isFolder && !file.isViolation())
            m_model->download(file);
}

void ShareDetailContainer::transferSelected()
{
    QStringList ids;
    for (const auto &file : m_model->selectedPageFiles())
        if (!file.isViolation())
            ids << file.fid;
    // Flagged entries are left out and the rest is still transferred; the toast comes when no id
    // remains.
    if (ids.isEmpty()) {
        m_model->showToast(UiText::key(QStringLiteral("文件内含违规内容，无法转存")), true);
        return;
    }
    // Tested up front because the coroutine uses the window at once, to find the sheet host.
    if (window())
        runTransfer(this, ids);
}

void ShareDetailContainer::deleteSelected()
{
    const QStringList ids(m_model->selected().begin(), m_model->selected().end());
    if (!ids.isEmpty() && window())
        runDelete(this, ids);
}

void ShareDetailContainer::reportSelected()
{
    if (window())
        runReport(this, m_model->selectedPageFiles());
}

// ---- an entry's own actions

std::optional<czk::ShareDetailFile> ShareDetailContainer::pageFile(const QString &fid) const
{
    // Returns a copy, so an action can go on working with the entry after the model has replaced
    // its list.
    for (const auto &file : m_model->pageFiles())
        if (file.fid == fid)
            return file;
    return std::nullopt;
}

void ShareDetailContainer::act(const QString &action, const QString &fid)
{
    // The id may come from a menu or row that is older than the current page; when the entry is no
    // longer there, nothing happens. The actions that open a dialog also need a window, while
    // opening and downloading are passed on without that test.
    const std::optional<czk::ShareDetailFile> file = pageFile(fid);
    if (!file)
        return;
    if (action == QLatin1String("open"))
        open(*file);
    else if (action == QLatin1String("download"))
        m_model->download(*file);
    else if (action == QLatin1String("transfer") && window())
        runTransfer(this, {fid});
    else if (action == QLatin1String("delete") && window())
        runDelete(this, {fid});
    else if (action == QLatin1String("report") && window())
        runReport(this, {*file});
}

void ShareDetailContainer::open(const czk::ShareDetailFile &file)
{
    using ShareDetailItems::Route;
    const Route route = ShareDetailItems::route(file);
    const QString &shareId = m_model->share().shareId;
    switch (route) {
    case Route::enter:
        // The parent is given as a position in the path: the folder on screen is the last node, so
        // with two nodes the index is 1.
        m_model->openSubfolder(int(m_model->pathStack().size()) - 1, czk::ShareCrumb{file.fid, file.name});
        return;
    case Route::violation:
        m_model->showToast(UiText::key(QStringLiteral("文件内含违规内容，无法预览")), true);
        return;
    case Route::audio:
        // The neighbours are taken from files() and not from the current page, so playback is not
        // cut off at a page boundary.
        m_services.screen.destinations.openSharedAudio(ShareDetailItems::audioSiblings(m_model->files()), file, shareId);
        return;
    case Route::video:
        m_services.screen.destinations.openSharedVideo(file, shareId);
        return;
    case Route::image: {
        // The index is the entry's place among its siblings of this route, not its place in
        // files(), so list and index belong together and must be passed on as a pair.
        auto [items, index] = ShareDetailItems::siblings(m_model->files(), file, route);
        m_services.screen.destinations.openSharedImages(items, index, shareId, window());
        return;
    }
    case Route::preview: {
        auto [items, index] = ShareDetailItems::siblings(m_model->files(), file, route);
        m_services.screen.destinations.openSharedPreview(items, index, shareId, window());
        return;
    }
    case Route::office:
        // Without an address for the document nothing is opened.
        if (const auto url = ShareDetailItems::locateAddress(file, shareId, m_services.screen.hosts.mainSite))
            m_services.screen.destinations.openSharedDocument(czk::fileItem(file), file.name, *url, window());
        return;
    case Route::unsupported:
        m_model->previewUnsupported(file.name);
        return;
    }
}

// ---- the rubber band

std::optional<QString> ShareDetailContainer::entryAt(QPointF point, bool grid, double gridWidth) const
{
    const auto files = m_model->pageFiles();
    if (!grid) {
        // A list row spans the full width, so x plays no part. The comparison is done in double
        // before the conversion, because a value beyond the integer's range must not be cast;
        // written as a negated test it also turns away NaN, which a plain "row < 0" would let
        // through.
        const double row = std::trunc(point.y() / kRowHeight);
        if (!(row >= 0) || row >= double(files.size()))
            return std::nullopt;
        return files[qsizetype(row)].fid;
    }
    // Gaps and margins belong to no cell, so a point between two cells finds nothing and counts as
    // background.
    for (qsizetype i = 0; i < files.size(); ++i)
        if (gridCellFrame(int(i), gridWidth).contains(point))
            return files[i].fid;
    return std::nullopt;
}

void ShareDetailContainer::marqueeMoved(double startX, double startY, double x, double y, bool ctrl, bool grid,
                                        double gridWidth)
{
    // The first move of a drag settles how it behaves, and that holds until marqueeEnded(). A drag
    // that begins on a selected entry draws no band. Otherwise the base is the present selection
    // with Ctrl, or nothing without it; pressing or letting go of Ctrl later changes nothing.
    if (!m_marqueeBase && !m_marqueeDenied) {
        const auto start = entryAt({startX, startY}, grid, gridWidth);
        if (start && m_model->selected().contains(*start)) {
            m_marqueeDenied = true;
            return;
        }
        m_marqueeBase = ctrl ? m_model->selected() : QSet<QString>();
    }
    if (m_marqueeDenied)
        return;
    const QRectF band = czk::MarqueeSelection::rect({startX, startY}, {x, y});
    m_marqueeRect = band;
    emit marqueeChanged();
    const auto files = m_model->pageFiles();
    if (!grid) {
        QStringList ids;
        for (const auto &file : files)
            ids << file.fid;
        // The selection is worked out from the base and the present band at each move, not from
        // the result of the move before, so entries the band touched earlier and then left leave
        // no trace.
        m_model->setSelected(czk::MarqueeSelection::listResult(ids, *m_marqueeBase, kRowHeight, band).selection);
        return;
    }
    // The grid needs a frame per entry, as its cells do not follow from a row height alone. They
    // come from gridCellFrame(), the same source entryAt() uses, so click and band agree on where
    // a cell is.
    QHash<QString, QRectF> frames;
    QSet<QString> current;
    for (qsizetype i = 0; i < files.size(); ++i) {
        frames.insert(files[i].fid, gridCellFrame(int(i), gridWidth));
        current.insert(files[i].fid);
    }
    m_model->setSelected(czk::MarqueeSelection::gridResult(frames, current, *m_marqueeBase, band).selection);
}

void ShareDetailContainer::marqueeEnded()
{
    // Base and refusal are reset even if no band was drawn, otherwise the next drag would skip its
    // first-move decision and go on with the old one. The signal is sent just when there was a
    // band to remove.
    const bool drawn = m_marqueeRect.has_value();
    m_marqueeRect.reset();
    m_marqueeBase.reset();
    m_marqueeDenied = false;
    if (drawn)
        emit marqueeChanged();
}

void ShareDetailContainer::backgroundTapped(double x, double y, bool grid, double gridWidth)
{
    // A tap between two grid cells or below the last row clears the selection; one on an entry is
    // left to entryTapped().
    if (!entryAt({x, y}, grid, gridWidth))
        clearSelection();
}

void ShareDetailContainer::entryTapped(const QString &fid, double timestamp)
{
    // Qt gives this interval in milliseconds, so the timestamps have to be in milliseconds as
    // well.
    const double interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
    // A second tap on the same entry within the interval opens it. With an interval of 400, taps
    // at 1000 and 1300 open, taps at 1000 and 1500 toggle twice. A timestamp that runs backwards
    // never counts as a double tap.
    if (m_lastTap && m_lastTap->first == fid && timestamp >= m_lastTap->second
        && timestamp - m_lastTap->second <= interval) {
        // Forgotten before opening, so a third quick tap starts a new count instead of opening
        // once more.
        m_lastTap.reset();
        act(QStringLiteral("open"), fid);
        return;
    }
    // The first tap selects at once rather than waiting to see whether a second follows. The
    // second does not toggle again, so an entry opened by a double tap keeps the state the first
    // tap gave it.
    m_lastTap = std::pair(fid, timestamp);
    toggleSelection(fid);
}

double ShareDetailContainer::gridContentHeight(double width, int count)
{
    if (count <= 0)
        return 0;
    // Division rounded up: 7 entries in 3 columns give (7 + 2) / 3 = 3 rows. The height then has
    // one gap fewer than rows, plus the padding above and below.
    const int rows = (count + gridColumns(width) - 1) / gridColumns(width);
    return 2 * kGridPadding + rows * kCellHeight + (rows - 1) * kGridSpacing;
}

// ---- the crumbs' separators

ShareSubfolderMenu *ShareDetailContainer::subfolderMenu(int parentIndex)
{
    // A separator stands between a crumb and the one after it, so the last crumb has none. With
    // three nodes in the path, 0 and 1 are accepted and 2 gives null.
    if (parentIndex < 0 || parentIndex + 1 >= m_model->pathStack().size())
        return nullptr;
    auto *menu = new ShareSubfolderMenu(*m_model, parentIndex);
    // No parent is passed to the menu, so its lifetime is handed to the QML engine, which may
    // collect it once no script refers to it any more.
    QQmlEngine::setObjectOwnership(menu, QQmlEngine::JavaScriptOwnership);
    return menu;
}

// ---- the sheets

QCoro::Task<void> ShareDetailContainer::runReport(QPointer<ShareDetailContainer> self, QList<czk::ShareDetailFile> files)
{
    // Model and service are taken out of the container here, so the dialog's callbacks do not
    // reach through it. QCoro tasks start running at the call, which is why self can be used
    // before the first wait without a test.
    QPointer<FamilyShareDetailViewModel> model(self->m_model);
    const std::shared_ptr<czk::FamilyShareService> service = model->service();
    ReportDialogModel dialog(
        files,
        [model, service](QByteArray bytes, QString name, int width,
                         int height) -> QCoro::Task<std::optional<QString>> {
            try {
                co_return co_await service->uploadReportImage(bytes, name, width, height);
            } catch (...) {
                const std::exception_ptr failure = std::current_exception();
                // A cancelled upload stays silent; other failures show a toast naming the image.
                // Either way the dialog receives no value for that picture.
                if (model && !platform::isCancellation(failure))
                    model->showToast(UiText::format(QStringLiteral("图片「%@」上传失败"), name),
                                     true);
            }
            co_return std::nullopt;
        },
        [model](QList<czk::ShareDetailFile> files, QString type, QString reason, QStringList images) {
            if (files.isEmpty() || !model)
                return;
            auto task = model->report(std::move(files), std::move(type), std::move(reason), std::move(images));
            // The report is not awaited, so the dialog does not wait for its outcome; a QCoro task
            // goes on running after its handle is dropped.
            Q_UNUSED(task);
        });
    dialog.makeChooser = self->makeImageChooser;
    // The dialog object lives in this frame and has to stay until the sheet has closed, as the
    // sheet works on a pointer to it. The container is not used after the wait, so it needs no
    // further test.
    const auto answer = co_await SheetHost::of(self->window())->present(
        QUrl(QStringLiteral("qrc:/Quorvel/foundation/components/ReportDialog.qml")),
        {{QStringLiteral("model"), QVariant::fromValue(&dialog)}}, self->m_lifetime);
    Q_UNUSED(answer);
}

QCoro::Task<void> ShareDetailContainer::runTransfer(QPointer<ShareDetailContainer> self, QStringList ids)
{
    const std::optional<QVariant> answer =
        co_await self->m_services.screen.destinations.pickDriveFolder(
            *SheetHost::of(self->window()), self->m_lifetime, {}, Destinations::PickerRecents::movesAndCopies);
    if (!self || !answer)
        co_return;
    // The answer is a map; one without a usable "id" leaves the folder empty and starts no
    // transfer.
    const QString folder = answer->toMap().value(QStringLiteral("id")).toString();
    if (!folder.isEmpty())
        self->m_model->transferToMyDrive(ids, folder);
}

QCoro::Task<void> ShareDetailContainer::runDelete(QPointer<ShareDetailContainer> self, QStringList ids)
{
    const Alert alert{UiText::key("删除确认"), UiText::key("删除后文件将从共享文件夹中移除"),
                      {{UiText::key("取消")}, {UiText::key("删除"), true, true}}};
    const std::optional<int> pressed = co_await presentAlert(*SheetHost::of(self->window()), alert, self->m_lifetime);
    // The number is the button's position in the alert: 0 is 取消, 1 is 删除. An alert closed without
    // a choice has no value and compares unequal to 1, so it deletes nothing. Changing the order
    // of the buttons means changing this number.
    if (!self || pressed != 1)
        co_return;
    self->m_model->deleteFiles(ids);
}

// ---- navigation and choices

void ShareDetailContainer::back()
{
    // With fewer than two nodes the screen is at the top of the share, where going back means
    // leaving the screen, if a handler for that is set.
    if (m_model->pathStack().size() < 2) {
        if (onClose)
            onClose();
        return;
    }
    m_model->goUp();
}

void ShareDetailContainer::goToCrumb(int index)
{
    // The last crumb is the folder already shown, so it is left out: with three nodes, 0 and 1
    // lead somewhere and 2 does nothing.
    if (index >= 0 && index < m_model->pathStack().size() - 1)
        m_model->goToCrumb(index);
}

void ShareDetailContainer::enter(const QString &fid)
{
    for (const auto &file : m_model->pageFiles()) {
        if (file.fid == fid && file.isFolder) {
            m_model->openSubfolder(int(m_model->pathStack().size()) - 1, czk::ShareCrumb{file.fid, file.name});
            return;
        }
    }
}

void ShareDetailContainer::toggleSelection(const QString &fid)
{
    m_model->toggleSelection(fid);
}

void ShareDetailContainer::clearSelection()
{
    m_model->setSelected({});
}

void ShareDetailContainer::manage()
{
    if (onManage)
        onManage();
}

void ShareDetailContainer::refresh()
{
    // Follows the order used at construction, rights before files, but leaves the header members
    // as they are.
    QPointer<FamilyShareDetailViewModel> model(m_model);
    startQueuedTask(this, [model]() -> QCoro::Task<void> {
        if (!model)
            co_return;
        co_await model->loadPrivileges();
        if (model)
            co_await model->loadFiles();
    });
}

void ShareDetailContainer::choosePage(int page)
{
    // Pages count from 1 up to and including totalPages(); other numbers are ignored.
    if (page >= 1 && page <= m_model->totalPages())
        m_model->setCurrentPage(page);
}

void ShareDetailContainer::choosePageSize(int size)
{
    m_model->setPageSize(size);
    // Another size changes which entries a page number stands for, so the view goes back to the
    // start.
    m_model->setCurrentPage(1);
}

// ---- the upload menu

void ShareDetailContainer::chooseUpload(const QString &entry)
{
    // The right is tested again here, whatever the menu showed when it was opened, and each of the
    // three entries below needs the window.
    if (!m_model->canUpload() || !window())
        return;
    if (entry == QLatin1String("uploadFiles"))
        runUploadFiles(this);
    else if (entry == QLatin1String("newFolder"))
        runNewFolder(this);
    else if (entry == QLatin1String("addFiles"))
        runAddFiles(this);
}

QCoro::Task<void> ShareDetailContainer::runUploadFiles(QPointer<ShareDetailContainer> self)
{
    // A chooser set from outside takes precedence over the standard one. It is owned by this
    // frame, so it lives on while the user is choosing.
    std::unique_ptr<FileChooser> chooser =
        self->makeUploadChooser ? self->makeUploadChooser(self->window()) : std::make_unique<QuickFileChooser>(self->window());
    FileChooserRequest request;
    request.mode = FileChooserRequest::Mode::openFiles;
    request.title = localized("上传文件");
    const std::optional<QList<QUrl>> urls = co_await chooser->choose(request, self->m_lifetime);
    if (!self || !urls || urls->isEmpty())
        co_return;
    self->m_model->upload(*urls);
}

QCoro::Task<void> ShareDetailContainer::runNewFolder(QPointer<ShareDetailContainer> self)
{
    const std::optional<QString> name = co_await SheetHost::of(self->window())->ask<QString>(
        QUrl(QStringLiteral("qrc:/Quorvel/features/familyshare/NewFolderDialog.qml")),
        {{QStringLiteral("title"), QStringLiteral("新建文件夹")}, {QStringLiteral("hint"), QStringLiteral("文件夹将创建在当前目录下")}},
        self->m_lifetime);
    if (!self || !name)
        co_return;
    self->m_model->createFolder(*name);
}

QCoro::Task<void> ShareDetailContainer::runAddFiles(QPointer<ShareDetailContainer> self)
{
    // The two false values ask for files as well as folders and for more than one tick. The picker
    // works with a model of its own, so its sort, filter and search leave this screen untouched.
    const std::optional<QStringList> ids =
        co_await ShareAddPickerModel::ask(self->window(), self->m_services.screen, false, false, QStringLiteral("选择要添加的文件"),
                                          QStringLiteral("添加到共享"), self->m_lifetime);
    if (!self || !ids || ids->isEmpty())
        co_return;
    self->m_model->addExistingFiles(*ids);
}

// ---- the error alert

void ShareDetailContainer::followError()
{
    // Reached from the model's signal and from setHost(). Without a window the message simply
    // stays in the model, and the flag keeps a second alert from opening over the first.
    if (!m_model->errorMessage() || m_alertShown || !window())
        return;
    m_alertShown = true;
    runErrorAlert(this, *m_model->errorMessage());
}

QCoro::Task<void> ShareDetailContainer::runErrorAlert(QPointer<ShareDetailContainer> self, QString message)
{
    // The message was passed by value, so the alert keeps its text even if the model's error
    // changes meanwhile.
    co_await presentShareError(self->window(), message, self->m_lifetime);
    if (!self)
        co_return;
    // Lowered so that followError() can show the next error; left up, it would hold back each
    // later alert of this screen.
    self->m_alertShown = false;
    // However the alert closed, the text is cleared.
    self->m_model->setErrorMessageText(QString());
}

} // namespace quorvel
