/*
 * Backs a media entry's detail page: it reads the model for the view, keeps the page's own
 * choices, and runs the alerts, confirmations and sheets as coroutines. The model's changed signal
 * leads to modelDidChange, which settles the stored page and tab, has the view read again through
 * pageChanged, and then looks for a pending alert. User flows start in a plain method that checks
 * for a window and, for sheets, sets a busy flag; a static coroutine then does the waiting. Those
 * coroutines hold the page through a QPointer and test it after each wait, since the page can be
 * destroyed while a sheet is open.
 */
#include "Quorvel/features/medialibrary/MediaDetailPage.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/foundation/components/DisplayFormatters.h"
#include "Quorvel/foundation/ui/Alert.h"
#include "Quorvel/foundation/ui/Destinations.h"
#include "Quorvel/foundation/ui/ScreenServices.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"
#include "Quorvel/foundation/ui/SheetHost.h"
#include "Quorvel/foundation/ui/UiLanguage.h"
#include "platform/defaults/UserDefaults.h"

#include <QVariantMap>

#include <algorithm>

namespace quorvel {

using czk::AppLanguageBundle;

MediaDetailPage::MediaDetailPage(MediaDetailLibrary library, QObject *parent)
    : QObject(parent), m_library(std::move(library))
{
    // The page's labels, sort names and counts are made in the language in use.
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, &MediaDetailPage::pageChanged);
}

MediaDetailPage::~MediaDetailPage()
{
    // The alerts and sheets opened here hold child tokens of m_lifetime, so this cancel reaches
    // the ones still open when the page goes.
    m_lifetime.cancel();
}

// The precondition of the alert and sheet flows: they dereference m_model and m_view->window()
// without checks of their own. QCoro tasks run at once up to their first suspension, so a check
// made just before starting one still holds when it reads the window.
bool MediaDetailPage::hasWindow() const
{
    return m_model && m_view && m_view->window();
}

void MediaDetailPage::setView(QQuickItem *view)
{
    if (!setIfChanged(m_view, view))
        return;
    // The view property shares modelChanged as its notify signal. An alert that had to wait for a
    // window gets its chance right after.
    emit modelChanged();
    showPendingAlerts();
}

void MediaDetailPage::setModel(MediaDetailModel *model)
{
    if (model == m_model)
        return;
    // Without this the old model would go on driving modelDidChange and the toast for a page that
    // now shows another one.
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    if (m_model) {
        // Taking the new model's order as the last one seen keeps its first changed signal from
        // looking like a re-sort, which would throw away the page chosen.
        m_lastSort = m_model->sort();
        m_lastAsc = m_model->asc();
        connect(m_model, &MediaDetailModel::changed, this, &MediaDetailPage::modelDidChange);
        connect(m_model, &MediaDetailModel::toastChanged, this, &MediaDetailPage::toastChanged);
        // setFileViewMode emits nothing itself; the view hears of a new mode through this signal,
        // as it does of a write made elsewhere under the same key. The defaults report other keys
        // too, hence the comparison.
        connect(&m_model->services().defaults, &platform::UserDefaults::valueChanged, this, [this](const QString &key) {
            if (key == m_library.fileViewModeKey)
                emit fileViewModeChanged();
        });
    }
    // The properties are spread over several notify signals, and a change of model can alter what
    // stands behind these four, so each is sent. The grid's signal is left out because the grid
    // depends on the measured width alone.
    emit modelChanged();
    emit fileViewModeChanged();
    emit pageChanged();
    emit toastChanged();
}

// Called from the model's own signal, so m_model is set here and needs no check.
void MediaDetailPage::modelDidChange()
{
    // Another order starts again at the first page; the last child gone returns to the files.
    if (m_model->sort() != m_lastSort || m_model->asc() != m_lastAsc) {
        m_lastSort = m_model->sort();
        m_lastAsc = m_model->asc();
        m_filePage = 0;
    }
    if (m_model->childCount() == 0)
        m_detailTab = QStringLiteral("files");
    // Sent after the page and tab are settled, so bindings that read again see the corrected
    // values.
    emit pageChanged();
    showPendingAlerts();
}

// ---- the model as shown

QString MediaDetailPage::title() const { return m_model ? m_model->title() : QString(); }
QUrl MediaDetailPage::coverUrl() const { return m_model ? m_model->coverUrl() : QUrl(); }
bool MediaDetailPage::hasDetail() const { return m_model && m_model->hasDetail(); }
bool MediaDetailPage::isLoading() const { return m_model && m_model->isLoading(); }
bool MediaDetailPage::hasError() const { return m_model && m_model->hasError(); }
QString MediaDetailPage::errorMessage() const { return m_model ? m_model->errorText() : QString(); }
// Covers count as shown while there is no model, unlike the neighbouring flags, which are false
// then.
bool MediaDetailPage::showCover() const { return !m_model || m_model->showCover(); }
bool MediaDetailPage::isCollection() const { return m_model && m_model->isCollection(); }
int MediaDetailPage::fileCount() const { return m_model ? int(m_model->files().size()) : 0; }
int MediaDetailPage::childCount() const { return m_model ? m_model->childCount() : 0; }
QString MediaDetailPage::description() const { return m_model ? m_model->description() : QString(); }
QStringList MediaDetailPage::typeNames() const { return m_model ? m_model->typeNames() : QStringList(); }
QVariantList MediaDetailPage::childRows() const { return m_model ? m_model->childRows() : QVariantList(); }
QStringList MediaDetailPage::extraTexts() const { return m_model ? m_model->extraTexts() : QStringList(); }
QString MediaDetailPage::toast() const { return m_model ? m_model->toastText() : QString(); }
bool MediaDetailPage::toastIsError() const { return m_model && m_model->toastIsError(); }


// ---- files

QString MediaDetailPage::fileViewMode() const
{
    if (!m_model)
        return QStringLiteral("list");
    // Read from the defaults each time and not cached, so the stored value stays the single source
    // of the mode.
    const QString stored = m_model->services().defaults.string(m_library.fileViewModeKey).value_or(QString());
    if (stored == QLatin1String("grid") || stored == QLatin1String("number"))
        return stored;
    return QStringLiteral("list");
}

// Without a model there are no defaults to write to, and the choice is dropped.
void MediaDetailPage::setFileViewMode(const QString &mode)
{
    if (m_model)
        m_model->services().defaults.set(m_library.fileViewModeKey, mode);
}

// The number is stored as given, with no range check; shownPage brings it into range when it is
// read.
void MediaDetailPage::setFilePage(int page)
{
    if (setIfChanged(m_filePage, page))
        emit pageChanged();
}

// Clamping on reading, not on storing, keeps the page valid when the file count drops. With page 4
// stored and only two pages left, page 1 (the last, counted from zero) is shown, and page 4
// returns if the files do.
int MediaDetailPage::shownPage() const
{
    return MediaFilePaging::shownPage(m_filePage, fileCount());
}

QStringList MediaDetailPage::pageChips() const
{
    return MediaFilePaging::chipLabels(fileCount());
}

QVariantList MediaDetailPage::pageRows() const
{
    QVariantList rows;
    if (!m_model)
        return rows;
    const QList<czk::ListenFile> &files = m_model->files();
    // shownPage is already clamped, so start never passes the end of the list. An empty list gives
    // page 0 with start and end both 0, and the loop does not run.
    const qsizetype start = qsizetype(shownPage()) * MediaFilePaging::kPageSize;
    const qsizetype end = std::min<qsizetype>(files.size(), start + MediaFilePaging::kPageSize);
    // Positions are padded to the digits of the whole count, so they line up across pages: with
    // 120 files the first is "001". The pill pads to two digits only, giving "01", and the
    // hundredth file still reads "100".
    const int width = decimalDigits(files.size());
    for (qsizetype index = start; index < end; ++index) {
        const czk::ListenFile &file = files[index];
        // The index counts in the whole file list, not in the page, since play, download, moveFile
        // and confirmRemoveFile expect it so. The move flags follow the whole list too: the first
        // row of the second page can still move up. Only isLast is about the page.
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

void MediaDetailPage::setGridWidth(double width)
{
    // qFuzzyCompare is relative and of no use near zero, where m_gridWidth starts; adding 1 to
    // both sides avoids that. Skipping equal widths also spares the view a new layout for rounding
    // noise.
    if (qFuzzyCompare(width + 1, m_gridWidth + 1))
        return;
    m_gridWidth = width;
    emit gridChanged();
}

QVariantList MediaDetailPage::sortOptions() const
{
    QVariantList options;
    // With no model, or an order the menu lacks, this is -1 and no option is checked.
    const int selected = m_model ? selectedSortOption(m_model->sort(), m_model->asc()) : -1;
    for (int n = 0; n < 7; ++n) {
        options << QVariantMap{{QStringLiteral("name"), AppLanguageBundle::localized(QString::fromUtf8(kMediaSortOptions[n].name))},
                               {QStringLiteral("checked"), n == selected}};
    }
    return options;
}

QString MediaDetailPage::sortLabel() const
{
    // Without a model the label is that of the custom order.
    return m_model ? sortMenuLabel(m_model->sort(), m_model->asc()) : sortMenuLabel(czk::ListenFileSort::custom, false);
}

void MediaDetailPage::chooseSort(int option)
{
    // The option is a position in kMediaSortOptions, the same order sortOptions lists. Nothing is
    // emitted here; the page follows when the model reports its change.
    if (m_model && option >= 0 && option < 7)
        m_model->setSort(kMediaSortOptions[option].field, kMediaSortOptions[option].asc);
}

// Checks the children on each read, so "related" is never reported for an entry without any,
// whatever tab is stored.
QString MediaDetailPage::detailTab() const
{
    return m_model && m_model->childCount() > 0 ? m_detailTab : QStringLiteral("files");
}

void MediaDetailPage::setDetailTab(const QString &tab)
{
    if (setIfChanged(m_detailTab, tab))
        emit pageChanged();
}

QVariantList MediaDetailPage::metaRows() const
{
    QVariantList rows;
    if (!m_model)
        return rows;
    // No check for a loaded detail, unlike ratings and people: size and file count come from the
    // files and can be shown without it.
    for (const auto &[label, value] : mediaMetaPairs(m_model->detail(), m_model->files()))
        rows << QVariantMap{{QStringLiteral("label"), label}, {QStringLiteral("value"), value}};
    return rows;
}

QVariantList MediaDetailPage::ratingColumns() const
{
    QVariantList columns;
    if (!m_model || !m_model->detail())
        return columns;
    for (const czk::ListenRating &rating : m_model->detail()->ratings) {
        columns << QVariantMap{{QStringLiteral("label"), ratingPlatformLabel(rating)},
                               {QStringLiteral("score"), ratingScoreText(rating.rating)}};
    }
    return columns;
}

QVariantList MediaDetailPage::people() const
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

// ---- the model's actions

void MediaDetailPage::reload(bool showsLoading)
{
    if (m_model)
        m_model->startLoad(showsLoading);
}

void MediaDetailPage::play(int index)
{
    if (m_model)
        m_model->playAt(index);
}

void MediaDetailPage::playAll()
{
    if (m_model)
        m_model->playAll();
}

void MediaDetailPage::download(int index)
{
    if (m_model)
        m_model->downloadAt(index);
}

void MediaDetailPage::moveFile(int index, int by)
{
    if (m_model)
        m_model->moveFileAt(index, by);
}

void MediaDetailPage::removeChild(int index)
{
    if (m_model)
        m_model->unrelateDetailAt(index);
}

void MediaDetailPage::generateCovers()
{
    if (m_model)
        m_model->startGenerateCovers();
}

void MediaDetailPage::toggleShowCover()
{
    if (m_model)
        m_model->startToggleCoverDisplay();
}

void MediaDetailPage::toggleCollection()
{
    if (!m_model)
        return;
    // The lambda captures nothing on purpose: its closure is gone once this method returns, while
    // the coroutine may still be suspended. Parameters are copied into the coroutine's own frame
    // and stay valid.
    auto run = [](QPointer<MediaDetailPage> self, QPointer<MediaDetailModel> model) -> QCoro::Task<void> {
        co_await model->toggleCollected();
        if (self && self->m_library.collectionToggleChangesEntry)
            emit self->entryChanged();
    };
    // Dropping a QCoro task does not stop its coroutine, which runs on by itself. The other flows
    // here are started in the same way.
    auto task = run(this, m_model);
    Q_UNUSED(task);
}

// ---- alerts

void MediaDetailPage::showPendingAlerts()
{
    // One alert at a time. Calls that arrive while one is open return here, and runAlert looks
    // again after the dismissal, so a message that came meanwhile is not lost.
    if (m_alertShown || !hasWindow())
        return;
    if (m_model->actionError() || m_model->infoMessage()) {
        m_alertShown = true;
        // When both are set the error goes first; the note stays in the model and follows once the
        // error is cleared.
        auto task = runAlert(this, m_model->actionError().has_value());
        Q_UNUSED(task);
    }
}

QCoro::Task<void> MediaDetailPage::runAlert(QPointer<MediaDetailPage> self, bool failure)
{
    // The text is composed from the model by a callback that may run after the model is gone, so
    // it holds a guarded pointer and gives an empty text then.
    QPointer<MediaDetailModel> model = self->m_model;
    const Alert alert{UiText::key(failure ? QStringLiteral("操作失败") : QStringLiteral("提示")),
                      UiText::composed([model, failure] {
                          return !model ? QString() : failure ? model->actionErrorText() : model->infoText();
                      }),
                      {{UiText::key(QStringLiteral("好")), true}}};
    co_await presentAlert(*SheetHost::of(self->m_view->window()), alert, self->m_lifetime.child());
    if (!self)
        co_return;
    // Reset before the message is cleared, so that the look for a next alert, here or through a
    // change signal from the model, is not turned away.
    self->m_alertShown = false;
    if (self->m_model) {
        if (failure)
            self->m_model->clearActionError();
        else
            self->m_model->clearInfoMessage();
    }
    // The message just shown has been cleared, so this call finds only what is still waiting.
    self->showPendingAlerts();
}

// ---- confirmations

void MediaDetailPage::confirmDeleteEntry()
{
    if (!hasWindow())
        return;
    auto task = runDelete(this);
    Q_UNUSED(task);
}

QCoro::Task<void> MediaDetailPage::runDelete(QPointer<MediaDetailPage> self)
{
    const Alert alert{UiText::format(QStringLiteral("删除「%@」？"), self->m_model->title()),
                      UiText::key(self->m_library.deleteMessage),
                      {{UiText::key(QStringLiteral("取消")), false}, {UiText::key(QStringLiteral("删除")), true, true}}};
    const std::optional<int> answer =
        co_await presentAlert(*SheetHost::of(self->m_view->window()), alert, self->m_lifetime.child());
    // The answer is the button's position: 0 cancels, 1 deletes. An alert closed without an answer
    // gives nullopt, which also differs from 1, so only the explicit button goes on.
    if (!self || !self->m_model || answer != 1)
        co_return;
    const bool deleted = co_await self->m_model->deleteEntry();
    // On failure the page stays open and entryChanged is not sent.
    if (!self || !deleted)
        co_return;
    emit self->entryChanged();
    emit self->back();
}

// The index comes from the view and may be out of date, so it is checked against the present list.
void MediaDetailPage::confirmRemoveFile(int index)
{
    if (!hasWindow() || index < 0 || index >= m_model->files().size())
        return;
    auto task = runRemoveFile(this, m_model->files()[index]);
    Q_UNUSED(task);
}

// Takes the file by value: the list may be reordered or reloaded while the question is open, and
// an index kept until the answer could then point to another file.
QCoro::Task<void> MediaDetailPage::runRemoveFile(QPointer<MediaDetailPage> self, czk::ListenFile file)
{
    const Alert alert{UiText::format(QStringLiteral("移除「%@」？"), file.fileName),
                      UiText::key(self->m_library.removeMessage),
                      {{UiText::key(QStringLiteral("取消")), false}, {UiText::key(QStringLiteral("移除")), true}}};
    const std::optional<int> answer =
        co_await presentAlert(*SheetHost::of(self->m_view->window()), alert, self->m_lifetime.child());
    if (!self || !self->m_model || answer != 1)
        co_return;
    co_await self->m_model->unrelateFile(file);
}

// ---- sheets

void MediaDetailPage::addFiles()
{
    // The flag keeps a second tap from opening another picker over the first.
    if (m_picking || !hasWindow())
        return;
    m_picking = true;
    auto task = runAddFiles(this);
    Q_UNUSED(task);
}

QCoro::Task<void> MediaDetailPage::runAddFiles(QPointer<MediaDetailPage> self)
{
    SheetHost *host = SheetHost::of(self->m_view->window());
    // Not the page's child: the sheet may outlive the page by a turn of the event loop.
    auto *picker = new ListenFilePickerViewModel(self->m_model->services(), self->m_library.pickerMode);
    const std::optional<QList<czk::FileItem>> picked = co_await host->ask<QList<czk::FileItem>>(
        self->m_library.pickerView,
        {{QStringLiteral("model"), QVariant::fromValue(picker)},
         {QStringLiteral("title"), self->m_library.pickerTitle}},
        self->m_lifetime.child());
    // Comes before the check of self, because nobody else owns the picker and it would leak when
    // the page is gone.
    picker->deleteLater();
    if (!self)
        co_return;
    // Cleared before the files are related, so the picker can be opened again while that request
    // runs.
    self->m_picking = false;
    // A dismissed sheet gives nullopt and ends here; an empty selection is a value and goes on to
    // relateFiles.
    if (!picked || !self->m_model)
        co_return;
    QStringList ids;
    for (const czk::FileItem &file : *picked)
        ids << file.id;
    co_await self->m_model->relateFiles(ids);
}

void MediaDetailPage::relateDetails()
{
    if (m_relating || !hasWindow())
        return;
    m_relating = true;
    auto task = runRelateDetails(this);
    Q_UNUSED(task);
}

QCoro::Task<void> MediaDetailPage::runRelateDetails(QPointer<MediaDetailPage> self)
{
    SheetHost *host = SheetHost::of(self->m_view->window());
    // The entry must not be offered as its own child. Until the detail is loaded, the id the model
    // was opened with stands in.
    const qint64 excluded = self->m_model->detail() ? self->m_model->detail()->id : self->m_model->multimediaId();
    // A new picker each time: an empty field, nothing ticked.
    QObject *picker = self->makeRelatePicker(self->m_model->services(), excluded);
    const std::optional<QVariantList> chosen = co_await host->ask<QVariantList>(
        self->m_library.relatePickerView, {{QStringLiteral("model"), QVariant::fromValue(picker)}},
        self->m_lifetime.child());
    // The page disposes of the picker its subclass made, and does so even when the page itself is
    // gone.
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

void MediaDetailPage::share()
{
    if (m_sharing || !hasWindow())
        return;
    m_sharing = true;
    auto task = runShare(this);
    Q_UNUSED(task);
}

QCoro::Task<void> MediaDetailPage::runShare(QPointer<MediaDetailPage> self)
{
    SheetHost *host = SheetHost::of(self->m_view->window());
    // A new sheet each time: the choice starts unticked.
    const std::optional<bool> related =
        co_await host->ask<bool>(self->m_library.shareSheetView, self->m_library.shareSheetProperties,
                                 self->m_lifetime.child());
    if (!self)
        co_return;
    // nullopt means the sheet was dismissed; false means it was confirmed with the choice
    // unticked, and sharing goes on. Hence the test of the optional and not of its value.
    if (!related || !self->m_model) {
        self->m_sharing = false;
        co_return;
    }
    const std::optional<QList<czk::Contact>> contacts = co_await self->m_model->services().destinations.pickContacts(
        *host, QStringLiteral("选择分享的老乡"), QStringLiteral("分享"), self->m_lifetime.child(),
        SheetHost::Presentation::automatic, {});
    if (!self)
        co_return;
    // The flag has stayed set across both sheets, so a second share cannot start between the
    // confirmation and the friend picker.
    self->m_sharing = false;
    if (!contacts || !self->m_model)
        co_return;
    co_await self->m_model->share(*contacts, *related);
}

void MediaDetailPage::editDetail()
{
    // The edit sheet works on the loaded entry, so nothing opens until there is a detail.
    if (m_editing || !hasWindow() || !m_model->detail())
        return;
    m_editing = true;
    auto task = runEdit(this);
    Q_UNUSED(task);
}

QCoro::Task<void> MediaDetailPage::runEdit(QPointer<MediaDetailPage> self)
{
    SheetHost *host = SheetHost::of(self->m_view->window());
    const bool saved = co_await self->editEntry(*host, self->m_lifetime.child());
    if (!self)
        co_return;
    self->m_editing = false;
    if (!saved || !self->m_model)
        co_return;
    // Reloads without the loading state, so the entry stays on screen. The load is only started
    // here, and entryChanged goes out without waiting for it.
    self->m_model->startLoad(false);
    emit self->entryChanged();
}

} // namespace quorvel
