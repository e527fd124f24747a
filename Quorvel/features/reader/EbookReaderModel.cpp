/*
 * Opens one book, owns the source that serves its pages, and passes moves, settings and page sizes
 * on to its helpers. openBook() starts load(), which installs a PDF, picture or text source;
 * accessors meant for one kind give null or an empty value for the others. A change of settings or
 * page size keeps one order: note the place, drop the layouts, lay out, restore the place, refresh
 * the marks. positionDidChange() spreads a move to saving, prewarming, marks and auto turning.
 * Coroutines hold the model weakly and test pointer and token after each wait.
 */
#include "Quorvel/features/reader/EbookReaderModel.h"

#include "CoreZarnKit/ebook/BookReaderService.h"
#include "CoreZarnKit/ebook/EbookImageBook.h"
#include "CoreZarnKit/ebook/EbookService.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/foundation/components/DisplayFormatters.h"
#include "Quorvel/features/reader/EbookAnnotationStore.h"
#include "Quorvel/features/reader/EbookAutoTurnController.h"
#include "Quorvel/features/reader/EbookPictureDecoding.h"
#include "Quorvel/features/reader/EbookSelectionController.h"
#include "Quorvel/features/reader/EbookSpeechController.h"
#include "Quorvel/features/reader/LegacySpeechSynthesizer.h"
#include "Quorvel/features/reader/ThemedPdfPages.h"
#include "Quorvel/features/reader/model/EbookReaderSearch.h"
#include "Quorvel/features/reader/model/EbookReaderSettings.h"
#include "Quorvel/features/reader/source/EbookBookFailureText.h"
#include "Quorvel/features/reader/source/EbookImageSource.h"
#include "Quorvel/features/reader/source/EbookPdfSource.h"
#include "Quorvel/features/reader/source/EbookTextSource.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"
#include "Quorvel/foundation/ui/UiLanguage.h"
#include "platform/defaults/UserDefaults.h"

#include <QCoreApplication>
#include <QPdfDocument>

#include <cmath>

namespace quorvel {

namespace {

// The page the estimates assume before the reader view reported one.
constexpr QSizeF kEstimatePage{600, 700};
// A reported page with a side of this size or less, after rounding down, leaves the current layout
// untouched.
constexpr double kMinimumPageSide = 40;

// An empty slot is allowed, so callers need not know whether the task was ever started.
void cancel(std::optional<platform::CancelToken> &task)
{
    if (task)
        task->cancel();
    task.reset();
}

} // namespace

// --- state and opening

EbookReaderModel::EbookReaderModel(Services services, czk::FileItem item, std::optional<QString> shareId, QObject *parent)
    : EbookProgressSource(parent), m_services(std::move(services)), m_item(std::move(item)), m_shareId(std::move(shareId))
{
    // Without a client there is no service; the progress reporter tests readerService() for null
    // before it fetches or saves.
    if (m_services.client)
        m_readerService = std::make_unique<czk::BookReaderService>(*m_services.client);
    // The settings come before the other helpers, and must exist before the page mode is read from
    // them below.
    m_settings = std::make_unique<EbookReaderSettings>(*this, m_services.defaults);
    m_search = std::make_unique<EbookReaderSearch>(*this);
    m_position = std::make_unique<EbookReaderPosition>(*this);
    m_places = std::make_unique<EbookReaderPlaces>(*this);
    m_panels = std::make_unique<EbookReaderPanels>(*this);
    m_toast = std::make_unique<EbookReaderToast>(*this, m_services.clock, m_lifetime);
    m_shownPageMode = settings().pageMode;
    m_pageImageBound = largestScreenPixels();
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, [this] {
        // A toast that is not shown has no text to read again in the new language.
        if (m_toast->isShown())
            emit toastChanged();
    });
}

EbookReaderModel::~EbookReaderModel()
{
    m_lifetime.cancel();
    cancel(m_loadTask);
    cancel(m_prewarmTask);
    // The turner's cycle and the reporter's tasks hold them weakly; they go first.
    m_autoTurn.reset();
    m_progressReporter.reset();
}

void EbookReaderModel::setLoading(bool loading)
{
    if (setIfChanged(m_isLoading, loading))
        emit isLoadingChanged();
}

void EbookReaderModel::setErrorMessage(std::optional<QString> message)
{
    if (m_errorMessage == message)
        return;
    m_errorMessage = std::move(message);
    emit errorMessageChanged();
}

void EbookReaderModel::setLoadProgress(std::optional<std::pair<qint64, qint64>> progress)
{
    if (setIfChanged(m_loadProgress, progress))
        emit loadProgressChanged();
}

// Decides whether a picture is so tall and narrow that fitting it to the page would make it
// unreadably thin, and gives the size to show it at instead; nullopt means the usual fit. With
// 1000 x 800 left inside the insets the box is 600 wide. A 900 x 9000 picture would be fitted to a
// width of 80, under half the box, so it is shown at 900 x 9000; a 400 x 4000 one is widened to
// the box, 600 x 6000.
std::optional<QSizeF> EbookReaderModel::stripBox(QSizeF picture, QSizeF viewport)
{
    const double width = viewport.width() - 2 * kStripInset;
    const double height = viewport.height() - 2 * kStripInset;
    // Written as !(x > 0) so that a NaN side is refused along with zero and negative ones; it also
    // keeps the divisions below from meeting a zero.
    if (!(picture.width() > 0) || !(picture.height() > 0) || !(width > 0) || !(height > 0))
        return std::nullopt;
    // The 3:4 box a page is fitted into, and how wide the picture would be in it.
    const double box = std::min(0.75 * height, width);
    const double fitted = std::min(box, height * picture.width() / picture.height());
    // Both conditions must hold for a strip: thinner than half the box when fitted, and at least
    // twice as high as wide.
    if (fitted >= box / 2 || picture.height() < 2 * picture.width())
        return std::nullopt;
    // The picture's own width is used when it lies between the box and the viewport: never
    // narrower than the box, never wider than the viewport inside its insets.
    const double shown = std::min(width, std::max(box, picture.width()));
    return QSizeF(shown, shown * picture.height() / picture.width());
}

void EbookReaderModel::setLoadFailure(const QString &message)
{
    // Loading ends first: EbookReaderLoading shows an error only when isLoading() is false, so a
    // view that reads again on the second signal finds both conditions met.
    setLoading(false);
    setErrorMessage(message);
}

void EbookReaderModel::openBook()
{
    // Only a source stops a second opening. After a failure that left none, calling this again
    // starts a new load.
    if (m_source)
        return;
    if (!m_item.pickCode || m_item.pickCode->isEmpty()) {
        setLoadFailure(czk::AppLanguageBundle::localized(QStringLiteral("无法打开：缺少提取码")));
        return;
    }
    // A file of exactly kSizeLimit still opens.
    if (m_item.size > kSizeLimit) {
        setLoadFailure(czk::AppLanguageBundle::localizedFormat(QStringLiteral("文件较大（%@），请下载后查看"), formatFileSize(m_item.size)));
        return;
    }
    setLoading(true);
    setErrorMessage(std::nullopt);
    // A large book starts at 0 of its size, so the bar has a total before the first bytes are
    // reported. A smaller one shows no counts, and load() applies the same threshold to its
    // reports.
    setLoadProgress(m_item.size >= kLoadProgressThreshold ? std::optional(std::pair<qint64, qint64>{0, m_item.size}) : std::nullopt);
    progressReporter().start(*m_item.pickCode);
    // An earlier load is left to run; its result finds a book open and is dropped with it.
    m_loadTask = platform::CancelToken();
    load(QPointer(this), *m_loadTask);
}

QCoro::Task<void> EbookReaderModel::load(QPointer<EbookReaderModel> self, platform::CancelToken token)
{
    if (!self || !self->m_services.books)
        co_return;
    // The item and the service are copied into the coroutine, as the model may be destroyed while
    // the download is awaited; the request and the service must not depend on it.
    const czk::FileItem item = self->m_item;
    const std::shared_ptr<czk::EbookService> books = self->m_services.books;
    const czk::PreviewAssetRequest request{*item.pickCode, item.ext, item.size};
    const qint64 size = item.size;
    // The service reports from its own threads; the counts reach the model on the main thread.
    const czk::PreviewAssetCache::Progress progress = [self, size](qint64 received, qint64 total) {
        if (size < kLoadProgressThreshold)
            return;
        // The weak pointer is tested inside the queued call, on the main thread, because the model
        // may go between the report and its delivery.
        QMetaObject::invokeMethod(
            qApp,
            [self, received, total] {
                if (self)
                    self->setLoadProgress(std::pair{received, total});
            },
            Qt::QueuedConnection);
    };
    try {
        if (item.ext.toLower() == u"pdf") {
            std::shared_ptr<czk::PreviewAssetLease> lease = co_await books->acquirePDF(request, kSizeLimit, progress, token);
            // The wait may have outlasted the model or been cancelled; nothing of self may be
            // touched before this test.
            if (!self || token.isCancelled())
                co_return;
            // The lease stays with the model until teardown(), since the document is opened from
            // the path it gives.
            self->m_assetLease = lease;
            // The start of the book is only the default: a saved place that came before the book
            // is applied further down and replaces it.
            self->m_position->setPosition(0, 0);
            self->setLoading(false);
            self->setLoadProgress(std::nullopt);
            auto pdf = std::make_unique<QPdfDocument>();
            pdf->load(lease->path());
            // Loading from a path is synchronous, so the status is final here. A file that parses
            // but has no pages fails as well, before a source is installed.
            if (pdf->status() != QPdfDocument::Status::Ready || pdf->pageCount() < 1) {
                self->setErrorMessage(czk::AppLanguageBundle::localized(QStringLiteral("PDF 解析失败或内容为空")));
                co_return;
            }
            // The page colours are in place before bookChanged() lets a view ask for the first
            // page.
            ThemedPdfPages::set(paperColor(self->settings().theme), self->settings().theme == EbookTheme::dark);
            self->m_source = std::make_unique<EbookPdfSource>(std::move(pdf));
            emit self->bookChanged();
            // Holds when the init data arrived before the book: applyInitData() could not navigate
            // then and left the place pending.
            if (self->m_position->applyPendingRestore())
                self->marksFollowShownPage();
            emit self->modelChanged();
            co_return;
        }
        czk::EbookService::Loaded loaded = co_await books->loadContent(request, kSizeLimit, item.name, progress, token);
        if (!self || token.isCancelled())
            co_return;
        self->m_assetLease = loaded.lease;
        self->m_position->setPosition(0, 0);
        self->setLoading(false);
        self->setLoadProgress(std::nullopt);
        if (auto *images = std::get_if<czk::EbookContent::Images>(&loaded.content.value)) {
            self->m_source = std::make_unique<EbookImageSource>(images->book, self->m_services.imageCacheBudget);
            emit self->bookChanged();
            if (images->book->pageCount() < 1) {
                self->setErrorMessage(czk::AppLanguageBundle::localized(QStringLiteral("电子书内容为空")));
                co_return;
            }
            if (self->m_position->applyPendingRestore())
                self->marksFollowShownPage();
            emit self->modelChanged();
            co_return;
        }
        auto text = std::make_unique<EbookTextSource>(*self, std::get<czk::EbookContent::Text>(std::move(loaded.content.value)).document,
                                                      self->m_services.installedFamilies, self->m_services.measuresPages);
        // Taken before the pointer is moved into m_source; the object itself does not move, so the
        // reference stays valid while the model keeps this source.
        EbookTextSource &book = *text;
        self->m_source = std::move(text);
        emit self->bookChanged();
        if (book.chapters().isEmpty()) {
            self->setErrorMessage(czk::AppLanguageBundle::localized(QStringLiteral("电子书内容为空")));
            co_return;
        }
        // Before the view has reported a page size this lays out nothing and leaves a saved place
        // pending; updatePageSize() then does the first layout.
        self->relayoutAndRestore();
        book.prewarmCharacterCounts();
    } catch (const std::exception &error) {
        // A cancelled load leaves the model as it is, because whoever cancelled it, such as
        // cancelLoading(), has set the state to show.
        if (platform::isCancellation(error) || token.isCancelled() || !self)
            co_return;
        self->setLoadFailure(bookFailureText(error));
    }
}

// The message set here stands: once its token is cancelled, load() returns without writing any
// state or error of its own.
void EbookReaderModel::cancelLoading()
{
    if (m_loadTask)
        m_loadTask->cancel();
    setLoading(false);
    setLoadProgress(std::nullopt);
    setErrorMessage(czk::AppLanguageBundle::localized(QStringLiteral("已取消加载")));
}

void EbookReaderModel::teardown()
{
    // Waiting and background work is stopped before the source is touched, so no late prewarm lays
    // out a chapter of a closed book.
    cancel(m_prewarmTask);
    if (EbookTextSource *text = textSource())
        text->cancelTasks();
    if (m_loadTask)
        m_loadTask->cancel();
    // The controller stays, shut down: the views bound to it keep an object that reads nothing
    // more aloud.
    if (m_speech)
        m_speech->shutdown();
    progressReporter().stop();
    autoTurn().stop();
    // A text book stays for the views still bound to it; pages and pictures go.
    if (m_source && m_source->isFixedLayout())
        m_source.reset();
    // Given back after a fixed-layout source is gone, since a PDF's document was opened from the
    // leased file.
    m_assetLease.reset();
    emit bookChanged();
}

QList<ReaderPanel> EbookReaderModel::availablePanels() const
{
    if (m_source)
        return m_source->panels();
    // Until a book is open its kind is unknown, so no panel is held back.
    return QList<ReaderPanel>(kAllReaderPanels.begin(), kAllReaderPanels.end());
}

EbookSpeechController &EbookReaderModel::ensureSpeech()
{
    if (!m_speech)
        m_speech = std::make_unique<EbookSpeechController>(this);
    return *m_speech;
}

std::unique_ptr<LegacySpeechSynthesizer> EbookReaderModel::makeSpeechSynthesizer() const
{
    // A factory supplied with the services takes precedence over the standard synthesizer.
    return m_services.speechSynthesizer ? m_services.speechSynthesizer() : std::make_unique<LegacySpeechSynthesizer>();
}

void EbookReaderModel::setTwoUpAllowed(bool allowed)
{
    if (setIfChanged(m_twoUpAllowed, allowed))
        emit twoUpAllowedChanged();
}

QList<qint64> EbookReaderModel::cachedImagePages() const
{
    const EbookImageSource *images = imageSource();
    return images ? images->cachedPages() : QList<qint64>();
}

qint64 EbookReaderModel::cachedImageBytes() const
{
    const EbookImageSource *images = imageSource();
    return images ? images->cachedBytes() : 0;
}

QSize EbookReaderModel::pageImageBound() const
{
    return m_pageImageBound;
}

void EbookReaderModel::setPageImageBound(QSize pixels)
{
    // An empty size is ignored, so the bound stays usable for decoding while a view has no extent.
    if (pixels.isEmpty() || m_pageImageBound == pixels)
        return;
    m_pageImageBound = pixels;
    if (EbookImageSource *images = imageSource())
        images->clearCache();
    emit modelChanged();
}

EbookAnnotationStore &EbookReaderModel::annotations()
{
    // Made on first use and then kept, like the reporter, the selection and the turner below.
    // Calling one of these accessors therefore creates the helper even where it is only to be
    // stopped, as in teardown().
    if (!m_annotations)
        m_annotations = std::make_unique<EbookAnnotationStore>(this);
    return *m_annotations;
}

EbookProgressReporter &EbookReaderModel::progressReporter()
{
    if (!m_progressReporter)
        m_progressReporter = std::make_unique<EbookProgressReporter>(this, m_services.clock);
    return *m_progressReporter;
}

EbookSelectionController &EbookReaderModel::selection()
{
    if (!m_selection)
        m_selection = std::make_unique<EbookSelectionController>(this);
    return *m_selection;
}

EbookAutoTurnController &EbookReaderModel::autoTurn()
{
    if (!m_autoTurn)
        m_autoTurn = std::make_unique<EbookAutoTurnController>(this, m_services.clock);
    return *m_autoTurn;
}

// --- the open book

EbookTextSource *EbookReaderModel::textSource() const
{
    // The cast is unchecked and relies on kind(): a source class must report the kind that belongs
    // to it. The two accessors below work the same way.
    return m_source && m_source->kind() == EbookBookSource::Kind::text ? static_cast<EbookTextSource *>(m_source.get()) : nullptr;
}

EbookImageSource *EbookReaderModel::imageSource() const
{
    return m_source && m_source->kind() == EbookBookSource::Kind::images ? static_cast<EbookImageSource *>(m_source.get()) : nullptr;
}

EbookPdfSource *EbookReaderModel::pdfSource() const
{
    return m_source && m_source->kind() == EbookBookSource::Kind::pdf ? static_cast<EbookPdfSource *>(m_source.get()) : nullptr;
}

const std::optional<czk::EbookDocument> &EbookReaderModel::document() const
{
    // The result is a reference, so the empty value must outlive the call; a local one would
    // dangle.
    static const std::optional<czk::EbookDocument> none;
    const EbookTextSource *text = textSource();
    return text ? text->document() : none;
}

const std::shared_ptr<czk::EbookImageBook> &EbookReaderModel::imageBook() const
{
    static const std::shared_ptr<czk::EbookImageBook> none;
    const EbookImageSource *images = imageSource();
    return images ? images->book() : none;
}

QPdfDocument *EbookReaderModel::pdfDoc() const
{
    const EbookPdfSource *pdf = pdfSource();
    return pdf ? pdf->document() : nullptr;
}

const QList<czk::TocNode> &EbookReaderModel::pdfOutline() const
{
    static const QList<czk::TocNode> none;
    const EbookPdfSource *pdf = pdfSource();
    return pdf ? pdf->outline() : none;
}

namespace {
const std::map<qint64, qint64> kNoCounts;
} // namespace

const std::map<qint64, qint64> &EbookReaderModel::chapterPageCounts() const
{
    const EbookTextSource *text = textSource();
    return text ? text->chapterPageCounts() : kNoCounts;
}

const std::map<qint64, qint64> &EbookReaderModel::chapterCharCounts() const
{
    const EbookTextSource *text = textSource();
    return text ? text->chapterCharCounts() : kNoCounts;
}

const std::map<qint64, qint64> &EbookReaderModel::measuredPageCounts() const
{
    const EbookTextSource *text = textSource();
    return text ? text->measuredPageCounts() : kNoCounts;
}

bool EbookReaderModel::hasLayout(qint64 chapter) const
{
    const EbookTextSource *text = textSource();
    return text && text->hasLayout(chapter);
}

qsizetype EbookReaderModel::layoutCount() const
{
    const EbookTextSource *text = textSource();
    return text ? text->layoutCount() : 0;
}

qsizetype EbookReaderModel::extractedCacheSize() const
{
    const EbookTextSource *text = textSource();
    return text ? text->extractedCacheSize() : 0;
}

// --- pages and navigation

EbookChapterLayout *EbookReaderModel::layout(qint64 chapter)
{
    // The bare pointer lasts only as long as the text source keeps the layout, so it must not be
    // held across dropLayouts(). A caller that needs it longer takes sharedLayout().
    return sharedLayout(chapter).get();
}

std::shared_ptr<EbookChapterLayout> EbookReaderModel::sharedLayout(qint64 chapter)
{
    EbookTextSource *text = textSource();
    return text ? text->sharedLayout(chapter) : nullptr;
}

EbookChapterLayout *EbookReaderModel::currentLayout() const
{
    // Laying out is a cache fill, not a change of what the model shows.
    return const_cast<EbookReaderModel *>(this)->layout(currentChapterIndex());
}

bool EbookReaderModel::isTwoUp() const
{
    // Scroll mode rules out two columns for text only; PDF and picture books ignore it here. The
    // view must also have allowed them through setTwoUpAllowed().
    return settings().columns == EbookColumns::double_ && m_twoUpAllowed &&
           (isFixedLayout() || settings().pageMode != EbookPageMode::scroll);
}

const czk::ExtractedText &EbookReaderModel::extractedText(qint64 chapter)
{
    static const czk::ExtractedText empty;
    EbookTextSource *text = textSource();
    return text ? text->extractedText(chapter) : empty;
}

qint64 EbookReaderModel::pageCountOfCurrentChapter() const
{
    return m_source ? m_source->pageCount(currentChapterIndex()) : 1;
}

void EbookReaderModel::positionDidChange()
{
    selection().clearSelection();
    schedulePrewarm();
    progressReporter().scheduleSave();
    annotations().refreshVisibleAnnotations();
    refreshDecorations();
    EbookAutoTurnController &turner = autoTurn();
    // Only a move made by someone other than the turner restarts its cycle. Without the
    // isSelfAdvancing() test each automatic turn would reset the turner in the middle of its own
    // step. The paragraph cursor goes back to 0 because it counted on the page just left.
    if (turner.isRunning() && !turner.isPaused() && !turner.isSelfAdvancing()) {
        turner.setParagraphCursor(0);
        turner.restartCycle();
    }
}

void EbookReaderModel::refreshDecorations()
{
    EbookChapterLayout *laidOut = currentLayout();
    // A PDF, a picture book or a chapter without a layout ends here with no modelChanged(), which
    // is why load() and wholeChapterLaidOut() emit it themselves.
    if (!laidOut)
        return;
    // Annotation marks and search hits go to the layout in one list, marks first. A change in
    // either therefore has to pass through here, where both are collected again.
    QList<EbookTextDecoration> decorations = annotations().textDecorations(*laidOut);
    decorations.append(searchDecorations(currentChapterIndex(), *laidOut));
    laidOut->apply(decorations);
    emit modelChanged();
}

void EbookReaderModel::updateOverlayPresented()
{
    if (EbookTextSource *text = textSource())
        text->setOverlayPresented(overlayPresented());
}

void EbookReaderModel::applyInitData(const czk::ReaderInitData &data)
{
    m_serverFile = data.file;
    m_search->setHistory(data.searchHistory);
    m_assetsAvailable = true;
    emit assetsChanged();
    emit searchHistoryChanged();
    // The saved place first: the annotations' first query asks for the marks of the page it
    // shows, not of the page the book opened on.
    if (data.progress) {
        // navigate() fails while the place cannot be shown, for instance before the book is
        // loaded. The locator is then kept, and load() or the next relayout applies it.
        if (!navigate(data.progress->locator))
            m_position->setPendingRestore(data.progress->locator);
    }
    annotations().apply(data);
    emit modelChanged();
}

void EbookReaderModel::markAssetsUnavailable(const QString &message)
{
    m_assetsAvailable = false;
    m_assetErrorMessage = message;
    emit assetsChanged();
}

void EbookReaderModel::relayoutAndRestore()
{
    relayoutRestoring();
    marksFollowShownPage();
}

void EbookReaderModel::marksFollowShownPage()
{
    // The marks known already go on the new layout at once; then those the service keeps for the
    // page or pages now shown.
    refreshDecorations();
    annotations().refreshVisibleAnnotations();
}

// True only when a pending saved place was applied, which tells callers not to restore the old
// place over it. False also covers the case where nothing was laid out, for want of a page size or
// a text document.
bool EbookReaderModel::relayoutRestoring()
{
    if (!(m_pageSize.width() > 0) || !document())
        return false;
    // The current chapter is laid out before the other chapters are measured and before the
    // restore, which needs pages to land on.
    layout(currentChapterIndex());
    textSource()->measurePageCounts();
    const bool restored = m_position->applyPendingRestore();
    schedulePrewarm();
    emit modelChanged();
    return restored;
}

void EbookReaderModel::wholeChapterLaidOut(qint64 chapter)
{
    const bool moved = m_position->wholeChapterLaidOut(chapter);
    if (chapter == currentChapterIndex()) {
        // If completing the chapter moved the page, this counts as a full move, with its save and
        // cleared selection; positionDidChange() then refreshes the decorations itself. Otherwise
        // only the marks need to go onto the new pages, and the reader's selection is left alone.
        if (moved)
            positionDidChange();
        else
            refreshDecorations();
        // Read-aloud's sentences were taken from the first pages' text.
        if (m_speech)
            m_speech->resyncAfterRelayout();
    }
    emit modelChanged();
}

// --- reading positions

std::optional<czk::LocatorScope> EbookReaderModel::locatorScope(qint64 chapter) const
{
    return m_source ? m_source->scope(chapter, currentPageInChapter()) : std::nullopt;
}

// --- search and history

void EbookReaderModel::setSearchQuery(const QString &query)
{
    m_search->setQuery(query);
}

const QString &EbookReaderModel::searchQuery() const
{
    return m_search->query();
}

const QList<EbookSearchHit> &EbookReaderModel::searchResults() const
{
    return m_search->results();
}

bool EbookReaderModel::searchHasMore() const
{
    return m_search->hasMore();
}

const QString &EbookReaderModel::activeSearchQuery() const
{
    return m_search->activeQuery();
}

const std::vector<czk::SearchHistoryEntry> &EbookReaderModel::searchHistory() const
{
    return m_search->history();
}

void EbookReaderModel::performSearch()
{
    m_search->perform();
}

void EbookReaderModel::clearSearch()
{
    m_search->clear();
}

QList<EbookTextDecoration> EbookReaderModel::searchDecorations(qint64 chapter, const EbookChapterLayout &layout)
{
    return m_search->decorations(chapter, layout);
}

void EbookReaderModel::saveSearchHistory(const QString &keyword)
{
    m_search->saveHistory(keyword);
}

void EbookReaderModel::deleteSearchHistory(const czk::SearchHistoryEntry &entry)
{
    m_search->deleteHistory(entry);
}

void EbookReaderModel::clearSearchHistory()
{
    m_search->clearHistory();
}

// --- links inside the book

std::optional<std::pair<qint64, qint64>> EbookReaderModel::linkTarget(qint64 chapter, const QString &href)
{
    EbookTextSource *text = textSource();
    return text ? text->linkTarget(chapter, href) : std::nullopt;
}

// --- settings changes and relayout

void EbookReaderModel::dropLayouts()
{
    if (EbookTextSource *text = textSource())
        text->dropLayouts();
}

void EbookReaderModel::settingsDidChange()
{
    storeSettings();
    // The place is read before the layouts are dropped: both the fraction and the text in view
    // come from the old pages and would be lost or wrong afterwards.
    const double fraction = chapterProgressFraction();
    const std::optional<qint64> shown = textInView();
    if (EbookTextSource *text = textSource())
        text->followChineseVariant(settings().chineseVariant);
    dropLayouts();
    m_shownPageMode = settings().pageMode;
    // A saved place applied by this relayout stands; the old fraction is of another page.
    if (!relayoutRestoring())
        restoreShown(shown, fraction);
    marksFollowShownPage();
    emit settingsChanged();
    emit modelChanged();
    ensureSpeech().resyncAfterRelayout();
    EbookAutoTurnController &turner = autoTurn();
    // The page has been laid out anew, so a running turner starts its wait and its paragraphs from
    // the beginning.
    if (turner.isRunning() && !turner.isPaused() && !turner.isSelfAdvancing()) {
        turner.setParagraphCursor(0);
        turner.restartCycle();
    }
}

void EbookReaderModel::updatePageSize(double width, double height)
{
    // Needed on its own: NaN compares false with everything and would slip through the size tests
    // below.
    if (!std::isfinite(width) || !std::isfinite(height))
        return;
    const double w = std::floor(width);
    const double h = std::floor(height);
    if (w <= kMinimumPageSide || h <= kMinimumPageSide)
        return;
    // Stored sides are rounded down too, so a difference under 1 means no change: 800.2 and 800.9
    // both give 800. This spares a relayout of the whole book for each fraction of a pixel.
    if (std::abs(w - m_pageSize.width()) < 1 && std::abs(h - m_pageSize.height()) < 1)
        return;
    // As in settingsDidChange(), the old place must be read before the new size is stored and the
    // layouts go.
    const double fraction = chapterProgressFraction();
    const std::optional<qint64> shown = textInView();
    m_pageSize = QSizeF(w, h);
    dropLayouts();
    // A saved place applied by this relayout stands; the old fraction is of another page.
    if (!relayoutRestoring())
        restoreShown(shown, fraction);
    marksFollowShownPage();
    ensureSpeech().resyncAfterRelayout();
}

std::optional<qint64> EbookReaderModel::textInView() const
{
    // An offset the position has kept wins; only without one is it read from the page shown.
    if (const std::optional<qint64> kept = m_position->keptTextInView())
        return kept;
    return shownSourceOffset();
}

double EbookReaderModel::chapterProgressFraction() const
{
    const std::map<qint64, qint64> &pageCounts = chapterPageCounts();
    const auto found = pageCounts.find(currentChapterIndex());
    // An unknown or single-page chapter counts as its start. Otherwise page index 3 of 12 gives
    // 0.25, and even the last page stays below 1.
    if (found == pageCounts.end() || found->second < 2)
        return 0;
    return double(currentPageInChapter()) / double(found->second);
}

void EbookReaderModel::schedulePrewarm()
{
    // Each move starts the delay again, so leafing quickly through pages prewarms only around the
    // one where the reader stops.
    cancel(m_prewarmTask);
    m_prewarmTask = platform::CancelToken();
    prewarmLater(QPointer(this), *m_prewarmTask);
}

QCoro::Task<void> EbookReaderModel::prewarmLater(QPointer<EbookReaderModel> self, platform::CancelToken token)
{
    // A coroutine of this kind runs at once up to its first wait, so self is still alive here. The
    // clock is copied because the model may go during the sleep.
    const std::shared_ptr<platform::Clock> clock = self->m_services.clock;
    try {
        co_await clock->sleep(kPrewarmDelaySeconds, token);
    } catch (const platform::CancellationError &) {
        co_return;
    }
    if (!self || token.isCancelled())
        co_return;
    self->prewarmNeighbourChapters();
}

void EbookReaderModel::prewarmNeighbourChapters()
{
    if (!usesPageCurl() || !document())
        return;
    const EbookChapterLayout *laidOut = layout(currentChapterIndex());
    if (!laidOut)
        return;
    const qint64 step = isTwoUp() ? 2 : 1;
    // The next chapter is needed when the next turn leaves this one. Of 10 pages that is index 9
    // with single pages and index 8 with two side by side.
    if (currentPageInChapter() + step >= laidOut->pageCount() && currentChapterIndex() + 1 < document()->chapters.size())
        layout(currentChapterIndex() + 1);
    // Turning back from the first page needs the chapter before. Both neighbours are laid out when
    // the chapter fits on one page or spread.
    if (currentPageInChapter() == 0 && currentChapterIndex() > 0)
        layout(currentChapterIndex() - 1);
}

// --- page counting

EbookPageCounts EbookReaderModel::pageCounts() const
{
    // Collected anew at each call by copying three maps, so code that needs both numbers of
    // bookProgress() should take the pair once.
    EbookPageCounts counts;
    counts.chapterCount = document() ? document()->chapters.size() : 0;
    for (const auto &[chapter, pages] : chapterPageCounts())
        counts.laidOutPages.insert(chapter, pages);
    for (const auto &[chapter, pages] : measuredPageCounts())
        counts.measuredPages.insert(chapter, pages);
    for (const auto &[chapter, characters] : chapterCharCounts())
        counts.characterCounts.insert(chapter, characters);
    // Only a size with both sides 0 counts as not reported yet.
    const QSizeF page = m_pageSize.width() == 0 && m_pageSize.height() == 0 ? kEstimatePage : m_pageSize;
    counts.charactersPerPage = double(EbookTypesetter::estimatedCharactersPerPage(settings(), page.width(), page.height()));
    return counts;
}

qint64 EbookReaderModel::averageLaidOutPageCount() const
{
    return pageCounts().averageLaidOutPageCount();
}

qint64 EbookReaderModel::estimatedTotalPages() const
{
    return bookProgress().second;
}

qint64 EbookReaderModel::absolutePageNumber() const
{
    return bookProgress().first;
}

std::pair<qint64, qint64> EbookReaderModel::bookProgress() const
{
    if (isFixedLayout()) {
        // The pages of a PDF or picture book all lie in chapter 0, so its count is the total of
        // the book and no estimate is involved.
        const qint64 total = m_source->pageCount(0);
        return {std::clamp<qint64>(currentPageInChapter() + 1, 1, total), total};
    }
    if (!document())
        return {1, 1};
    // For text the totals rest partly on estimates, so they can change as more chapters are laid
    // out or measured.
    return pageCounts().bookProgress(currentChapterIndex(), currentPageInChapter());
}

QString EbookReaderModel::pagesLeftInChapterText() const
{
    // Index 9 of 12 pages leaves 2; the last page leaves 0, as does a position past a count that
    // has shrunk.
    const qint64 left = std::max<qint64>(0, pageCountOfCurrentChapter() - (currentPageInChapter() + 1));
    return czk::AppLanguageBundle::localizedFormat(QStringLiteral("本章还剩%lld页"), left);
}

// --- page views, turning and labels

std::optional<QImage> EbookReaderModel::image(qint64 page)
{
    EbookImageSource *images = imageSource();
    return images ? images->image(page, pageImageBound()) : std::nullopt;
}

QString EbookReaderModel::pageFailureText(qint64 page)
{
    EbookImageSource *images = imageSource();
    return images ? images->failureText(page, pageImageBound()) : QString();
}

bool EbookReaderModel::usesPageCurl() const
{
    // Before a book is open there is nothing to curl, so flip mode alone is not enough.
    return settings().pageMode == EbookPageMode::flip && (document() || isFixedLayout());
}

QString EbookReaderModel::bookTitle() const
{
    if (const std::optional<QString> own = m_source ? m_source->title() : std::nullopt)
        return *own;
    // Only the last extension is cut: "a.b.epub" gives "a.b". A name that starts with its only
    // dot, or has none, is kept whole, so the title does not become empty.
    const qsizetype dot = m_item.name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? m_item.name.left(dot) : m_item.name;
}

QString EbookReaderModel::formatLabel() const
{
    if (const std::optional<QString> own = m_source ? m_source->formatLabel() : std::nullopt)
        return *own;
    return m_item.ext.toUpper();
}

} // namespace quorvel
