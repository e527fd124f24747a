/*
 * Drives one book: opens it, keeps the reader's place, and turns that place into pages, locators
 * and labels. load() puts a text, image or PDF source in m_source, and the accessors give empty
 * values when no source of their kind is open. The place is a chapter, a page in it and, for
 * scroll mode, a rendered character index; fixed-layout books use chapter 0. New settings or a new
 * page size note the shown text, drop the layouts, lay out again and go back to that text. Page
 * and chapter turns end in positionDidChange(), which starts the follow-up work.
 */
#include "Quorvel/reader/EbookReaderModel.h"

#include "CoreZarnKit/ebook/BookReaderService.h"
#include "CoreZarnKit/ebook/EbookImageBook.h"
#include "CoreZarnKit/ebook/EbookService.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/components/DisplayFormatters.h"
#include "Quorvel/reader/EbookAnnotationStore.h"
#include "Quorvel/reader/EbookAutoTurnController.h"
#include "Quorvel/reader/EbookPictureDecoding.h"
#include "Quorvel/reader/EbookSelectionController.h"
#include "Quorvel/reader/EbookSpeechController.h"
#include "Quorvel/reader/LegacySpeechSynthesizer.h"
#include "Quorvel/reader/ThemedPdfPages.h"
#include "Quorvel/reader/model/EbookReaderSearch.h"
#include "Quorvel/reader/source/EbookBookFailureText.h"
#include "Quorvel/reader/source/EbookImageSource.h"
#include "Quorvel/reader/source/EbookPdfSource.h"
#include "Quorvel/reader/source/EbookTextSource.h"
#include "Quorvel/ui/SetIfChanged.h"
#include "Quorvel/ui/UiLanguage.h"
#include "platform/defaults/UserDefaults.h"

#include <QCoreApplication>
#include <QPdfDocument>

#include <cmath>

namespace quorvel {

namespace {

// The page the estimates assume before the reader view reported one.
constexpr QSizeF kEstimatePage{600, 700};
constexpr double kMinimumPageSide = 40;

// Cancels a task's token and forgets it; an empty optional needs no check by the caller. The
// coroutines take their token by value, so resetting the member does not pull it away from one
// that is still suspended.
void cancel(std::optional<platform::CancelToken> &task)
{
    if (task)
        task->cancel();
    task.reset();
}

// Rounds halves away from zero, into a whole number the counts can hold.
qint64 roundedWhole(double value)
{
    if (!std::isfinite(value))
        return 0;
    // The clamp comes before the cast because converting a double outside qint64's range is
    // undefined. 1e15 also lies below 2^53, where doubles still hold whole numbers exactly. 2.5
    // gives 3 and -2.5 gives -3.
    return static_cast<qint64>(std::round(std::clamp(value, -1e15, 1e15)));
}

// The position of a locator inside its scope.
qint64 characterPosition(const czk::BookLocator &locator)
{
    // The first value present wins, in the order offset, block, start. A locator with no offset,
    // block 120 and start 80 gives 120; one with none of them gives 0.
    return locator.offset.value_or(locator.block.value_or(locator.start.value_or(0)));
}

} // namespace

// --- state and opening

EbookReaderModel::EbookReaderModel(Services services, czk::FileItem item, std::optional<QString> shareId, QObject *parent)
    : EbookProgressSource(parent), m_services(std::move(services)), m_item(std::move(item)), m_shareId(std::move(shareId))
{
    if (m_services.client)
        m_readerService = std::make_unique<czk::BookReaderService>(*m_services.client);
    m_settings = m_services.defaults ? EbookSettings::load(*m_services.defaults) : EbookSettings::load();
    m_search = std::make_unique<EbookReaderSearch>(*this);
    m_pageImageBound = largestScreenPixels();
    // A toast still on show is announced again after a language change, so that bound views read
    // its text anew.
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, [this] {
        if (m_toastMessage)
            emit toastChanged();
    });
}

EbookReaderModel::~EbookReaderModel()
{
    // The toast wait sleeps on m_lifetime, while loading and prewarming have tokens of their own,
    // so three tokens are cancelled here.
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

// Moves chapter and page together and announces them with one signal. A real move also puts a
// strip back to its top, while setting the same place again keeps the strip's offset. No range is
// checked here; bounding the values is up to the callers.
void EbookReaderModel::setPosition(qint64 chapter, qint64 page)
{
    if (m_currentChapterIndex == chapter && m_currentPageInChapter == page)
        return;
    m_currentChapterIndex = chapter;
    m_currentPageInChapter = page;
    m_stripOffset = 0;
    emit positionChanged();
}

// Decides whether a tall picture is shown as a scrolling strip, and at what size. Take 1000x800
// left inside the insets, so a box 600 wide: an 800x8000 picture would be only 80 wide when
// fitted, so it becomes a strip of 800x8000. An 800x1200 picture would be about 533 wide and stays
// an ordinary page.
std::optional<QSizeF> EbookReaderModel::stripBox(QSizeF picture, QSizeF viewport)
{
    const double width = viewport.width() - 2 * kStripInset;
    const double height = viewport.height() - 2 * kStripInset;
    // Written as "not greater than zero" so that NaN is refused along with zero and negative
    // sizes; the divisions below then have positive divisors.
    if (!(picture.width() > 0) || !(picture.height() > 0) || !(width > 0) || !(height > 0))
        return std::nullopt;
    // The 3:4 box a page is fitted into, and how wide the picture would be in it.
    const double box = std::min(0.75 * height, width);
    const double fitted = std::min(box, height * picture.width() / picture.height());
    // Both tests must point to a strip: the fitted picture is narrower than half the box, and its
    // height is at least twice its width.
    if (fitted >= box / 2 || picture.height() < 2 * picture.width())
        return std::nullopt;
    // The strip is at least as wide as the box, grows to the picture's own width, and stops at the
    // available width. The height then follows from the picture's proportions.
    const double shown = std::min(width, std::max(box, picture.width()));
    return QSizeF(shown, shown * picture.height() / picture.width());
}

// Gives the strip size of the current page, or none for text, PDF and two-up display. The original
// size is measured rather than the decoded picture, whose size depends on the pixel bound.
std::optional<QSizeF> EbookReaderModel::stripSize()
{
    if (!imageBook() || isTwoUp())
        return std::nullopt;
    // image() has to succeed before the original size is read, because the line below dereferences
    // that size without a test of its own.
    if (!image(m_currentPageInChapter))
        return std::nullopt;
    return stripBox(QSizeF(*imageSource()->originalSize(m_currentPageInChapter)), m_fixedViewport);
}

void EbookReaderModel::setFixedViewport(QSizeF size)
{
    if (m_fixedViewport == size)
        return;
    m_fixedViewport = size;
    // The offset was measured against the old viewport, so it starts again from the top.
    m_stripOffset = 0;
    emit modelChanged();
}

// Moves the strip by a share of the screen and answers whether it moved; turnPage() turns the page
// when it did not. With a screen of 800 and a strip 8000 high the last offset is 7200. At a step
// of 700, an offset of 7000 goes to 7200, and the next call answers false.
bool EbookReaderModel::scrollStrip(bool forward)
{
    const std::optional<QSizeF> strip = stripSize();
    if (!strip)
        return false;
    const double screen = m_fixedViewport.height() - 2 * kStripInset;
    const double end = std::max(strip->height() - screen, 0.0);
    const double step = screen * kStripStep;
    const double next = forward ? std::min(m_stripOffset + step, end) : std::max(m_stripOffset - step, 0.0);
    // A remainder under half a unit counts as the end, so that floating-point leftovers do not use
    // up a page turn.
    if (std::abs(next - m_stripOffset) < 0.5)
        return false;
    m_stripOffset = next;
    emit modelChanged();
    return true;
}

void EbookReaderModel::setLoadFailure(const QString &message)
{
    setLoading(false);
    setErrorMessage(message);
}

// Checks the request, resets the loading state and starts load(). A load that ended before a
// source was set leaves m_source empty, so calling this again retries it; with a source in place
// the call does nothing.
void EbookReaderModel::openBook()
{
    if (m_source)
        return;
    // load() dereferences the pick code without a test, so a missing or empty one has to stop
    // here.
    if (!m_item.pickCode || m_item.pickCode->isEmpty()) {
        setLoadFailure(czk::AppLanguageBundle::localized(QStringLiteral("无法打开：缺少提取码")));
        return;
    }
    if (m_item.size > kSizeLimit) {
        setLoadFailure(czk::AppLanguageBundle::localizedFormat(QStringLiteral("文件较大（%@），请下载后查看"), formatFileSize(m_item.size)));
        return;
    }
    setLoading(true);
    setErrorMessage(std::nullopt);
    // Byte counts are shown only for files that reach the threshold; for smaller ones the progress
    // stays empty, and the callback in load() ignores their reports too.
    setLoadProgress(m_item.size >= kLoadProgressThreshold ? std::optional(std::pair<qint64, qint64>{0, m_item.size}) : std::nullopt);
    progressReporter().start(*m_item.pickCode);
    // An earlier load is left to run; its result finds a book open and is dropped with it.
    m_loadTask = platform::CancelToken();
    // The task is not awaited. It gets a weak pointer, so the model can be destroyed while the
    // load is suspended.
    load(QPointer(this), *m_loadTask);
}

// Fetches the book and installs the matching source. The model is held weakly across the waits:
// after both co_await points, self and the token are tested again before a member is touched. A
// source goes into m_source before bookChanged is emitted, so listeners find it already there.
QCoro::Task<void> EbookReaderModel::load(QPointer<EbookReaderModel> self, platform::CancelToken token)
{
    if (!self || !self->m_services.books)
        co_return;
    // The item and the shared service are copied into the coroutine, so the wait does not depend
    // on the model staying alive.
    const czk::FileItem item = self->m_item;
    const std::shared_ptr<czk::EbookService> books = self->m_services.books;
    const czk::PreviewAssetRequest request{*item.pickCode, item.ext, item.size};
    const qint64 size = item.size;
    // The service reports from its own threads; the counts reach the model on the main thread.
    const czk::PreviewAssetCache::Progress progress = [self, size](qint64 received, qint64 total) {
        if (size < kLoadProgressThreshold)
            return;
        QMetaObject::invokeMethod(
            qApp,
            [self, received, total] {
                // The model can vanish between queuing this call and running it, so the weak
                // pointer is tested here on the main thread.
                if (self)
                    self->setLoadProgress(std::pair{received, total});
            },
            Qt::QueuedConnection);
    };
    try {
        // The extension alone decides this branch, without regard to case. Other files go through
        // loadContent(), whose result says whether the book is pictures or text.
        if (item.ext.toLower() == u"pdf") {
            std::shared_ptr<czk::PreviewAssetLease> lease = co_await books->acquirePDF(request, kSizeLimit, progress, token);
            if (!self || token.isCancelled())
                co_return;
            // The model holds the lease from here until teardown() resets it; the PDF is opened
            // from the lease's path.
            self->m_assetLease = lease;
            self->setPosition(0, 0);
            self->setLoading(false);
            self->setLoadProgress(std::nullopt);
            auto pdf = std::make_unique<QPdfDocument>();
            pdf->load(lease->path());
            // A PDF that opens but has no pages is refused as well. The return comes before
            // m_source is set, so openBook() can be called again.
            if (pdf->status() != QPdfDocument::Status::Ready || pdf->pageCount() < 1) {
                self->setErrorMessage(czk::AppLanguageBundle::localized(QStringLiteral("PDF 解析失败或内容为空")));
                co_return;
            }
            ThemedPdfPages::set(paperColor(self->m_settings.theme), self->m_settings.theme == EbookTheme::dark);
            self->m_source = std::make_unique<EbookPdfSource>(std::move(pdf));
            emit self->bookChanged();
            // A saved place may have arrived before the book did. It is cleared only once
            // navigate() accepts it, so a refused one stays pending.
            if (self->m_pendingRestore && self->navigate(*self->m_pendingRestore))
                self->m_pendingRestore.reset();
            emit self->modelChanged();
            co_return;
        }
        czk::EbookService::Loaded loaded = co_await books->loadContent(request, kSizeLimit, item.name, progress, token);
        if (!self || token.isCancelled())
            co_return;
        self->m_assetLease = loaded.lease;
        self->setPosition(0, 0);
        self->setLoading(false);
        self->setLoadProgress(std::nullopt);
        if (auto *images = std::get_if<czk::EbookContent::Images>(&loaded.content.value)) {
            // The source is installed before the empty check, so an image book without pages still
            // counts as open and shows the message on top.
            self->m_source = std::make_unique<EbookImageSource>(images->book, self->m_services.imageCacheBudget);
            emit self->bookChanged();
            if (images->book->pageCount() < 1) {
                self->setErrorMessage(czk::AppLanguageBundle::localized(QStringLiteral("电子书内容为空")));
                co_return;
            }
            if (self->m_pendingRestore && self->navigate(*self->m_pendingRestore))
                self->m_pendingRestore.reset();
            emit self->modelChanged();
            co_return;
        }
        auto text = std::make_unique<EbookTextSource>(*self, std::get<czk::EbookContent::Text>(std::move(loaded.content.value)).document,
                                                      self->m_services.installedFamilies, self->m_services.measuresPages);
        // The reference is taken before the pointer is moved, since the unique_ptr named text is
        // null afterwards. The source object itself does not move in memory.
        EbookTextSource &book = *text;
        self->m_source = std::move(text);
        emit self->bookChanged();
        if (book.chapters().isEmpty()) {
            self->setErrorMessage(czk::AppLanguageBundle::localized(QStringLiteral("电子书内容为空")));
            co_return;
        }
        // This does nothing while the page size is unknown. updatePageSize() then performs the
        // first layout and applies the pending place.
        self->relayoutAndRestore();
        book.prewarmCharacterCounts();
    } catch (const std::exception &error) {
        // A cancelled load ends silently, which leaves the message set by cancelLoading() in place
        // instead of replacing it with an error.
        if (platform::isCancellation(error) || token.isCancelled() || !self)
            co_return;
        self->setLoadFailure(bookFailureText(error));
    }
}

void EbookReaderModel::cancelLoading()
{
    if (m_loadTask)
        m_loadTask->cancel();
    setLoading(false);
    setLoadProgress(std::nullopt);
    setErrorMessage(czk::AppLanguageBundle::localized(QStringLiteral("已取消加载")));
}

// Stops the background work and releases what a closed reader no longer needs. bookChanged is
// emitted last, when the accessors already answer for the state that remains.
void EbookReaderModel::teardown()
{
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
    // The lease is released after a fixed-layout source is gone, because a PDF source's document
    // was loaded from the lease's path.
    m_assetLease.reset();
    emit bookChanged();
}

void EbookReaderModel::showToast(UiText message, EbookToastKind kind)
{
    m_toastMessage = message;
    m_toastKind = kind;
    emit toastChanged();
    clearToastLater(QPointer(this), std::move(message));
}

// Hides a toast once its time is up. Toasts do not cancel each other's waits; the text is compared
// instead. If A is followed by B, the wait for A finds B's text and leaves it alone.
QCoro::Task<void> EbookReaderModel::clearToastLater(QPointer<EbookReaderModel> self, UiText message)
{
    // self needs no test yet: the task starts running straight from showToast() and has not been
    // suspended. The clock and the lifetime token are copied so that the wait itself does not
    // reach into the model.
    const std::shared_ptr<platform::Clock> clock = self->m_services.clock;
    const platform::CancelToken lifetime = self->m_lifetime;
    try {
        co_await clock->sleep(kToastSeconds, lifetime);
    } catch (const platform::CancellationError &) {
        // An interrupted wait counts as finished.
    }
    // A toast of the same text shown since keeps this wait's end.
    if (!self || !self->m_toastMessage || self->m_toastMessage->text() != message.text())
        co_return;
    self->m_toastMessage.reset();
    emit self->toastChanged();
}

QList<ReaderPanel> EbookReaderModel::availablePanels() const
{
    // An open book narrows the panels to those its source offers; before that the full list is
    // returned.
    if (m_source)
        return m_source->panels();
    return QList<ReaderPanel>(kAllReaderPanels.begin(), kAllReaderPanels.end());
}

platform::UserDefaults &EbookReaderModel::defaults() const
{
    return m_services.defaults ? *m_services.defaults : platform::UserDefaults::standard();
}

// Creates the speech controller on first use. teardown() instead tests m_speech directly, so
// closing a book does not create one just to shut it down.
EbookSpeechController &EbookReaderModel::ensureSpeech()
{
    if (!m_speech)
        m_speech = std::make_unique<EbookSpeechController>(this);
    return *m_speech;
}

std::unique_ptr<LegacySpeechSynthesizer> EbookReaderModel::makeSpeechSynthesizer() const
{
    // A factory in the services takes precedence, which lets the owner supply another synthesizer.
    return m_services.speechSynthesizer ? m_services.speechSynthesizer() : std::make_unique<LegacySpeechSynthesizer>();
}

QColor EbookReaderModel::readAloudHighlightColor() const
{
    if (m_settings.theme == EbookTheme::dark) {
        QColor white(Qt::white);
        white.setAlphaF(0.22f);
        return white;
    }
    QColor yellow(0xFF, 0xCC, 0x00);
    yellow.setAlphaF(0.38f);
    return yellow;
}

// Stores and announces the settings only. Saving them and laying the text out again is the work of
// settingsDidChange().
void EbookReaderModel::setSettings(const EbookSettings &settings)
{
    if (setIfChanged(m_settings, settings))
        emit settingsChanged();
}

void EbookReaderModel::setShowSettings(bool show)
{
    if (!setIfChanged(m_showSettings, show))
        return;
    // The text source learns about the overlay before the signal goes out, so listeners see both
    // in step. setActivePanel() keeps the same order.
    updateOverlayPresented();
    emit showSettingsChanged();
}

void EbookReaderModel::setActivePanel(std::optional<ReaderPanel> panel)
{
    if (!setIfChanged(m_activePanel, panel))
        return;
    updateOverlayPresented();
    emit activePanelChanged();
}

// The index counts rendered characters including the chapter's title prefix; code that needs a
// place in the body subtracts titlePrefixLength(). It shares positionChanged with setPosition().
void EbookReaderModel::setScrollCharIndex(qint64 index)
{
    if (setIfChanged(m_scrollCharIndex, index))
        emit positionChanged();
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
    // An empty bound is ignored, so the last usable one stays in force.
    if (pixels.isEmpty() || m_pageImageBound == pixels)
        return;
    m_pageImageBound = pixels;
    // Cached pictures were decoded for the old bound, so they are dropped and decoded again on
    // demand.
    if (EbookImageSource *images = imageSource())
        images->clearCache();
    emit modelChanged();
}

// Built on the first call and kept afterwards. progressReporter(), selection() and autoTurn() work
// the same way, so merely calling one of them creates its object.
EbookAnnotationStore &EbookReaderModel::annotations()
{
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
    // The kind test is what makes the static_cast valid. The result is null with no book or one of
    // another kind, and the source remains owned by m_source.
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

// Returns a reference to a static empty value when no text book is open, so callers can test
// document() without looking at the source first. A reference into a real source is valid only as
// long as that source is.
const std::optional<czk::EbookDocument> &EbookReaderModel::document() const
{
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
// Shared empty map for the three count accessors below, which return references and so need an
// object that outlives the call.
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
    // The pointer is borrowed: the shared_ptr it comes from ends with this statement. It stays
    // valid only while something else, such as the text source, holds the layout, so do not keep
    // it across dropLayouts(). Use sharedLayout() to hold on to one.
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
    return const_cast<EbookReaderModel *>(this)->layout(m_currentChapterIndex);
}

bool EbookReaderModel::isTwoUp() const
{
    // Fixed-layout pages pair up whatever the page mode is. Text in scroll mode stays single even
    // when two columns are chosen.
    return m_settings.columns == EbookColumns::double_ && m_twoUpAllowed &&
           (isFixedLayout() || m_settings.pageMode != EbookPageMode::scroll);
}

// Goes to a locator's place and answers whether it was reached. False tells the caller to keep the
// locator for later, as the pending restore does. The scope selects the method: a chapter id, a
// page number, or an offset across the whole document.
bool EbookReaderModel::navigate(const czk::BookLocator &locator)
{
    const qint64 position = characterPosition(locator);
    const czk::LocatorScope &scope = locator.scope;
    if (const auto *spine = scope.as<czk::LocatorScope::Spine>()) {
        if (!document())
            return false;
        for (qsizetype i = 0; i < document()->chapters.size(); ++i) {
            if (document()->chapters.at(i).id == spine->idref)
                return goTo(i, position);
        }
        return false;
    }
    const auto *page = scope.as<czk::LocatorScope::Page>();
    const auto *imagePage = scope.as<czk::LocatorScope::ImagePage>();
    if (page || imagePage) {
        // A page number has no meaning for reflowed text, so a page scope is refused unless a
        // fixed-layout book is open.
        if (!isFixedLayout())
            return false;
        const qint64 number = page ? page->index : imagePage->index;
        const qint64 count = pageCountOfCurrentChapter();
        // The page is bounded on both sides: 50 in a book of 20 pages gives 19, and -3 gives 0.
        setPosition(0, std::min(std::max<qint64>(number, 0), std::max<qint64>(count - 1, 0)));
        alignToSpread();
        emit modelChanged();
        return true;
    }
    if (!document() || document()->chapters.isEmpty())
        return false;
    qint64 chapter = 0;
    // Searching from the end finds the last chapter that starts at or before the position. With
    // chapter starts 0, 1000 and 2500, position 1200 selects chapter 1. A position before the
    // first start keeps chapter 0.
    for (qsizetype i = document()->chapters.size() - 1; i >= 0; --i) {
        if (document()->chapters.at(i).sourceBaseOffset <= position) {
            chapter = i;
            break;
        }
    }
    // The position is handed on whole, not made relative to the chapter's start.
    return goTo(chapter, position);
}

// Shows the page holding a source offset. It does not call positionDidChange(), so applying a
// saved place schedules no save and keeps the selection; callers acting for the reader do that
// themselves.
bool EbookReaderModel::goTo(qint64 chapter, qint64 sourceOffset)
{
    if (!document() || chapter < 0 || chapter >= document()->chapters.size())
        return false;
    EbookChapterLayout *laidOut = layout(chapter);
    if (!laidOut) {
        // Without a layout the page cannot be worked out. The chapter is selected anyway, and
        // false lets a pending place be tried again after the next layout.
        setPosition(chapter, 0);
        return false;
    }
    // Source offsets count the book's own text, while pages count rendered text that starts with
    // the title. A source offset rendered at 340 under a title prefix of 12 becomes 352.
    const qint64 rendered = laidOut->sourceMap().renderedOffset(sourceOffset) + laidOut->titlePrefixLength();
    setPosition(chapter, laidOut->pageIndex(rendered).value_or(0));
    setScrollCharIndex(rendered);
    alignToSpread();
    emit modelChanged();
    return true;
}

const czk::ExtractedText &EbookReaderModel::extractedText(qint64 chapter)
{
    static const czk::ExtractedText empty;
    EbookTextSource *text = textSource();
    return text ? text->extractedText(chapter) : empty;
}

qint64 EbookReaderModel::pageCountOfCurrentChapter() const
{
    // With no book the count is 1, so callers that subtract one get page 0.
    return m_source ? m_source->pageCount(m_currentChapterIndex) : 1;
}

// In two-up display the current page is the left one of a pair and so must be even: page 7 becomes
// 6, and 6 stays. Code that picks a page freely calls this afterwards.
void EbookReaderModel::alignToSpread()
{
    if (isTwoUp())
        setPosition(m_currentChapterIndex, m_currentPageInChapter - m_currentPageInChapter % 2);
}

qint64 EbookReaderModel::visibleRenderedStart(const EbookChapterLayout &layout) const
{
    // Scroll mode has no pages to ask, so the stored character index is the place. In paged modes
    // it is the first character of the current page, or 0 if the layout lacks that page.
    if (m_settings.pageMode == EbookPageMode::scroll)
        return std::max<qint64>(m_scrollCharIndex, 0);
    const std::optional<EbookTextRange> range = layout.characterRange(m_currentPageInChapter);
    return range ? range->location : 0;
}

// Moves one page or one spread ahead, crossing into the next chapter of a text book. At the end of
// the book it returns before positionDidChange(), so a refused turn has none of its side effects.
void EbookReaderModel::nextPage()
{
    const qint64 step = isTwoUp() ? 2 : 1;
    if (isFixedLayout()) {
        // In two-up display with 10 pages, page 8 is the last spread, since 8 + 2 reaches the
        // count.
        if (m_currentPageInChapter + step >= pageCountOfCurrentChapter())
            return;
        setPosition(0, m_currentPageInChapter + step);
        positionDidChange();
        return;
    }
    if (!document())
        return;
    if (m_currentPageInChapter + step < pageCountOfCurrentChapter()) {
        setPosition(m_currentChapterIndex, m_currentPageInChapter + step);
    } else if (m_currentChapterIndex + 1 < document()->chapters.size()) {
        landInChapter(m_currentChapterIndex + 1, [](qint64) { return 0; });
    } else {
        return;
    }
    positionDidChange();
}

void EbookReaderModel::previousPage()
{
    const qint64 step = isTwoUp() ? 2 : 1;
    if (isFixedLayout()) {
        if (m_currentPageInChapter - step < 0)
            return;
        setPosition(0, m_currentPageInChapter - step);
        positionDidChange();
        return;
    }
    if (!document())
        return;
    if (m_currentPageInChapter - step >= 0) {
        setPosition(m_currentChapterIndex, m_currentPageInChapter - step);
    } else if (m_currentChapterIndex > 0) {
        const bool spread = isTwoUp();
        landInChapter(m_currentChapterIndex - 1, [spread](qint64 count) {
            // Finds the last page of the chapter before, or the left page of its last spread. 9
            // pages give 8; 8 pages give 7, lowered to 6 for a spread. The final max turns a count
            // of 0 into page 0.
            qint64 last = count - 1;
            if (spread)
                last -= last % 2;
            return std::max<qint64>(last, 0);
        });
    } else {
        return;
    }
    positionDidChange();
}

bool EbookReaderModel::canGoForward()
{
    const qint64 step = isTwoUp() ? 2 : 1;
    if (isFixedLayout())
        return m_currentPageInChapter + step < pageCountOfCurrentChapter();
    if (!document())
        return false;
    // A following chapter settles the answer before the page count is asked for. The count matters
    // only in the last chapter.
    if (m_currentChapterIndex + 1 < document()->chapters.size())
        return true;
    return m_currentPageInChapter + step < pageCountOfCurrentChapter();
}

std::optional<EbookTextRange> EbookReaderModel::visiblePageRange()
{
    if (isFixedLayout() || m_settings.pageMode == EbookPageMode::scroll)
        return std::nullopt;
    const EbookChapterLayout *laidOut = layout(m_currentChapterIndex);
    if (!laidOut)
        return std::nullopt;
    const std::optional<EbookTextRange> first = laidOut->characterRange(m_currentPageInChapter);
    if (!first)
        return std::nullopt;
    if (isTwoUp()) {
        // The two pages become one range from the first page's start to the second's end. 400
        // characters from 1000 and 380 from 1400 give 780 characters from 1000. A spread without a
        // second page falls through to the first alone.
        if (const std::optional<EbookTextRange> second = laidOut->characterRange(m_currentPageInChapter + 1))
            return EbookTextRange{first->location, second->end() - first->location};
    }
    return first;
}

// The common follow-up to a move by the reader. Call it after the position is final, because
// prewarming, annotations and decorations read the current chapter and page.
void EbookReaderModel::positionDidChange()
{
    selection().clearSelection();
    schedulePrewarm();
    progressReporter().scheduleSave();
    annotations().refreshVisibleAnnotations();
    refreshDecorations();
    EbookAutoTurnController &turner = autoTurn();
    // A move by the reader starts the automatic turner's wait afresh from the first paragraph.
    // Turns the turner makes itself are left out, so they do not restart its cycle from within.
    if (turner.isRunning() && !turner.isPaused() && !turner.isSelfAdvancing()) {
        turner.setParagraphCursor(0);
        turner.restartCycle();
    }
}

void EbookReaderModel::refreshDecorations()
{
    EbookChapterLayout *laidOut = currentLayout();
    // Fixed-layout books have no text layout and leave here, before modelChanged; a caller that
    // needs that signal for them must emit it itself.
    if (!laidOut)
        return;
    // Annotation marks come first in the list and search marks are appended, and the layout
    // receives both in one call.
    QList<EbookTextDecoration> decorations = annotations().textDecorations(*laidOut);
    decorations.append(searchDecorations(m_currentChapterIndex, *laidOut));
    laidOut->apply(decorations);
    emit modelChanged();
}

void EbookReaderModel::updateOverlayPresented()
{
    if (EbookTextSource *text = textSource())
        text->setOverlayPresented(overlayPresented());
}

// Takes over the server's data for this book, which may arrive before or after the book itself.
void EbookReaderModel::applyInitData(const czk::ReaderInitData &data)
{
    m_serverFile = data.file;
    m_search->setHistory(data.searchHistory);
    m_assetsAvailable = true;
    emit assetsChanged();
    emit searchHistoryChanged();
    annotations().apply(data);
    if (data.progress) {
        // If the book or its layout is not ready, the place is kept. load() and
        // relayoutRestoring() try it again.
        if (!navigate(data.progress->locator))
            m_pendingRestore = data.progress->locator;
    }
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
}

// Lays out the current chapter for the present page size and settings. The answer is true only
// when a pending saved place was applied; callers then leave out their own return to the text
// shown before.
bool EbookReaderModel::relayoutRestoring()
{
    // Layout needs both a reported page size and a text document. Passing this test also means
    // textSource() is not null below.
    if (!(m_pageSize.width() > 0) || !document())
        return false;
    layout(m_currentChapterIndex);
    textSource()->measurePageCounts();
    bool restored = false;
    if (m_pendingRestore && navigate(*m_pendingRestore)) {
        m_pendingRestore.reset();
        restored = true;
    }
    schedulePrewarm();
    emit modelChanged();
    return restored;
}

// --- reading positions

std::optional<czk::LocatorFormat> EbookReaderModel::bookFormat() const
{
    return czk::locatorFormatFromExtension(m_item.ext);
}

std::optional<czk::LocatorScope> EbookReaderModel::locatorScope(qint64 chapter) const
{
    // The current page goes along with the chapter because a fixed-layout book keeps its place in
    // the page number alone, with the chapter at 0.
    return m_source ? m_source->scope(chapter, m_currentPageInChapter) : std::nullopt;
}

// Describes the exact reading place as a point. For text it is the first visible character,
// converted back to a source offset so that it does not depend on type size or page size.
std::optional<czk::BookLocator> EbookReaderModel::currentLocator() const
{
    const auto format = bookFormat();
    const auto scope = locatorScope(m_currentChapterIndex);
    if (!format || !scope)
        return std::nullopt;
    if (isFixedLayout())
        return czk::BookLocator::point(*format, *scope, 0);
    const EbookChapterLayout *laidOut = currentLayout();
    if (!laidOut)
        return std::nullopt;
    // Taking off the title prefix gives the place in the body. A page that begins inside the title
    // would go negative, so 0 - 12 is raised to 0, the start of the body.
    const qint64 body = std::max<qint64>(visibleRenderedStart(*laidOut) - laidOut->titlePrefixLength(), 0);
    return czk::BookLocator::point(*format, *scope, laidOut->sourceMap().sourceOffset(body));
}

std::optional<czk::BookLocator> EbookReaderModel::pageLocator() const
{
    const auto format = bookFormat();
    const auto scope = locatorScope(m_currentChapterIndex);
    if (!format || !scope)
        return std::nullopt;
    if (isFixedLayout())
        return czk::BookLocator::page(*format, *scope, std::nullopt);
    const EbookChapterLayout *laidOut = currentLayout();
    if (!laidOut)
        return std::nullopt;
    const qint64 body = std::max<qint64>(visibleRenderedStart(*laidOut) - laidOut->titlePrefixLength(), 0);
    // Unlike currentLocator(), this uses the start of the source block that holds the first
    // visible character, so places within one block share a locator.
    return czk::BookLocator::page(*format, *scope, laidOut->sourceMap().blockSourceStart(body));
}

// Builds a range locator for one chapter. It gives none for the cbz format, an unknown format or
// scope, or an empty range.
std::optional<czk::BookLocator> EbookReaderModel::rangeLocatorOf(qint64 chapter, qint64 start, qint64 end) const
{
    const auto format = bookFormat();
    const auto scope = locatorScope(chapter);
    if (!format || *format == czk::LocatorFormat::cbz || !scope)
        return std::nullopt;
    // A range longer than the limit is cut at its end, so its start still marks the right place.
    end = std::min(start + czk::BookLocator::maxRangeLength, end);
    if (start >= end)
        return std::nullopt;
    return czk::BookLocator::range(*format, *scope, start, end);
}

std::optional<czk::BookLocator> EbookReaderModel::pageRangeLocator() const
{
    if (isFixedLayout())
        return std::nullopt;
    const EbookChapterLayout *laidOut = currentLayout();
    if (!laidOut)
        return std::nullopt;
    if (m_settings.pageMode != EbookPageMode::scroll) {
        const auto range = laidOut->sourceRange(m_currentPageInChapter);
        return range ? rangeLocatorOf(m_currentChapterIndex, range->lower, range->upper) : std::nullopt;
    }
    const qint64 body = std::max<qint64>(std::max<qint64>(m_scrollCharIndex, 0) - laidOut->titlePrefixLength(), 0);
    const qint64 start = laidOut->sourceMap().sourceOffset(body);
    // Scroll mode has no page end, so a fixed span of rendered characters stands for the visible
    // text. The max keeps the end from falling before the start after mapping.
    const qint64 end = std::max(start, laidOut->sourceMap().sourceOffset(body + kVisibleScrollSpan));
    return rangeLocatorOf(m_currentChapterIndex, start, end);
}

std::optional<czk::BookLocator> EbookReaderModel::secondPageRangeLocator() const
{
    if (!isTwoUp() || isFixedLayout() || m_settings.pageMode == EbookPageMode::scroll)
        return std::nullopt;
    const EbookChapterLayout *laidOut = currentLayout();
    if (!laidOut)
        return std::nullopt;
    const auto range = laidOut->sourceRange(m_currentPageInChapter + 1);
    return range ? rangeLocatorOf(m_currentChapterIndex, range->lower, range->upper) : std::nullopt;
}

std::optional<czk::BookLocator> EbookReaderModel::secondPageLocator() const
{
    if (!isTwoUp() || isFixedLayout() || m_settings.pageMode == EbookPageMode::scroll)
        return std::nullopt;
    const auto format = bookFormat();
    const auto scope = locatorScope(m_currentChapterIndex);
    if (!format || *format == czk::LocatorFormat::cbz || !scope)
        return std::nullopt;
    const EbookChapterLayout *laidOut = currentLayout();
    if (!laidOut)
        return std::nullopt;
    const auto range = laidOut->characterRange(m_currentPageInChapter + 1);
    // The last spread of a chapter can have an empty right side; then there is no second page to
    // describe.
    if (!range)
        return std::nullopt;
    const qint64 body = std::max<qint64>(range->location - laidOut->titlePrefixLength(), 0);
    return czk::BookLocator::page(*format, *scope, laidOut->sourceMap().blockSourceStart(body));
}

std::optional<czk::BookLocator> EbookReaderModel::locator(qint64 sourceStart, qint64 sourceEnd, std::optional<qint64> pdfPage) const
{
    const auto format = bookFormat();
    // A page number counts only while a PDF is open. Otherwise the range belongs to the current
    // chapter's scope.
    const std::optional<czk::LocatorScope> scope =
        pdfPage && pdfDoc() ? std::optional(czk::LocatorScope::page(*pdfPage)) : locatorScope(m_currentChapterIndex);
    if (!format || *format == czk::LocatorFormat::cbz || !scope || sourceStart >= sourceEnd)
        return std::nullopt;
    const qint64 end = std::min(sourceStart + czk::BookLocator::maxRangeLength, sourceEnd);
    if (sourceStart >= end)
        return std::nullopt;
    return czk::BookLocator::range(*format, *scope, sourceStart, end);
}

// Reads a source range of the current chapter as one line of text. If 500 to 560 maps to rendered
// 480 to 530 and the title prefix is 12, it reads 50 characters from 492; a maximum of 20 shortens
// that to 20.
QString EbookReaderModel::excerpt(qint64 sourceStart, qint64 sourceEnd, qint64 maximumLength) const
{
    const EbookChapterLayout *laidOut = currentLayout();
    if (!laidOut)
        return {};
    const qint64 a = laidOut->sourceMap().renderedOffset(sourceStart);
    const qint64 b = laidOut->sourceMap().renderedOffset(sourceEnd);
    const qint64 length = b - a;
    const qint64 position = a + laidOut->titlePrefixLength();
    // A range that is empty, reversed or reaches outside the laid-out text gives an empty string
    // rather than part of the text.
    if (length <= 0 || position < 0 || position + length > laidOut->text().size())
        return {};
    QString text = laidOut->text().mid(position, std::min(length, std::max<qint64>(maximumLength, 0)));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

QString EbookReaderModel::pageExcerpt(qint64 maximumLength) const
{
    // Pages of fixed-layout books have no text layout here, so the page number, counted from 1,
    // stands in for the excerpt.
    if (isFixedLayout())
        return czk::AppLanguageBundle::localizedFormat(QStringLiteral("第 %lld 页"), m_currentPageInChapter + 1);
    const EbookChapterLayout *laidOut = currentLayout();
    if (!laidOut)
        return {};
    const auto range = laidOut->characterRange(m_currentPageInChapter);
    if (!range)
        return {};
    // The shortest of three lengths wins: the text left, the requested maximum and the page
    // itself. The excerpt therefore does not run on into the next page.
    const qint64 length = std::min({laidOut->text().size() - range->location, std::max<qint64>(maximumLength, 0), range->length});
    QString text = laidOut->text().mid(range->location, std::max<qint64>(length, 0));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    qsizetype from = 0;
    qsizetype to = text.size();
    // Line breaks have already become spaces, so trimming blanks here also removes breaks at both
    // ends. The trim follows the cut, so the result can be shorter than the maximum.
    const auto blank = [](QChar ch) { return ch == u' ' || ch == u'\t'; };
    while (from < to && blank(text.at(from)))
        ++from;
    while (to > from && blank(text.at(to - 1)))
        --to;
    return text.mid(from, to - from);
}

QString EbookReaderModel::currentChapterTitle() const
{
    if (isFixedLayout())
        return czk::AppLanguageBundle::localizedFormat(QStringLiteral("第 %lld 页"), m_currentPageInChapter + 1);
    if (!document() || m_currentChapterIndex < 0 || m_currentChapterIndex >= document()->chapters.size())
        return {};
    return document()->chapters.at(m_currentChapterIndex).title;
}

// --- search and history

void EbookReaderModel::setSearchQuery(const QString &query)
{
    // The search methods forward to m_search, which the constructor creates, so they need no null
    // test.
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

// Takes an offset in the rendered body without the title prefix, whereas goTo() takes a source
// offset.
void EbookReaderModel::goToChapter(qint64 chapter, qint64 charOffset)
{
    if (!document() || chapter < 0 || chapter >= document()->chapters.size())
        return;
    const EbookChapterLayout *laidOut = layout(chapter);
    // Offset 0 means the very start of the chapter, title included, so no prefix is added. Offset
    // 340 under a prefix of 12 aims at 352. Without a layout the chapter opens at its first page.
    const qint64 target = laidOut && charOffset > 0 ? charOffset + laidOut->titlePrefixLength() : 0;
    setPosition(chapter, laidOut && charOffset > 0 ? laidOut->pageIndex(target).value_or(0) : 0);
    // Scroll mode opens at the jump's target, not at the old chapter's place.
    setScrollCharIndex(target);
    alignToSpread();
    positionDidChange();
}

void EbookReaderModel::goToTocEntry(const czk::TocNode &entry)
{
    // A PDF's outline names pages.
    if (pdfDoc()) {
        // For a PDF, chapterIndex holds a page index, so it is checked against the page count and
        // used as the page.
        if (entry.chapterIndex < 0 || entry.chapterIndex >= pdfDoc()->pageCount())
            return;
        setPosition(0, entry.chapterIndex);
        alignToSpread();
        positionDidChange();
        emit modelChanged();
        return;
    }
    if (!document() || entry.chapterIndex < 0 || entry.chapterIndex >= document()->chapters.size())
        return;
    if (!entry.fragment.isEmpty()) {
        const czk::ExtractedText &text = extractedText(entry.chapterIndex);
        // The anchor gives a source offset, which is why goTo() is used. An unknown fragment or a
        // failed jump falls through to the start of the chapter.
        if (const auto anchor = text.anchors.constFind(entry.fragment); anchor != text.anchors.cend()) {
            if (goTo(entry.chapterIndex, *anchor)) {
                positionDidChange();
                return;
            }
        }
    }
    goToChapter(entry.chapterIndex, 0);
}

// Moves to a chapter and lets the callback choose the page from that chapter's page count.
// positionDidChange() is left to the caller.
void EbookReaderModel::landInChapter(qint64 chapter, const std::function<qint64(qint64)> &pageOfCount)
{
    // The chapter is switched first, with the old page number kept for a moment, because
    // pageCountOfCurrentChapter() counts for the current chapter. The next line then sets the real
    // page.
    setPosition(chapter, m_currentPageInChapter);
    setPosition(chapter, pageOfCount(pageCountOfCurrentChapter()));
    // Scroll mode opens the chapter at the landing page, not at the old chapter's place.
    const EbookChapterLayout *laidOut = currentLayout();
    const std::optional<EbookTextRange> page = laidOut ? laidOut->characterRange(m_currentPageInChapter) : std::nullopt;
    setScrollCharIndex(page ? page->location : 0);
}

// --- links inside the book

std::optional<std::pair<qint64, qint64>> EbookReaderModel::linkTarget(qint64 chapter, const QString &href)
{
    EbookTextSource *text = textSource();
    return text ? text->linkTarget(chapter, href) : std::nullopt;
}

bool EbookReaderModel::followLink(qint64 chapter, const QString &href)
{
    const std::optional<std::pair<qint64, qint64>> target = linkTarget(chapter, href);
    // A target that goTo() cannot show counts as not followed, so positionDidChange() does not run
    // for it.
    if (!target || !goTo(target->first, target->second))
        return false;
    positionDidChange();
    return true;
}

// --- settings changes and relayout

void EbookReaderModel::dropLayouts()
{
    if (EbookTextSource *text = textSource())
        text->dropLayouts();
}

void EbookReaderModel::storeSettings() const
{
    if (m_services.defaults)
        m_settings.save(*m_services.defaults);
    else
        m_settings.save();
}

// Applies settings that are already stored in the model: saves them, lays the text out again and
// returns to the text that was shown.
void EbookReaderModel::settingsDidChange()
{
    storeSettings();
    // The fraction and the shown offset must be read before dropLayouts(), as both come from the
    // old pages.
    const double fraction = chapterProgressFraction();
    const std::optional<qint64> shown = shownSourceOffset();
    if (EbookTextSource *text = textSource())
        text->followChineseVariant(m_settings.chineseVariant);
    dropLayouts();
    // A saved place applied by this relayout stands; the old fraction is of another page.
    if (!relayoutRestoring())
        restoreShown(shown, fraction);
    emit settingsChanged();
    emit modelChanged();
    ensureSpeech().resyncAfterRelayout();
    EbookAutoTurnController &turner = autoTurn();
    if (turner.isRunning() && !turner.isPaused() && !turner.isSelfAdvancing()) {
        turner.setParagraphCursor(0);
        turner.restartCycle();
    }
}

void EbookReaderModel::updatePageSize(double width, double height)
{
    if (!std::isfinite(width) || !std::isfinite(height))
        return;
    // Sizes are cut to whole units, so 600.7x799.9 becomes 600x799. Small fractional changes while
    // resizing then do not cause a new layout.
    const double w = std::floor(width);
    const double h = std::floor(height);
    // Sizes this small are ignored, so the last usable layout survives a view that is briefly
    // collapsed.
    if (w <= kMinimumPageSide || h <= kMinimumPageSide)
        return;
    if (std::abs(w - m_pageSize.width()) < 1 && std::abs(h - m_pageSize.height()) < 1)
        return;
    // As in settingsDidChange(), the old place is read before the size changes and the layouts go.
    const double fraction = chapterProgressFraction();
    const std::optional<qint64> shown = shownSourceOffset();
    m_pageSize = QSizeF(w, h);
    dropLayouts();
    // A saved place applied by this relayout stands; the old fraction is of another page.
    if (!relayoutRestoring())
        restoreShown(shown, fraction);
    ensureSpeech().resyncAfterRelayout();
}

double EbookReaderModel::chapterProgressFraction() const
{
    const std::map<qint64, qint64> &pageCounts = chapterPageCounts();
    const auto found = pageCounts.find(m_currentChapterIndex);
    // A chapter without a count, or with a single page, has no meaningful share and gives 0. Page
    // 6 of 12 gives 0.5.
    if (found == pageCounts.end() || found->second < 2)
        return 0;
    return double(m_currentPageInChapter) / double(found->second);
}

// The source offset of the first visible text. A page number would point at other text after a new
// layout, while this offset still finds the same words.
std::optional<qint64> EbookReaderModel::shownSourceOffset() const
{
    if (isFixedLayout() || !document())
        return std::nullopt;
    const EbookChapterLayout *laidOut = currentLayout();
    if (!laidOut)
        return std::nullopt;
    const qint64 body = std::max<qint64>(visibleRenderedStart(*laidOut) - laidOut->titlePrefixLength(), 0);
    return laidOut->sourceMap().sourceOffset(body);
}

// The counterpart of shownSourceOffset() for the last visible character. Scroll mode does not know
// where the view ends and answers with the start.
std::optional<qint64> EbookReaderModel::shownSourceEnd() const
{
    if (isFixedLayout() || !document() || m_settings.pageMode == EbookPageMode::scroll)
        return shownSourceOffset();
    const EbookChapterLayout *laidOut = currentLayout();
    if (!laidOut)
        return std::nullopt;
    // The spread's last page of this chapter.
    std::optional<EbookTextRange> range = laidOut->characterRange(m_currentPageInChapter);
    if (isTwoUp()) {
        if (const std::optional<EbookTextRange> second = laidOut->characterRange(m_currentPageInChapter + 1))
            range = second;
    }
    if (!range)
        return std::nullopt;
    // The last character sits at start plus length minus 1. A page of 400 characters from 1000
    // with a title prefix of 12 gives 1387. Treating an empty page as one character long keeps the
    // result at its start.
    const qint64 body = std::max<qint64>(range->location + std::max<qint64>(range->length, 1) - 1 - laidOut->titlePrefixLength(), 0);
    return laidOut->sourceMap().sourceOffset(body);
}

void EbookReaderModel::restoreShown(std::optional<qint64> sourceOffset, double fraction)
{
    // The page that shows the text read before (larger type spreads it over more pages); the
    // share of the chapter's pages only where that text is not known.
    if (!sourceOffset || !goTo(m_currentChapterIndex, *sourceOffset))
        restorePage(fraction);
}

void EbookReaderModel::restorePage(double fraction)
{
    const qint64 count = pageCountOfCurrentChapter();
    const qint64 page = roundedWhole(double(count) * fraction);
    // Rounding can reach the count itself: 0.99 of 20 pages is 19.8, rounded to 20, and is brought
    // back to 19, the last page.
    setPosition(m_currentChapterIndex, std::min(std::max<qint64>(page, 0), count - 1));
    alignToSpread();
}

// Replaces a waiting prewarm with a new one, so a quick run of page turns leads to one prewarm
// after the last of them.
void EbookReaderModel::schedulePrewarm()
{
    cancel(m_prewarmTask);
    m_prewarmTask = platform::CancelToken();
    prewarmLater(QPointer(this), *m_prewarmTask);
}

QCoro::Task<void> EbookReaderModel::prewarmLater(QPointer<EbookReaderModel> self, platform::CancelToken token)
{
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

// Lays out the chapter on the other side of a chapter boundary ahead of time, so that a curl
// across it finds its page ready. Other page modes do without this.
void EbookReaderModel::prewarmNeighbourChapters()
{
    if (!usesPageCurl() || !document())
        return;
    const EbookChapterLayout *laidOut = layout(m_currentChapterIndex);
    if (!laidOut)
        return;
    const qint64 step = isTwoUp() ? 2 : 1;
    // True on the chapter's last page or spread: with 10 pages in two-up display, from page 8 on.
    if (m_currentPageInChapter + step >= laidOut->pageCount() && m_currentChapterIndex + 1 < document()->chapters.size())
        layout(m_currentChapterIndex + 1);
    if (m_currentPageInChapter == 0 && m_currentChapterIndex > 0)
        layout(m_currentChapterIndex - 1);
}

// --- page counting

EbookPageCounts EbookReaderModel::pageCounts() const
{
    // Collects the known page and character counts into one value that works out totals and
    // places. Chapters with neither a layout nor a measurement are covered by the
    // characters-per-page estimate.
    EbookPageCounts counts;
    counts.chapterCount = document() ? document()->chapters.size() : 0;
    for (const auto &[chapter, pages] : chapterPageCounts())
        counts.laidOutPages.insert(chapter, pages);
    for (const auto &[chapter, pages] : measuredPageCounts())
        counts.measuredPages.insert(chapter, pages);
    for (const auto &[chapter, characters] : chapterCharCounts())
        counts.characterCounts.insert(chapter, characters);
    const QSizeF page = m_pageSize.width() == 0 && m_pageSize.height() == 0 ? kEstimatePage : m_pageSize;
    counts.charactersPerPage = double(EbookTypesetter::estimatedCharactersPerPage(m_settings, page.width(), page.height()));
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
        const qint64 total = m_source->pageCount(0);
        // Fixed-layout books count real pages from 1, so page index 4 reads as 5.
        return {std::clamp<qint64>(m_currentPageInChapter + 1, 1, total), total};
    }
    if (!document())
        return {1, 1};
    return pageCounts().bookProgress(m_currentChapterIndex, m_currentPageInChapter);
}

QString EbookReaderModel::pagesLeftInChapterText() const
{
    // On page index 3 of 12, four pages are behind or on show and 8 are left.
    const qint64 left = std::max<qint64>(0, pageCountOfCurrentChapter() - (m_currentPageInChapter + 1));
    return czk::AppLanguageBundle::localizedFormat(QStringLiteral("本章还剩%lld页"), left);
}

// Jumps to a share of the whole book. Unlike goToChapter(), it does not call positionDidChange(),
// so no save is scheduled here.
void EbookReaderModel::goToFraction(double fraction)
{
    if (!document() || document()->chapters.isEmpty())
        return;
    const std::pair<qint64, qint64> place = pageCounts().placeAtFraction(fraction);
    const qint64 page = place.second;
    // The place may come from estimated counts, while the chapter's own count is known only on
    // landing, so the page is bounded again here.
    landInChapter(place.first, [page](qint64 count) { return std::clamp<qint64>(page, 0, count - 1); });
    alignToSpread();
    // Aligning to a spread may have moved back one page after landInChapter() set the scroll
    // index, so the index is taken again from the final page.
    const EbookChapterLayout *laidOut = currentLayout();
    const std::optional<EbookTextRange> landed = laidOut ? laidOut->characterRange(m_currentPageInChapter) : std::nullopt;
    setScrollCharIndex(landed ? landed->location : 0);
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

std::optional<std::pair<QImage, std::optional<QImage>>> EbookReaderModel::adjacentPageImages(bool forward)
{
    if (!imageBook())
        return std::nullopt;
    const qint64 step = isTwoUp() ? 2 : 1;
    const qint64 target = m_currentPageInChapter + (forward ? step : -step);
    // Past either end there is no picture to turn to, and the caller gets none.
    if (target < 0 || target >= imageBook()->pageCount())
        return std::nullopt;
    const std::optional<QImage> first = image(target);
    if (!first)
        return std::nullopt;
    // In two-up display the second picture may be missing, as on a last spread with one page; the
    // first is still returned.
    return std::pair{*first, isTwoUp() ? image(target + 1) : std::nullopt};
}

std::optional<EbookReaderModel::PageRef> EbookReaderModel::currentPage()
{
    const EbookChapterLayout *laidOut = isFixedLayout() ? nullptr : layout(m_currentChapterIndex);
    // The page is reported only if the layout really has it, which covers a page number left over
    // from an earlier layout.
    if (!laidOut || !laidOut->characterRange(m_currentPageInChapter))
        return std::nullopt;
    return PageRef{m_currentChapterIndex, m_currentPageInChapter};
}

std::optional<EbookReaderModel::PageRef> EbookReaderModel::secondPage()
{
    if (!isTwoUp() || isFixedLayout())
        return std::nullopt;
    const EbookChapterLayout *laidOut = layout(m_currentChapterIndex);
    if (!laidOut || !laidOut->characterRange(m_currentPageInChapter + 1))
        return std::nullopt;
    return PageRef{m_currentChapterIndex, m_currentPageInChapter + 1};
}

// Names the page or spread that a turn would show, without moving the current place. It may lay
// out a neighbouring chapter to do so.
std::optional<std::pair<EbookReaderModel::PageRef, std::optional<EbookReaderModel::PageRef>>>
EbookReaderModel::adjacentPages(bool forward)
{
    if (isFixedLayout() || !document())
        return std::nullopt;
    const EbookChapterLayout *laidOut = layout(m_currentChapterIndex);
    if (!laidOut)
        return std::nullopt;
    const bool spread = isTwoUp();
    const qint64 step = spread ? 2 : 1;
    const qint64 p = m_currentPageInChapter;
    const qint64 count = laidOut->pageCount();
    const auto pair = [&](qint64 chapter, qint64 page, const EbookChapterLayout &in) {
        std::optional<PageRef> partner;
        // The partner is left out when the chapter ends on the left page: with 7 pages, page 6
        // stands alone.
        if (spread && page + 1 < in.pageCount())
            partner = PageRef{chapter, page + 1};
        return std::pair{PageRef{chapter, page}, partner};
    };
    if (forward) {
        if (p + step < count)
            return pair(m_currentChapterIndex, p + step, *laidOut);
        if (const EbookChapterLayout *next = layout(m_currentChapterIndex + 1))
            return pair(m_currentChapterIndex + 1, 0, *next);
        return std::nullopt;
    }
    // From page 4 a spread goes back to pages 2 and 3. The right page needs no check, because it
    // lies just before the current one.
    if (p - step >= 0)
        return std::pair{PageRef{m_currentChapterIndex, p - step}, spread ? std::optional(PageRef{m_currentChapterIndex, p - 1}) : std::nullopt};
    if (m_currentChapterIndex > 0) {
        if (const EbookChapterLayout *previous = layout(m_currentChapterIndex - 1)) {
            // The last page of the chapter before, lowered to the left side of its spread: 8 pages
            // give 7, then 6 with 7 as partner. This matches where previousPage() lands.
            qint64 last = previous->pageCount() < 2 ? 0 : previous->pageCount() - 1;
            if (spread)
                last -= last % 2;
            return pair(m_currentChapterIndex - 1, last, *previous);
        }
    }
    return std::nullopt;
}

bool EbookReaderModel::usesPageCurl() const
{
    return m_settings.pageMode == EbookPageMode::flip && (document() || isFixedLayout());
}

void EbookReaderModel::turnPage(bool forward)
{
    // A strip moves a screen at a time before the page turns.
    if (scrollStrip(forward))
        return;
    if (usesPageCurl() && m_curlHost) {
        // A turn asked for during a curl ends that curl and then falls through to a plain turn, so
        // a quick second request is not lost. A curl that starts returns instead, because its host
        // turns the page when the animation ends.
        if (m_curlHost->isCurling())
            m_curlHost->completeCurlNow();
        else if (m_curlHost->turnPageWithCurl(forward))
            return;
    }
    if (forward)
        nextPage();
    else
        previousPage();
}

bool EbookReaderModel::canGoBack() const
{
    // Before the first chapter's start there is nothing to go back to; in later chapters even page
    // 0 can go back.
    if (document() && !isFixedLayout() && m_currentChapterIndex > 0)
        return true;
    return m_currentPageInChapter > 0;
}

bool EbookReaderModel::hasNextChapter() const
{
    return document() && m_currentChapterIndex + 1 < document()->chapters.size();
}

void EbookReaderModel::nextChapter()
{
    if (!hasNextChapter())
        return;
    landInChapter(m_currentChapterIndex + 1, [](qint64) { return 0; });
    positionDidChange();
}

void EbookReaderModel::previousChapter()
{
    if (m_currentChapterIndex < 1)
        return;
    // Lands on the first page of the chapter before, unlike previousPage(), which lands on its
    // last. Fixed-layout books stay in chapter 0 and return above.
    landInChapter(m_currentChapterIndex - 1, [](qint64) { return 0; });
    positionDidChange();
}

QString EbookReaderModel::bookTitle() const
{
    if (const std::optional<QString> own = m_source ? m_source->title() : std::nullopt)
        return *own;
    const qsizetype dot = m_item.name.lastIndexOf(QLatin1Char('.'));
    // Removes only the last extension, so "a.b.epub" becomes "a.b". A name whose only dot comes
    // first, such as ".epub", is kept whole rather than becoming empty.
    return dot > 0 ? m_item.name.left(dot) : m_item.name;
}

QString EbookReaderModel::formatLabel() const
{
    if (const std::optional<QString> own = m_source ? m_source->formatLabel() : std::nullopt)
        return *own;
    return m_item.ext.toUpper();
}

} // namespace quorvel
