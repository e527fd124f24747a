#include "Quorvel/reader/EbookReaderModel.h"

#include "CoreZarnKit/ebook/BookReaderService.h"
#include "CoreZarnKit/ebook/ChineseVariantConverter.h"
#include "CoreZarnKit/ebook/EbookImageBook.h"
#include "CoreZarnKit/ebook/EbookParseError.h"
#include "CoreZarnKit/ebook/EbookService.h"
#include "CoreZarnKit/ebook/HTMLTextExtractor.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/support/Graphemes.h"
#include "CoreZarnKit/support/KeywordMatcher.h"
#include "Quorvel/components/DisplayFormatters.h"
#include "Quorvel/reader/EbookAnnotationStore.h"
#include "Quorvel/reader/EbookAutoTurnController.h"
#include "Quorvel/reader/EbookPictureDecoding.h"
#include "Quorvel/reader/EbookSelectionController.h"
#include "Quorvel/reader/EbookSpeechController.h"
#include "Quorvel/reader/LegacySpeechSynthesizer.h"
#include "Quorvel/reader/ThemedPdfPages.h"
#include "Quorvel/ui/ErrorText.h"
#include "Quorvel/ui/SetIfChanged.h"
#include "Quorvel/ui/UiLanguage.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/log/Logger.h"

#include <QCoreApplication>
#include <QPdfBookmarkModel>
#include <QDir>
#include <QPdfDocument>
#include <QRegularExpression>
#include <QUrl>
#include <QThreadPool>

#include <cmath>
#include <limits>

namespace quorvel {

namespace {

// A PDF's outline as contents: each entry names its page (as its chapter index, -1 for a page
// the file lacks) and lies at its page's share of the file.
QList<czk::TocNode> outlineNodes(const QPdfBookmarkModel &outline, const QModelIndex &parent, qint64 level, int pageCount)
{
    QList<czk::TocNode> nodes;
    for (int row = 0; row < outline.rowCount(parent); ++row) {
        const QModelIndex index = outline.index(row, 0, parent);
        const int page = outline.data(index, int(QPdfBookmarkModel::Role::Page)).toInt();
        const bool known = page >= 0 && page < pageCount;
        QString title = outline.data(index, int(QPdfBookmarkModel::Role::Title)).toString().trimmed();
        if (title.isEmpty())
            title = QStringLiteral("未命名");
        czk::TocNode node(czk::TocNode::makeId(), title, known ? page : -1, level, outlineNodes(outline, index, level + 1, pageCount));
        if (known)
            node.progress = double(page) / double(pageCount);
        nodes.append(std::move(node));
    }
    return nodes;
}

QList<czk::TocNode> outlineOf(QPdfDocument &document)
{
    QPdfBookmarkModel outline;
    outline.setDocument(&document);
    return outlineNodes(outline, {}, 0, document.pageCount());
}

} // namespace

namespace {

constexpr std::array kPanelNames{u"toc", u"bookmarks", u"highlights", u"notes", u"search"};
constexpr qsizetype kSnippetContext = 18;
// Enough UTF-16 units to hold the snippet's context characters before a match.
constexpr qsizetype kSnippetLookBehind = kSnippetContext * 8;
// The page the estimates assume before the reader view reported one.
constexpr QSizeF kEstimatePage{600, 700};
constexpr double kMinimumPageSide = 40;
const QColor kFindHighlightColor(0xFF, 0xEB, 0x3B);

const platform::Logger &readerLog()
{
    static const platform::Logger log(QStringLiteral("com.zarn.quorvel.mac"), QStringLiteral("ebook-reader"));
    return log;
}

// The reader's and the parser's own descriptions; the common text for the rest.
QString failureText(const std::exception &error)
{
    if (const auto *reader = dynamic_cast<const czk::BookReaderError *>(&error))
        return reader->errorDescription();
    if (const auto *parse = dynamic_cast<const czk::EbookParseError *>(&error))
        return parse->errorDescription();
    return errorText(error);
}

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
    return static_cast<qint64>(std::round(std::clamp(value, -1e15, 1e15)));
}

// The position of a locator inside its scope.
qint64 characterPosition(const czk::BookLocator &locator)
{
    return locator.offset.value_or(locator.block.value_or(locator.start.value_or(0)));
}

} // namespace

QString toRaw(ReaderPanel panel)
{
    return QString::fromUtf16(kPanelNames[static_cast<std::size_t>(panel)]);
}

std::optional<ReaderPanel> readerPanelFromRaw(const QString &raw)
{
    for (ReaderPanel panel : kAllReaderPanels) {
        if (toRaw(panel) == raw)
            return panel;
    }
    return std::nullopt;
}

QString searchSnippet(const QString &text, qint64 matchStart, qint64 matchLength)
{
    const qint64 matchEnd = std::min<qint64>(text.size(), matchStart + matchLength);
    const qint64 windowStart = std::max<qint64>(0, matchStart - kSnippetLookBehind);
    const QStringList before = czk::graphemeClusters(QStringView(text).mid(windowStart, matchStart - windowStart));
    qint64 start = matchStart;
    for (qsizetype i = before.size() - 1; i >= 0 && before.size() - i <= kSnippetContext; --i)
        start -= before[i].size();
    const qint64 end = matchEnd + czk::graphemePrefixLength(QStringView(text).mid(matchEnd), kSnippetContext);
    QString snippet = text.mid(start, end - start);
    snippet.replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (start > 0)
        snippet.prepend(QChar(0x2026));
    if (end < text.size())
        snippet.append(QChar(0x2026));
    return snippet;
}

// --- state and opening

EbookReaderModel::EbookReaderModel(Services services, czk::FileItem item, std::optional<QString> shareId, QObject *parent)
    : EbookProgressSource(parent), m_services(std::move(services)), m_item(std::move(item)), m_shareId(std::move(shareId))
{
    if (m_services.client)
        m_readerService = std::make_unique<czk::BookReaderService>(*m_services.client);
    m_settings = m_services.defaults ? EbookSettings::load(*m_services.defaults) : EbookSettings::load();
    m_pageImageBound = largestScreenPixels();
    m_cachedChineseVariant = m_settings.chineseVariant;
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, [this] {
        if (m_toastMessage)
            emit toastChanged();
    });
}

EbookReaderModel::~EbookReaderModel()
{
    m_lifetime.cancel();
    cancel(m_loadTask);
    cancel(m_charCountTask);
    cancel(m_measureTask);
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

void EbookReaderModel::setPosition(qint64 chapter, qint64 page)
{
    if (m_currentChapterIndex == chapter && m_currentPageInChapter == page)
        return;
    m_currentChapterIndex = chapter;
    m_currentPageInChapter = page;
    m_stripOffset = 0;
    emit positionChanged();
}

std::optional<QSizeF> EbookReaderModel::stripBox(QSizeF picture, QSizeF viewport)
{
    const double width = viewport.width() - 2 * kStripInset;
    const double height = viewport.height() - 2 * kStripInset;
    if (!(picture.width() > 0) || !(picture.height() > 0) || !(width > 0) || !(height > 0))
        return std::nullopt;
    // The 3:4 box a page is fitted into, and how wide the picture would be in it.
    const double box = std::min(0.75 * height, width);
    const double fitted = std::min(box, height * picture.width() / picture.height());
    if (fitted >= box / 2 || picture.height() < 2 * picture.width())
        return std::nullopt;
    const double shown = std::min(width, std::max(box, picture.width()));
    return QSizeF(shown, shown * picture.height() / picture.width());
}

std::optional<QSizeF> EbookReaderModel::stripSize()
{
    if (!m_imageBook || isTwoUp())
        return std::nullopt;
    if (!image(m_currentPageInChapter))
        return std::nullopt;
    return stripBox(QSizeF(m_imageCache.at(m_currentPageInChapter).original), m_fixedViewport);
}

void EbookReaderModel::setFixedViewport(QSizeF size)
{
    if (m_fixedViewport == size)
        return;
    m_fixedViewport = size;
    m_stripOffset = 0;
    emit modelChanged();
}

bool EbookReaderModel::scrollStrip(bool forward)
{
    const std::optional<QSizeF> strip = stripSize();
    if (!strip)
        return false;
    const double screen = m_fixedViewport.height() - 2 * kStripInset;
    const double end = std::max(strip->height() - screen, 0.0);
    const double step = screen * kStripStep;
    const double next = forward ? std::min(m_stripOffset + step, end) : std::max(m_stripOffset - step, 0.0);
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

void EbookReaderModel::openBook()
{
    if (m_document || m_imageBook || m_pdfDoc)
        return;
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
                if (self)
                    self->setLoadProgress(std::pair{received, total});
            },
            Qt::QueuedConnection);
    };
    try {
        if (item.ext.toLower() == u"pdf") {
            std::shared_ptr<czk::PreviewAssetLease> lease = co_await books->acquirePDF(request, kSizeLimit, progress, token);
            if (!self || token.isCancelled())
                co_return;
            self->m_assetLease = lease;
            self->setPosition(0, 0);
            self->setLoading(false);
            self->setLoadProgress(std::nullopt);
            auto pdf = std::make_unique<QPdfDocument>();
            pdf->load(lease->path());
            if (pdf->status() != QPdfDocument::Status::Ready || pdf->pageCount() < 1) {
                self->setErrorMessage(czk::AppLanguageBundle::localized(QStringLiteral("PDF 解析失败或内容为空")));
                co_return;
            }
            ThemedPdfPages::set(paperColor(self->m_settings.theme), self->m_settings.theme == EbookTheme::dark);
            self->m_pdfDoc = std::move(pdf);
            self->m_pdfOutline = outlineOf(*self->m_pdfDoc);
            emit self->bookChanged();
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
            self->m_imageBook = images->book;
            emit self->bookChanged();
            if (self->m_imageBook->pageCount() < 1) {
                self->setErrorMessage(czk::AppLanguageBundle::localized(QStringLiteral("电子书内容为空")));
                co_return;
            }
            if (self->m_pendingRestore && self->navigate(*self->m_pendingRestore))
                self->m_pendingRestore.reset();
            emit self->modelChanged();
            co_return;
        }
        self->m_document = std::get<czk::EbookContent::Text>(std::move(loaded.content.value)).document;
        emit self->bookChanged();
        if (self->m_document->chapters.isEmpty()) {
            self->setErrorMessage(czk::AppLanguageBundle::localized(QStringLiteral("电子书内容为空")));
            co_return;
        }
        self->relayoutAndRestore();
        self->prewarmCharacterCounts();
    } catch (const std::exception &error) {
        if (platform::isCancellation(error) || token.isCancelled() || !self)
            co_return;
        self->setLoadFailure(failureText(error));
    }
}

void EbookReaderModel::prewarmCharacterCounts()
{
    if (!m_document || m_document->chapters.isEmpty())
        return;
    cancel(m_charCountTask);
    m_charCountTask = platform::CancelToken();
    const platform::CancelToken token = *m_charCountTask;
    const czk::EbookChapterList chapters = m_document->chapters;
    const QPointer self(this);
    QThreadPool::globalInstance()->start(
        [chapters, token, self] {
            std::map<qint64, qint64> counts;
            for (qsizetype i = 0; i < chapters.size(); ++i) {
                if (token.isCancelled())
                    return;
                counts[i] = czk::graphemeCount(EbookTypesetter::extractedBody(chapters.at(i)).text);
            }
            if (token.isCancelled())
                return;
            QMetaObject::invokeMethod(
                qApp,
                [self, token, counts = std::move(counts)] {
                    if (!self || token.isCancelled())
                        return;
                    self->m_chapterCharCounts = counts;
                    emit self->modelChanged();
                },
                Qt::QueuedConnection);
        },
        QThread::LowPriority);
}

void EbookReaderModel::measurePageCounts()
{
    if (!m_services.measuresPages || !m_document || m_document->chapters.isEmpty() || !(m_pageSize.width() > 0))
        return;
    std::pair<EbookSettings, QSizeF> key{m_settings, m_pageSize};
    if (m_measuredFor == key)
        return;
    cancel(m_measureTask);
    m_measuredPageCounts.clear();
    m_measuredFor = key;
    m_measureTask = platform::CancelToken();
    const platform::CancelToken token = *m_measureTask;
    const QPointer self(this);
    // The chapters are laid out exactly as layout(forChapter:) lays them out, each on its own
    // document made and dropped on the worker thread.
    QThreadPool::globalInstance()->start(
        [book = *m_document, key, installed = m_services.installedFamilies, token, self] {
            const auto &[settings, page] = key;
            std::map<qint64, qint64> counts;
            for (qsizetype i = 0; i < book.chapters.size(); ++i) {
                if (token.isCancelled())
                    return;
                const czk::EbookChapter &chapter = book.chapters.at(i);
                const czk::ExtractedText body =
                    czk::ChineseVariantConverter::convertExtracted(EbookTypesetter::extractedBody(chapter), settings.chineseVariant);
                const QString title = czk::ChineseVariantConverter::convert(chapter.title, settings.chineseVariant);
                const EbookChapterLayout laidOut(page, EbookTypesetter::compose(title, body, settings, &book, page, installed));
                counts[i] = std::max<qint64>(1, laidOut.pageCount());
            }
            if (token.isCancelled())
                return;
            QMetaObject::invokeMethod(
                qApp,
                [self, token, key, counts = std::move(counts)] {
                    if (!self || token.isCancelled() || self->m_measuredFor != key)
                        return;
                    self->m_measuredPageCounts = counts;
                    emit self->modelChanged();
                },
                Qt::QueuedConnection);
        },
        QThread::LowPriority);
}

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
    cancel(m_prewarmTask);
    cancel(m_charCountTask);
    cancel(m_measureTask);
    if (m_loadTask)
        m_loadTask->cancel();
    // The controller stays, shut down: the views bound to it keep an object that reads nothing
    // more aloud.
    if (m_speech)
        m_speech->shutdown();
    progressReporter().stop();
    autoTurn().stop();
    m_pdfDoc.reset();
    m_pdfOutline.clear();
    m_imageBook.reset();
    m_imageCache.clear();
    m_imageFailures.clear();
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

QCoro::Task<void> EbookReaderModel::clearToastLater(QPointer<EbookReaderModel> self, UiText message)
{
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
    if (m_imageBook)
        return {ReaderPanel::bookmarks};
    if (m_pdfDoc && !m_pdfOutline.isEmpty())
        return {ReaderPanel::toc, ReaderPanel::bookmarks, ReaderPanel::highlights, ReaderPanel::notes};
    if (m_pdfDoc)
        return {ReaderPanel::bookmarks, ReaderPanel::highlights, ReaderPanel::notes};
    return QList<ReaderPanel>(kAllReaderPanels.begin(), kAllReaderPanels.end());
}

platform::UserDefaults &EbookReaderModel::defaults() const
{
    return m_services.defaults ? *m_services.defaults : platform::UserDefaults::standard();
}

EbookSpeechController &EbookReaderModel::ensureSpeech()
{
    if (!m_speech)
        m_speech = std::make_unique<EbookSpeechController>(this);
    return *m_speech;
}

std::unique_ptr<LegacySpeechSynthesizer> EbookReaderModel::makeSpeechSynthesizer() const
{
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

void EbookReaderModel::setSettings(const EbookSettings &settings)
{
    if (setIfChanged(m_settings, settings))
        emit settingsChanged();
}

void EbookReaderModel::setShowSettings(bool show)
{
    if (!setIfChanged(m_showSettings, show))
        return;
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

void EbookReaderModel::setSearchQuery(const QString &query)
{
    if (setIfChanged(m_searchQuery, query))
        emit searchChanged();
}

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
    QList<qint64> pages;
    for (const auto &entry : m_imageCache)
        pages.append(entry.first);
    return pages;
}

qint64 EbookReaderModel::cachedImageBytes() const
{
    qint64 bytes = 0;
    for (const auto &entry : m_imageCache)
        bytes += entry.second.image.sizeInBytes();
    return bytes;
}

QSize EbookReaderModel::pageImageBound() const
{
    return m_pageImageBound;
}

void EbookReaderModel::setPageImageBound(QSize pixels)
{
    if (pixels.isEmpty() || m_pageImageBound == pixels)
        return;
    m_pageImageBound = pixels;
    m_imageCache.clear();
    m_imageFailures.clear();
    emit modelChanged();
}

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

// --- pages and navigation

EbookChapterLayout *EbookReaderModel::layout(qint64 chapter)
{
    return sharedLayout(chapter).get();
}

std::shared_ptr<EbookChapterLayout> EbookReaderModel::sharedLayout(qint64 chapter)
{
    if (!(m_pageSize.width() > 0) || !m_document || chapter < 0 || chapter >= m_document->chapters.size())
        return nullptr;
    if (auto found = m_layouts.find(chapter); found != m_layouts.end())
        return found->second;
    const czk::ExtractedText &extracted = extractedText(chapter);
    const QString title = czk::ChineseVariantConverter::convert(m_document->chapters.at(chapter).title, m_settings.chineseVariant);
    auto laidOut = std::make_shared<EbookChapterLayout>(
        m_pageSize, EbookTypesetter::compose(title, extracted, m_settings, &*m_document, m_pageSize, m_services.installedFamilies));
    laidOut->setReaderOverlayPresented(overlayPresented());
    m_chapterPageCounts[chapter] = std::max<qint64>(1, laidOut->pageCount());
    m_layouts[chapter] = laidOut;
    return laidOut;
}

EbookChapterLayout *EbookReaderModel::currentLayout() const
{
    // Laying out is a cache fill, not a change of what the model shows.
    return const_cast<EbookReaderModel *>(this)->layout(m_currentChapterIndex);
}

bool EbookReaderModel::isTwoUp() const
{
    return m_settings.columns == EbookColumns::double_ && m_twoUpAllowed &&
           (isFixedLayout() || m_settings.pageMode != EbookPageMode::scroll);
}

bool EbookReaderModel::navigate(const czk::BookLocator &locator)
{
    const qint64 position = characterPosition(locator);
    const czk::LocatorScope &scope = locator.scope;
    if (const auto *spine = scope.as<czk::LocatorScope::Spine>()) {
        if (!m_document)
            return false;
        for (qsizetype i = 0; i < m_document->chapters.size(); ++i) {
            if (m_document->chapters.at(i).id == spine->idref)
                return goTo(i, position);
        }
        return false;
    }
    const auto *page = scope.as<czk::LocatorScope::Page>();
    const auto *imagePage = scope.as<czk::LocatorScope::ImagePage>();
    if (page || imagePage) {
        if (!isFixedLayout())
            return false;
        const qint64 number = page ? page->index : imagePage->index;
        const qint64 count = pageCountOfCurrentChapter();
        setPosition(0, std::min(std::max<qint64>(number, 0), std::max<qint64>(count - 1, 0)));
        alignToSpread();
        emit modelChanged();
        return true;
    }
    if (!m_document || m_document->chapters.isEmpty())
        return false;
    qint64 chapter = 0;
    for (qsizetype i = m_document->chapters.size() - 1; i >= 0; --i) {
        if (m_document->chapters.at(i).sourceBaseOffset <= position) {
            chapter = i;
            break;
        }
    }
    return goTo(chapter, position);
}

bool EbookReaderModel::goTo(qint64 chapter, qint64 sourceOffset)
{
    if (!m_document || chapter < 0 || chapter >= m_document->chapters.size())
        return false;
    EbookChapterLayout *laidOut = layout(chapter);
    if (!laidOut) {
        setPosition(chapter, 0);
        return false;
    }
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
    if (auto found = m_extractedCache.find(chapter); found != m_extractedCache.end())
        return found->second;
    if (!m_document || chapter < 0 || chapter >= m_document->chapters.size())
        return empty;
    const czk::EbookChapter &source = m_document->chapters.at(chapter);
    return m_extractedCache[chapter] = czk::ChineseVariantConverter::convertExtracted(EbookTypesetter::extractedBody(source),
                                                                                      m_settings.chineseVariant);
}

qint64 EbookReaderModel::pageCountOfCurrentChapter() const
{
    if (m_imageBook)
        return std::max<qint64>(1, m_imageBook->pageCount());
    if (m_pdfDoc)
        return std::max<qint64>(1, m_pdfDoc->pageCount());
    const EbookChapterLayout *laidOut = currentLayout();
    return laidOut ? std::max<qint64>(1, laidOut->pageCount()) : 1;
}

void EbookReaderModel::alignToSpread()
{
    if (isTwoUp())
        setPosition(m_currentChapterIndex, m_currentPageInChapter - m_currentPageInChapter % 2);
}

qint64 EbookReaderModel::visibleRenderedStart(const EbookChapterLayout &layout) const
{
    if (m_settings.pageMode == EbookPageMode::scroll)
        return std::max<qint64>(m_scrollCharIndex, 0);
    const std::optional<EbookTextRange> range = layout.characterRange(m_currentPageInChapter);
    return range ? range->location : 0;
}

void EbookReaderModel::nextPage()
{
    const qint64 step = isTwoUp() ? 2 : 1;
    if (isFixedLayout()) {
        if (m_currentPageInChapter + step >= pageCountOfCurrentChapter())
            return;
        setPosition(0, m_currentPageInChapter + step);
        positionDidChange();
        return;
    }
    if (!m_document)
        return;
    if (m_currentPageInChapter + step < pageCountOfCurrentChapter()) {
        setPosition(m_currentChapterIndex, m_currentPageInChapter + step);
    } else if (m_currentChapterIndex + 1 < m_document->chapters.size()) {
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
    if (!m_document)
        return;
    if (m_currentPageInChapter - step >= 0) {
        setPosition(m_currentChapterIndex, m_currentPageInChapter - step);
    } else if (m_currentChapterIndex > 0) {
        const bool spread = isTwoUp();
        landInChapter(m_currentChapterIndex - 1, [spread](qint64 count) {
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
    if (!m_document)
        return false;
    if (m_currentChapterIndex + 1 < m_document->chapters.size())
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
        if (const std::optional<EbookTextRange> second = laidOut->characterRange(m_currentPageInChapter + 1))
            return EbookTextRange{first->location, second->end() - first->location};
    }
    return first;
}

void EbookReaderModel::positionDidChange()
{
    selection().clearSelection();
    schedulePrewarm();
    progressReporter().scheduleSave();
    annotations().refreshVisibleAnnotations();
    refreshDecorations();
    EbookAutoTurnController &turner = autoTurn();
    if (turner.isRunning() && !turner.isPaused() && !turner.isSelfAdvancing()) {
        turner.setParagraphCursor(0);
        turner.restartCycle();
    }
}

void EbookReaderModel::refreshDecorations()
{
    EbookChapterLayout *laidOut = currentLayout();
    if (!laidOut)
        return;
    QList<EbookTextDecoration> decorations = annotations().textDecorations(*laidOut);
    decorations.append(searchDecorations(m_currentChapterIndex, *laidOut));
    laidOut->apply(decorations);
    emit modelChanged();
}

void EbookReaderModel::updateOverlayPresented()
{
    const bool presented = overlayPresented();
    for (auto &entry : m_layouts)
        entry.second->setReaderOverlayPresented(presented);
}

void EbookReaderModel::applyInitData(const czk::ReaderInitData &data)
{
    m_serverFile = data.file;
    m_searchHistory = data.searchHistory;
    m_assetsAvailable = true;
    emit assetsChanged();
    emit searchHistoryChanged();
    annotations().apply(data);
    if (data.progress) {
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

bool EbookReaderModel::relayoutRestoring()
{
    if (!(m_pageSize.width() > 0) || !m_document)
        return false;
    layout(m_currentChapterIndex);
    measurePageCounts();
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
    if (m_imageBook)
        return czk::LocatorScope::imagePage(m_currentPageInChapter);
    if (m_pdfDoc)
        return czk::LocatorScope::page(m_currentPageInChapter);
    if (!m_document || chapter < 0 || chapter >= m_document->chapters.size())
        return std::nullopt;
    return m_document->chapters.at(chapter).scope;
}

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
    return czk::BookLocator::page(*format, *scope, laidOut->sourceMap().blockSourceStart(body));
}

std::optional<czk::BookLocator> EbookReaderModel::rangeLocatorOf(qint64 chapter, qint64 start, qint64 end) const
{
    const auto format = bookFormat();
    const auto scope = locatorScope(chapter);
    if (!format || *format == czk::LocatorFormat::cbz || !scope)
        return std::nullopt;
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
    if (!range)
        return std::nullopt;
    const qint64 body = std::max<qint64>(range->location - laidOut->titlePrefixLength(), 0);
    return czk::BookLocator::page(*format, *scope, laidOut->sourceMap().blockSourceStart(body));
}

std::optional<czk::BookLocator> EbookReaderModel::locator(qint64 sourceStart, qint64 sourceEnd, std::optional<qint64> pdfPage) const
{
    const auto format = bookFormat();
    const std::optional<czk::LocatorScope> scope =
        pdfPage && m_pdfDoc ? std::optional(czk::LocatorScope::page(*pdfPage)) : locatorScope(m_currentChapterIndex);
    if (!format || *format == czk::LocatorFormat::cbz || !scope || sourceStart >= sourceEnd)
        return std::nullopt;
    const qint64 end = std::min(sourceStart + czk::BookLocator::maxRangeLength, sourceEnd);
    if (sourceStart >= end)
        return std::nullopt;
    return czk::BookLocator::range(*format, *scope, sourceStart, end);
}

QString EbookReaderModel::excerpt(qint64 sourceStart, qint64 sourceEnd, qint64 maximumLength) const
{
    const EbookChapterLayout *laidOut = currentLayout();
    if (!laidOut)
        return {};
    const qint64 a = laidOut->sourceMap().renderedOffset(sourceStart);
    const qint64 b = laidOut->sourceMap().renderedOffset(sourceEnd);
    const qint64 length = b - a;
    const qint64 position = a + laidOut->titlePrefixLength();
    if (length <= 0 || position < 0 || position + length > laidOut->text().size())
        return {};
    QString text = laidOut->text().mid(position, std::min(length, std::max<qint64>(maximumLength, 0)));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

QString EbookReaderModel::pageExcerpt(qint64 maximumLength) const
{
    if (isFixedLayout())
        return czk::AppLanguageBundle::localizedFormat(QStringLiteral("第 %lld 页"), m_currentPageInChapter + 1);
    const EbookChapterLayout *laidOut = currentLayout();
    if (!laidOut)
        return {};
    const auto range = laidOut->characterRange(m_currentPageInChapter);
    if (!range)
        return {};
    const qint64 length = std::min({laidOut->text().size() - range->location, std::max<qint64>(maximumLength, 0), range->length});
    QString text = laidOut->text().mid(range->location, std::max<qint64>(length, 0));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    qsizetype from = 0;
    qsizetype to = text.size();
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
    if (!m_document || m_currentChapterIndex < 0 || m_currentChapterIndex >= m_document->chapters.size())
        return {};
    return m_document->chapters.at(m_currentChapterIndex).title;
}

// --- search and history

void EbookReaderModel::performSearch()
{
    QString query = m_searchQuery;
    const auto blank = [](QChar ch) { return ch == u' ' || ch == u'\t'; };
    while (!query.isEmpty() && blank(query.front()))
        query.remove(0, 1);
    while (!query.isEmpty() && blank(query.back()))
        query.chop(1);
    if (isFixedLayout() || query.isEmpty() || !m_document) {
        m_searchResults.clear();
        m_searchHasMore = false;
        m_activeSearchQuery.clear();
        emit searchChanged();
        refreshDecorations();
        return;
    }
    m_activeSearchQuery = query;
    saveSearchHistory(query);
    const QString needle = czk::ChineseVariantConverter::convert(query, m_settings.chineseVariant);
    QList<EbookSearchHit> hits;
    for (qsizetype chapter = 0; chapter < m_document->chapters.size() && hits.size() < kMaxSearchHits; ++chapter) {
        const QString &text = extractedText(chapter).text;
        QString title;
        qsizetype from = 0;
        while (hits.size() < kMaxSearchHits) {
            const qsizetype at = text.indexOf(needle, from, Qt::CaseInsensitive);
            if (at < 0)
                break;
            if (title.isNull())
                title = czk::ChineseVariantConverter::convert(m_document->chapters.at(chapter).title, m_settings.chineseVariant);
            hits.append({QUuid::createUuid(), chapter, title, at, searchSnippet(text, at, needle.size())});
            from = at + needle.size();
        }
    }
    // At the cap, whether the book holds one more: the list then says it shows only the first.
    m_searchHasMore = false;
    if (hits.size() >= kMaxSearchHits) {
        const EbookSearchHit &last = hits.last();
        for (qsizetype chapter = last.chapterIndex; chapter < m_document->chapters.size() && !m_searchHasMore; ++chapter) {
            const qsizetype from = chapter == last.chapterIndex ? last.charOffset + needle.size() : 0;
            m_searchHasMore = extractedText(chapter).text.indexOf(needle, from, Qt::CaseInsensitive) >= 0;
        }
    }
    m_searchResults = hits;
    emit searchChanged();
    refreshDecorations();
}

void EbookReaderModel::clearSearch()
{
    m_searchQuery.clear();
    m_searchResults.clear();
    m_searchHasMore = false;
    m_activeSearchQuery.clear();
    emit searchChanged();
    refreshDecorations();
}

QList<EbookTextDecoration> EbookReaderModel::searchDecorations(qint64 chapter, const EbookChapterLayout &layout)
{
    QList<EbookTextDecoration> marks;
    if (m_activeSearchQuery.isEmpty())
        return marks;
    const QString &text = extractedText(chapter).text;
    for (const auto &range : czk::KeywordMatcher::nsRanges(m_activeSearchQuery, text)) {
        marks.append({{range.location + layout.titlePrefixLength(), range.length},
                      EbookTextDecoration::Highlight{czk::HighlightStyle::background},
                      kFindHighlightColor});
    }
    return marks;
}

void EbookReaderModel::goToChapter(qint64 chapter, qint64 charOffset)
{
    if (!m_document || chapter < 0 || chapter >= m_document->chapters.size())
        return;
    const EbookChapterLayout *laidOut = layout(chapter);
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
    if (m_pdfDoc) {
        if (entry.chapterIndex < 0 || entry.chapterIndex >= m_pdfDoc->pageCount())
            return;
        setPosition(0, entry.chapterIndex);
        alignToSpread();
        positionDidChange();
        emit modelChanged();
        return;
    }
    if (!m_document || entry.chapterIndex < 0 || entry.chapterIndex >= m_document->chapters.size())
        return;
    if (!entry.fragment.isEmpty()) {
        const czk::ExtractedText &text = extractedText(entry.chapterIndex);
        if (const auto anchor = text.anchors.constFind(entry.fragment); anchor != text.anchors.cend()) {
            if (goTo(entry.chapterIndex, *anchor)) {
                positionDidChange();
                return;
            }
        }
    }
    goToChapter(entry.chapterIndex, 0);
}

void EbookReaderModel::landInChapter(qint64 chapter, const std::function<qint64(qint64)> &pageOfCount)
{
    setPosition(chapter, m_currentPageInChapter);
    setPosition(chapter, pageOfCount(pageCountOfCurrentChapter()));
    // Scroll mode opens the chapter at the landing page, not at the old chapter's place.
    const EbookChapterLayout *laidOut = currentLayout();
    const std::optional<EbookTextRange> page = laidOut ? laidOut->characterRange(m_currentPageInChapter) : std::nullopt;
    setScrollCharIndex(page ? page->location : 0);
}

namespace {
enum HistoryOp { kSave, kDelete, kClear };
}

void EbookReaderModel::saveSearchHistory(const QString &keyword)
{
    if (!m_assetsAvailable || !m_item.pickCode || !m_readerService)
        return;
    historyCall(QPointer(this), kSave, keyword, {});
}

void EbookReaderModel::deleteSearchHistory(const czk::SearchHistoryEntry &entry)
{
    if (!m_assetsAvailable || !m_item.pickCode || !m_readerService)
        return;
    std::vector<czk::SearchHistoryEntry> before = m_searchHistory;
    std::erase_if(m_searchHistory, [&](const czk::SearchHistoryEntry &e) { return e.id == entry.id; });
    emit searchHistoryChanged();
    historyCall(QPointer(this), kDelete, entry.id, std::move(before));
}

void EbookReaderModel::clearSearchHistory()
{
    if (!m_assetsAvailable || !m_item.pickCode || !m_readerService)
        return;
    std::vector<czk::SearchHistoryEntry> before = m_searchHistory;
    m_searchHistory.clear();
    emit searchHistoryChanged();
    historyCall(QPointer(this), kClear, {}, std::move(before));
}

QCoro::Task<void> EbookReaderModel::historyCall(QPointer<EbookReaderModel> self, int op, QString argument,
                                                std::vector<czk::SearchHistoryEntry> before)
{
    if (!self)
        co_return;
    czk::BookReaderService *service = self->m_readerService.get();
    const QString pickCode = *self->m_item.pickCode;
    const std::optional<QString> shareId = self->m_shareId;
    try {
        if (op == kSave) {
            std::vector<czk::SearchHistoryEntry> list = co_await service->saveSearchHistory(pickCode, shareId, argument);
            if (self && !list.empty()) {
                self->m_searchHistory = std::move(list);
                emit self->searchHistoryChanged();
            }
        } else if (op == kDelete) {
            co_await service->deleteSearchHistory(pickCode, shareId, argument);
        } else {
            co_await service->clearSearchHistory(pickCode, shareId);
        }
    } catch (const std::exception &error) {
        if (platform::isCancellation(error) || !self)
            co_return;
        static const QString prefixes[] = {QStringLiteral("保存搜索历史失败："), QStringLiteral("删除搜索历史失败："),
                                           QStringLiteral("清空搜索历史失败：")};
        readerLog().error(QStringLiteral("%{public}s"), prefixes[op] + failureText(error));
        if (op != kSave) {
            self->m_searchHistory = std::move(before);
            emit self->searchHistoryChanged();
        }
    }
}

// --- links inside the book

std::optional<std::pair<qint64, qint64>> EbookReaderModel::linkTarget(qint64 chapter, const QString &href)
{
    if (!m_document || chapter < 0 || chapter >= m_document->chapters.size())
        return std::nullopt;
    const QString link = href.trimmed();
    if (link.startsWith(czk::LinkRef::kFilePositionPrefix)) {
        // A byte of a MOBI book's whole text, which its chapters' offsets count too.
        bool ok = false;
        const qint64 byte = link.mid(czk::LinkRef::kFilePositionPrefix.size()).toLongLong(&ok);
        if (!ok)
            return std::nullopt;
        std::optional<qint64> found;
        for (qsizetype i = 0; i < m_document->chapters.size(); ++i) {
            const czk::EbookChapter &candidate = m_document->chapters.at(i);
            if (candidate.sourceBaseOffset > byte)
                break;
            found = i;
        }
        if (!found)
            return std::nullopt;
        return std::pair{*found, byte};
    }
    // A scheme (https:, mailto:) leads out of the book.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    if (link.isEmpty() || scheme.match(link).hasMatch())
        return std::nullopt;
    const qsizetype hash = link.indexOf(QLatin1Char('#'));
    QString file = hash < 0 ? link : link.left(hash);
    if (const qsizetype query = file.indexOf(QLatin1Char('?')); query >= 0)
        file.truncate(query);
    file = QUrl::fromPercentEncoding(file.toUtf8());
    const QString fragment = hash < 0 ? QString() : QUrl::fromPercentEncoding(link.mid(hash + 1).toUtf8());
    qint64 target = chapter;
    if (!file.isEmpty()) {
        const QString &from = m_document->chapters.at(chapter).path;
        const qsizetype slash = from.lastIndexOf(QLatin1Char('/'));
        const QString folder = slash < 0 ? QString() : from.left(slash);
        QString full = file.startsWith(QLatin1Char('/')) ? file.mid(1) : folder.isEmpty() ? file : folder + QLatin1Char('/') + file;
        full = QDir::cleanPath(full);
        const QString name = full.mid(full.lastIndexOf(QLatin1Char('/')) + 1);
        std::optional<qint64> byName;
        std::optional<qint64> found;
        for (qsizetype i = 0; i < m_document->chapters.size() && !found; ++i) {
            const QString &path = m_document->chapters.at(i).path;
            if (path.isEmpty())
                continue;
            if (path == full)
                found = i;
            else if (!byName && path.mid(path.lastIndexOf(QLatin1Char('/')) + 1) == name)
                byName = i;
        }
        if (!found)
            found = byName;
        if (!found)
            return std::nullopt;
        target = *found;
    } else if (fragment.isEmpty()) {
        return std::nullopt;
    }
    qint64 offset = m_document->chapters.at(target).sourceBaseOffset;
    if (!fragment.isEmpty()) {
        const czk::ExtractedText &text = extractedText(target);
        if (const auto anchor = text.anchors.constFind(fragment); anchor != text.anchors.cend())
            offset = *anchor;
        else if (target == chapter)
            return std::nullopt;
    }
    return std::pair{target, offset};
}

bool EbookReaderModel::followLink(qint64 chapter, const QString &href)
{
    const std::optional<std::pair<qint64, qint64>> target = linkTarget(chapter, href);
    if (!target || !goTo(target->first, target->second))
        return false;
    positionDidChange();
    return true;
}

// --- settings changes and relayout

void EbookReaderModel::dropLayouts()
{
    m_layouts.clear();
    m_chapterPageCounts.clear();
    // A count for other settings or another page size is of no use; the relayout starts anew.
    if (m_measuredFor != std::pair{m_settings, m_pageSize}) {
        cancel(m_measureTask);
        m_measuredFor.reset();
        m_measuredPageCounts.clear();
    }
}

void EbookReaderModel::storeSettings() const
{
    if (m_services.defaults)
        m_settings.save(*m_services.defaults);
    else
        m_settings.save();
}

void EbookReaderModel::settingsDidChange()
{
    storeSettings();
    const double fraction = chapterProgressFraction();
    const std::optional<qint64> shown = shownSourceOffset();
    if (m_settings.chineseVariant != m_cachedChineseVariant) {
        m_cachedChineseVariant = m_settings.chineseVariant;
        m_extractedCache.clear();
    }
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
    const double w = std::floor(width);
    const double h = std::floor(height);
    if (w <= kMinimumPageSide || h <= kMinimumPageSide)
        return;
    if (std::abs(w - m_pageSize.width()) < 1 && std::abs(h - m_pageSize.height()) < 1)
        return;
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
    const auto found = m_chapterPageCounts.find(m_currentChapterIndex);
    if (found == m_chapterPageCounts.end() || found->second < 2)
        return 0;
    return double(m_currentPageInChapter) / double(found->second);
}

std::optional<qint64> EbookReaderModel::shownSourceOffset() const
{
    if (isFixedLayout() || !m_document)
        return std::nullopt;
    const EbookChapterLayout *laidOut = currentLayout();
    if (!laidOut)
        return std::nullopt;
    const qint64 body = std::max<qint64>(visibleRenderedStart(*laidOut) - laidOut->titlePrefixLength(), 0);
    return laidOut->sourceMap().sourceOffset(body);
}

std::optional<qint64> EbookReaderModel::shownSourceEnd() const
{
    if (isFixedLayout() || !m_document || m_settings.pageMode == EbookPageMode::scroll)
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
    setPosition(m_currentChapterIndex, std::min(std::max<qint64>(page, 0), count - 1));
    alignToSpread();
}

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

void EbookReaderModel::prewarmNeighbourChapters()
{
    if (!usesPageCurl() || !m_document)
        return;
    const EbookChapterLayout *laidOut = layout(m_currentChapterIndex);
    if (!laidOut)
        return;
    const qint64 step = isTwoUp() ? 2 : 1;
    if (m_currentPageInChapter + step >= laidOut->pageCount() && m_currentChapterIndex + 1 < m_document->chapters.size())
        layout(m_currentChapterIndex + 1);
    if (m_currentPageInChapter == 0 && m_currentChapterIndex > 0)
        layout(m_currentChapterIndex - 1);
}

// --- page counting

EbookPageCounts EbookReaderModel::pageCounts() const
{
    EbookPageCounts counts;
    counts.chapterCount = m_document ? m_document->chapters.size() : 0;
    for (const auto &[chapter, pages] : m_chapterPageCounts)
        counts.laidOutPages.insert(chapter, pages);
    for (const auto &[chapter, pages] : m_measuredPageCounts)
        counts.measuredPages.insert(chapter, pages);
    for (const auto &[chapter, characters] : m_chapterCharCounts)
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
        const qint64 total = m_imageBook ? std::max<qint64>(1, m_imageBook->pageCount()) : std::max<qint64>(1, m_pdfDoc->pageCount());
        return {std::clamp<qint64>(m_currentPageInChapter + 1, 1, total), total};
    }
    if (!m_document)
        return {1, 1};
    return pageCounts().bookProgress(m_currentChapterIndex, m_currentPageInChapter);
}

QString EbookReaderModel::pagesLeftInChapterText() const
{
    const qint64 left = std::max<qint64>(0, pageCountOfCurrentChapter() - (m_currentPageInChapter + 1));
    return czk::AppLanguageBundle::localizedFormat(QStringLiteral("本章还剩%lld页"), left);
}

void EbookReaderModel::goToFraction(double fraction)
{
    if (!m_document || m_document->chapters.isEmpty())
        return;
    const std::pair<qint64, qint64> place = pageCounts().placeAtFraction(fraction);
    const qint64 page = place.second;
    landInChapter(place.first, [page](qint64 count) { return std::clamp<qint64>(page, 0, count - 1); });
    alignToSpread();
    const EbookChapterLayout *laidOut = currentLayout();
    const std::optional<EbookTextRange> landed = laidOut ? laidOut->characterRange(m_currentPageInChapter) : std::nullopt;
    setScrollCharIndex(landed ? landed->location : 0);
}

// --- page views, turning and labels

std::optional<QImage> EbookReaderModel::image(qint64 page)
{
    if (auto found = m_imageCache.find(page); found != m_imageCache.end())
        return found->second.image;
    if (!m_imageBook || page < 0 || page >= m_imageBook->pageCount() || m_imageFailures.count(page))
        return std::nullopt;
    const std::optional<QByteArray> bytes = m_imageBook->pageData(page);
    if (!bytes) {
        m_imageFailures[page] = false;
        return std::nullopt;
    }
    // Never larger than a page is drawn: the screen's size, or a strip's width alone (it is
    // shown at the reading area's width and moved through).
    const QSize bound = pageImageBound();
    const auto target = [bound](QSize original) {
        if (original.height() >= 2 * original.width())
            return reducedToFit(original, QSize(bound.width(), std::numeric_limits<int>::max()));
        return reducedToFit(original, bound);
    };
    EbookPicture decoded = decodeEbookPicture(*bytes, target, kMaxPageImageBytes);
    if (decoded.image.isNull()) {
        m_imageFailures[page] = decoded.failure == EbookPicture::Failure::tooLarge;
        return std::nullopt;
    }
    m_imageCache[page] = CachedPage{decoded.image, decoded.original};
    if (qsizetype(m_imageCache.size()) >= kImageCacheTrigger) {
        std::erase_if(m_imageCache, [page](const auto &entry) { return std::abs(entry.first - page) > kImageCacheReach; });
    }
    // Within the byte budget: the pages farthest from this one go first, those behind it
    // before those ahead at the same distance; this one stays.
    qint64 bytesKept = cachedImageBytes();
    while (bytesKept > m_services.imageCacheBudget && m_imageCache.size() > 1) {
        auto farthest = m_imageCache.end();
        for (auto entry = m_imageCache.begin(); entry != m_imageCache.end(); ++entry) {
            if (entry->first != page && (farthest == m_imageCache.end() || std::abs(entry->first - page) > std::abs(farthest->first - page)))
                farthest = entry;
        }
        bytesKept -= farthest->second.image.sizeInBytes();
        m_imageCache.erase(farthest);
    }
    return decoded.image;
}

QString EbookReaderModel::pageFailureText(qint64 page)
{
    if (!m_imageBook || page < 0 || page >= m_imageBook->pageCount() || image(page))
        return {};
    const auto failure = m_imageFailures.find(page);
    return failure != m_imageFailures.end() && failure->second ? QStringLiteral("此页图片过大，无法显示") : QStringLiteral("此页图片无法读取");
}

std::optional<std::pair<QImage, std::optional<QImage>>> EbookReaderModel::adjacentPageImages(bool forward)
{
    if (!m_imageBook)
        return std::nullopt;
    const qint64 step = isTwoUp() ? 2 : 1;
    const qint64 target = m_currentPageInChapter + (forward ? step : -step);
    if (target < 0 || target >= m_imageBook->pageCount())
        return std::nullopt;
    const std::optional<QImage> first = image(target);
    if (!first)
        return std::nullopt;
    return std::pair{*first, isTwoUp() ? image(target + 1) : std::nullopt};
}

std::optional<EbookReaderModel::PageRef> EbookReaderModel::currentPage()
{
    const EbookChapterLayout *laidOut = isFixedLayout() ? nullptr : layout(m_currentChapterIndex);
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

std::optional<std::pair<EbookReaderModel::PageRef, std::optional<EbookReaderModel::PageRef>>>
EbookReaderModel::adjacentPages(bool forward)
{
    if (isFixedLayout() || !m_document)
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
    if (p - step >= 0)
        return std::pair{PageRef{m_currentChapterIndex, p - step}, spread ? std::optional(PageRef{m_currentChapterIndex, p - 1}) : std::nullopt};
    if (m_currentChapterIndex > 0) {
        if (const EbookChapterLayout *previous = layout(m_currentChapterIndex - 1)) {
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
    return m_settings.pageMode == EbookPageMode::flip && (m_document || isFixedLayout());
}

void EbookReaderModel::turnPage(bool forward)
{
    // A strip moves a screen at a time before the page turns.
    if (scrollStrip(forward))
        return;
    if (usesPageCurl() && m_curlHost) {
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
    if (m_document && !isFixedLayout() && m_currentChapterIndex > 0)
        return true;
    return m_currentPageInChapter > 0;
}

bool EbookReaderModel::hasNextChapter() const
{
    return m_document && m_currentChapterIndex + 1 < m_document->chapters.size();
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
    landInChapter(m_currentChapterIndex - 1, [](qint64) { return 0; });
    positionDidChange();
}

QString EbookReaderModel::bookTitle() const
{
    if (m_document)
        return m_document->metadata.title;
    if (m_imageBook)
        return m_imageBook->title();
    const qsizetype dot = m_item.name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? m_item.name.left(dot) : m_item.name;
}

QString EbookReaderModel::formatLabel() const
{
    if (m_document)
        return czk::toRaw(m_document->metadata.format);
    return m_item.ext.toUpper();
}

} // namespace quorvel
