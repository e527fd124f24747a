#pragma once

#include "CoreZarnKit/ebook/BookLocator.h"
#include "CoreZarnKit/ebook/BookReaderRecords.h"
#include "CoreZarnKit/ebook/EbookDocument.h"
#include "CoreZarnKit/ebook/ExtractedText.h"
#include "CoreZarnKit/files/FileItem.h"
#include "Quorvel/features/reader/EbookChapterLayout.h"
#include "Quorvel/features/reader/EbookPageCounts.h"
#include "Quorvel/features/reader/EbookPageCurlHost.h"
#include "Quorvel/features/reader/EbookProgressReporter.h"
#include "Quorvel/features/reader/EbookSettings.h"
#include "Quorvel/features/reader/model/EbookReaderPanels.h"
#include "Quorvel/features/reader/model/EbookReaderPlaces.h"
#include "Quorvel/features/reader/model/EbookReaderPosition.h"
#include "Quorvel/features/reader/model/EbookReaderSearch.h"
#include "Quorvel/features/reader/model/EbookReaderSettings.h"
#include "Quorvel/features/reader/model/EbookReaderToast.h"
#include "Quorvel/features/reader/model/ReaderPanel.h"
#include "Quorvel/features/reader/source/EbookBookSource.h"
#include "Quorvel/foundation/ui/UiText.h"
#include "platform/async/CancelToken.h"
#include "platform/async/Clock.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QPointer>
#include <QSizeF>
#include <QUuid>
#include <QtQml/qqml.h>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class QPdfDocument;

namespace platform {
class UserDefaults;
}

namespace czk {
class APIClient;
class EbookImageBook;
class EbookService;
class PreviewAssetLease;
} // namespace czk

namespace quorvel {

class EbookAnnotationStore;
class EbookAutoTurnController;
class EbookImageSource;
class EbookPdfSource;
class EbookTextSource;
class EbookSelectionController;
class EbookSpeechController;
class LegacySpeechSynthesizer;

// How far a key scrolls the scroll mode's text: a screen less a line, a few lines, or to an end
// of the chapter shown.
enum class EbookScrollStep { screenForward, screenBack, linesForward, linesBack, chapterStart, chapterEnd };

// The state of one reader window, and what the views and the reader's companions see of it. It
// opens the book and coordinates parts that own their state: the open book, read through a
// source of its kind (source/: a text book laid out a chapter at a time, on demand, at the page
// size the reader view reports; page pictures; a PDF), the position and its moves, the places
// shown as locators, search and its history, the panels, the toast (model/). The model keeps the
// settings, the page size and the reading assets kept on the server, and relays a change of
// either to the parts. Background tasks hold the model weakly and end silently when it is gone.
// Main thread.
class EbookReaderModel : public EbookProgressSource {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the reader window")
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(QString errorMessage READ errorMessageText NOTIFY errorMessageChanged)
    Q_PROPERTY(int currentChapterIndex READ currentChapterIndexInt NOTIFY positionChanged)
    Q_PROPERTY(int currentPageInChapter READ currentPageInChapterInt NOTIFY positionChanged)
    Q_PROPERTY(bool showSettings READ showSettings WRITE setShowSettings NOTIFY showSettingsChanged)
    Q_PROPERTY(QString toastMessage READ toastMessageText NOTIFY toastChanged)
    Q_PROPERTY(bool assetsAvailable READ assetsAvailable NOTIFY assetsChanged)
    Q_PROPERTY(bool twoUpAllowed READ twoUpAllowed WRITE setTwoUpAllowed NOTIFY twoUpAllowedChanged)

public:
    static constexpr qint64 kSizeLimit = 524'288'000;
    static constexpr qint64 kLoadProgressThreshold = 20'971'520;
    static constexpr double kToastSeconds = 2.5;
    static constexpr double kPrewarmDelaySeconds = 0.4;
    static constexpr qsizetype kMaxSearchHits = 200;
    static constexpr qint64 kVisibleScrollSpan = 3000;
    static constexpr qsizetype kImageCacheTrigger = 9;
    static constexpr qint64 kImageCacheReach = 4;
    // Page pictures: the most one decoded page keeps, in bytes of its pixels, and the most the
    // cache keeps in all, the decoded pictures and the pages' files the book keeps together;
    // past the budget the pages farthest from the one asked for go first.
    static constexpr qint64 kMaxPageImageBytes = qint64(64) << 20;
    static constexpr qint64 kImageCacheBudgetBytes = qint64(256) << 20;

    // What the model reads books and reading assets with.
    struct Services {
        czk::APIClient *client = nullptr;
        std::shared_ptr<czk::EbookService> books;
        std::shared_ptr<platform::Clock> clock = platform::SystemClock::shared();
        // Where the settings live; the standard user defaults when none.
        platform::UserDefaults *defaults = nullptr;
        // Which font families are installed; the font database when empty.
        EbookTypesetter::InstalledFamilies installedFamilies;
        // What reads aloud; espeak-ng over PulseAudio when none.
        std::function<std::unique_ptr<LegacySpeechSynthesizer>()> speechSynthesizer;
        // Whether the pages of every chapter are counted in the background (off only where the
        // estimates themselves are looked at).
        bool measuresPages = true;
        // The bytes the decoded page pictures may take in all (smaller only in tests).
        qint64 imageCacheBudget = kImageCacheBudgetBytes;
    };

    EbookReaderModel(Services services, czk::FileItem item, std::optional<QString> shareId, QObject *parent = nullptr);
    ~EbookReaderModel() override;

    // --- state and opening
    void openBook();
    void cancelLoading();
    void teardown();
    void showToast(UiText message, EbookToastKind kind) { m_toast->show(std::move(message), kind); }
    bool isFixedLayout() const override { return m_source && m_source->isFixedLayout(); }
    QList<ReaderPanel> availablePanels() const;
    QColor readAloudHighlightColor() const { return m_settings->readAloudHighlightColor(); }

    bool isLoading() const { return m_isLoading; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    // Whether opening ended in a refusal (a failure, a refused size, a cancelled load) that the
    // reader shows in place of the book: nothing of the book is live behind it.
    bool showsRefusal() const { return !m_isLoading && m_errorMessage.has_value(); }
    // The open book, of whichever kind; none before the load made it.
    const EbookBookSource *source() const { return m_source.get(); }
    const std::optional<czk::EbookDocument> &document() const;
    const std::shared_ptr<czk::EbookImageBook> &imageBook() const;
    QPdfDocument *pdfDoc() const;
    // The open PDF's outline, as contents whose entries name pages; empty without one.
    const QList<czk::TocNode> &pdfOutline() const;
    const std::optional<std::pair<qint64, qint64>> &loadProgress() const { return m_loadProgress; }
    qint64 currentChapterIndex() const override { return m_position->chapter(); }
    qint64 currentPageInChapter() const override { return m_position->page(); }
    const EbookSettings &settings() const { return m_settings->settings(); }
    // Replaces the settings; settingsDidChange() follows as the settings panel calls it.
    void setSettings(const EbookSettings &settings) { m_settings->setSettings(settings); }
    bool showSettings() const { return m_panels->showSettings(); }
    void setShowSettings(bool show) { m_panels->setShowSettings(show); }
    const std::optional<ReaderPanel> &activePanel() const { return m_panels->activePanel(); }
    void setActivePanel(std::optional<ReaderPanel> panel) { m_panels->setActivePanel(panel); }
    const QString &searchQuery() const;
    void setSearchQuery(const QString &query);
    const QList<EbookSearchHit> &searchResults() const;
    // The search stopped at kMaxSearchHits with more hits in the book.
    bool searchHasMore() const;
    const QString &activeSearchQuery() const;
    const std::vector<czk::SearchHistoryEntry> &searchHistory() const;
    const std::optional<czk::BookFileInfo> &serverFile() const { return m_serverFile; }
    bool assetsAvailable() const override { return m_assetsAvailable; }
    const std::optional<QString> &assetErrorMessage() const { return m_assetErrorMessage; }
    qint64 scrollCharIndex() const { return m_position->scrollCharIndex(); }
    void setScrollCharIndex(qint64 index) { m_position->setScrollCharIndex(index); }
    // The scroll mode's view came to rest with this character at its top: the place, and the
    // page the footer counts the one that holds it.
    void scrolledTo(qint64 index) { m_position->scrolledTo(index); }
    // The keys in scroll mode: the view that shows the chapter scrolls its text by the step.
    // `repeat`: the key is held down.
    void scrollText(EbookScrollStep step, bool repeat) { emit textScrollRequested(step, repeat); }
    // The toast on show, in the interface language of this moment.
    std::optional<QString> toastMessage() const { return m_toast->message(); }
    EbookToastKind toastKind() const { return m_toast->kind(); }
    bool twoUpAllowed() const { return m_twoUpAllowed; }
    void setTwoUpAllowed(bool allowed);
    const std::optional<czk::BookLocator> &pendingRestore() const { return m_position->pendingRestore(); }
    QSizeF pageSize() const { return m_pageSize; }
    const czk::FileItem &item() const { return m_item; }
    // Where the model keeps its preferences (the standard user defaults unless given).
    platform::UserDefaults &defaults() const { return m_settings->defaults(); }
    // Moves the place without the navigation's side effects (read-aloud keeps the reader on
    // the page it speaks).
    void setPlace(qint64 chapter, qint64 page) { m_position->setPosition(chapter, page); }
    // The time the model's waits take (and its companions', the scroll mode's report).
    const std::shared_ptr<platform::Clock> &clock() const { return m_services.clock; }
    std::optional<QString> shareId() const override { return m_shareId; }
    bool hasAssetLease() const { return m_assetLease != nullptr; }
    const std::map<qint64, qint64> &chapterPageCounts() const;
    const std::map<qint64, qint64> &chapterCharCounts() const;
    // The pages of every chapter at the current settings and page size, laid out in the
    // background; empty until all of them are counted.
    const std::map<qint64, qint64> &measuredPageCounts() const;
    bool hasLayout(qint64 chapter) const;
    qsizetype layoutCount() const;
    qsizetype extractedCacheSize() const;
    // A side panel or the settings cover the page.
    bool overlayPresented() const { return m_panels->overlayPresented(); }
    QList<qint64> cachedImagePages() const;
    // The bytes the page cache holds: the decoded pictures and the pages' files the book keeps.
    qint64 cachedImageBytes() const;
    // The largest size in device pixels a page picture is decoded at (the screens' largest by
    // default); a picture larger is decoded scaled down to it, a strip to its width alone.
    QSize pageImageBound() const;
    void setPageImageBound(QSize pixels);

    void setCurlHost(EbookPageCurlHost *host) { m_curlHost = host; }
    EbookPageCurlHost *curlHost() const { return m_curlHost; }

    // Search in the book and its history; the toast.
    EbookReaderSearch &search() { return *m_search; }
    EbookReaderToast &toast() { return *m_toast; }
    // Companions, made on first use.
    EbookAnnotationStore &annotations();
    EbookProgressReporter &progressReporter();
    EbookSelectionController &selection();
    EbookAutoTurnController &autoTurn();
    EbookSpeechController *speech() const { return m_speech.get(); }
    // The read-aloud controller, made when missing.
    EbookSpeechController &ensureSpeech();
    // A new engine for the read-aloud controller.
    std::unique_ptr<LegacySpeechSynthesizer> makeSpeechSynthesizer() const;

    // The open book as the kind it is; none when another kind (or none) is open.
    EbookTextSource *textSource() const;
    EbookImageSource *imageSource() const;
    EbookPdfSource *pdfSource() const;

    // --- pages and navigation
    EbookChapterLayout *layout(qint64 chapter);
    // The current chapter's layout, laid out when missing.
    EbookChapterLayout *currentLayout() const;
    EbookPageCounts pageCounts() const;
    // The same layout, for holders that must see it dropped by a relayout.
    std::shared_ptr<EbookChapterLayout> sharedLayout(qint64 chapter);
    bool isTwoUp() const;
    bool navigate(const czk::BookLocator &locator) { return m_position->navigate(locator); }
    void nextPage() { m_position->nextPage(); }
    void previousPage() { m_position->previousPage(); }
    bool canGoForward() { return m_position->canGoForward(); }
    std::optional<EbookTextRange> visiblePageRange() { return m_places->visiblePageRange(); }
    void positionDidChange();
    void refreshDecorations();
    void updateOverlayPresented();
    void applyInitData(const czk::ReaderInitData &data) override;
    void markAssetsUnavailable(const QString &message) override;
    void relayoutAndRestore();
    // The text source's whole layout of a long chapter took the place of its first pages.
    void wholeChapterLaidOut(qint64 chapter);
    const czk::ExtractedText &extractedText(qint64 chapter);
    bool goTo(qint64 chapter, qint64 sourceOffset) { return m_position->goTo(chapter, sourceOffset); }
    qint64 pageCountOfCurrentChapter() const override;
    void alignToSpread() { m_position->alignToSpread(); }
    qint64 visibleRenderedStart(const EbookChapterLayout &layout) const { return m_places->visibleRenderedStart(layout); }

    // --- reading positions
    std::optional<czk::BookLocator> currentLocator() const override { return m_places->currentLocator(); }
    std::optional<czk::BookLocator> pageLocator() const { return m_places->pageLocator(); }
    std::optional<czk::BookLocator> pageRangeLocator() const { return m_places->pageRangeLocator(); }
    std::optional<czk::BookLocator> secondPageLocator() const { return m_places->secondPageLocator(); }
    std::optional<czk::BookLocator> secondPageRangeLocator() const { return m_places->secondPageRangeLocator(); }
    std::optional<czk::BookLocator> locator(qint64 sourceStart, qint64 sourceEnd, std::optional<qint64> pdfPage = std::nullopt) const
    {
        return m_places->locator(sourceStart, sourceEnd, pdfPage);
    }
    QString excerpt(qint64 sourceStart, qint64 sourceEnd, qint64 maximumLength) const { return m_places->excerpt(sourceStart, sourceEnd, maximumLength); }
    QString pageExcerpt(qint64 maximumLength) const { return m_places->pageExcerpt(maximumLength); }
    QString currentChapterTitle() const override { return m_places->currentChapterTitle(); }
    std::optional<czk::LocatorScope> locatorScope(qint64 chapter) const;

    // --- search and history
    void performSearch();
    void clearSearch();
    QList<EbookTextDecoration> searchDecorations(qint64 chapter, const EbookChapterLayout &layout);
    void goToChapter(qint64 chapter, qint64 charOffset) { m_position->goToChapter(chapter, charOffset); }
    // Opens an entry of the contents: its chapter at the anchor it names, or at the chapter's
    // start when it names none (or one the chapter lacks).
    void goToTocEntry(const czk::TocNode &entry) { m_position->goToTocEntry(entry); }
    // Follows a link of the book found in a chapter (its contents page, a footnote mark) to
    // the chapter and the place in it that the link names; links out of the book, and to
    // files or places the book does not have, lead nowhere. True when the reader moved.
    bool followLink(qint64 chapter, const QString &href) { return m_position->followLink(chapter, href); }
    // The chapter and source offset a link of a chapter leads to, if it leads into the book.
    std::optional<std::pair<qint64, qint64>> linkTarget(qint64 chapter, const QString &href);
    void saveSearchHistory(const QString &keyword);
    void deleteSearchHistory(const czk::SearchHistoryEntry &entry);
    void clearSearchHistory();

    // --- settings changes and relayout
    // Stores the settings, as they are, where the model keeps them.
    void storeSettings() const { m_settings->store(); }
    void settingsDidChange();
    void updatePageSize(double width, double height);
    double chapterProgressFraction() const;
    void restorePage(double fraction) { m_position->restorePage(fraction); }
    // The source offset of the first character shown, for a relayout to keep it in view; none
    // for fixed pages or with nothing laid out.
    std::optional<qint64> shownSourceOffset() const { return m_places->shownSourceOffset(m_shownPageMode); }
    // The source offset of the last character shown (of the spread's pages in this chapter).
    std::optional<qint64> shownSourceEnd() const { return m_places->shownSourceEnd(); }
    // What a relayout keeps in view: the text the last one kept while the reader has not moved
    // since, else the first character shown.
    std::optional<qint64> textInView() const;
    // The text the reader arrived at or a relayout kept, while the reader has not moved from it.
    std::optional<qint64> keptTextInView() const { return m_position->keptTextInView(); }
    void restoreShown(std::optional<qint64> sourceOffset, double fraction) { m_position->restoreShown(sourceOffset, fraction); }
    void schedulePrewarm();
    void prewarmNeighbourChapters();

    // --- page counting
    qint64 averageLaidOutPageCount() const;
    qint64 estimatedTotalPages() const;
    qint64 absolutePageNumber() const override;
    std::pair<qint64, qint64> bookProgress() const override;
    QString pagesLeftInChapterText() const;
    void goToFraction(double fraction) { m_position->goToFraction(fraction); }

    // --- page views, turning and labels
    // The picture of an image book's page, decoded no larger than pageImageBound and
    // kMaxPageImageBytes; none outside the book or when the page cannot be shown.
    std::optional<QImage> image(qint64 page);
    // The text a page of the image book shows in place of its picture ("" when it has one or
    // no image book is open): a key of the string tables.
    QString pageFailureText(qint64 page);
    // A picture page far taller than wide (a strip made to be scrolled, as comics drawn for
    // phones are) is shown at the reading area's width, not shrunk into the page's 3:4 box, and
    // the page turns move through it a screen at a time (kStripStep of one) before the page
    // changes. `viewport` is the area the fixed pages are laid out in.
    static constexpr double kStripInset = 12;
    static constexpr double kStripStep = 0.85;
    static std::optional<QSizeF> stripBox(QSizeF picture, QSizeF viewport);
    // The shown size of the current page when it is such a strip.
    std::optional<QSizeF> stripSize() { return m_position->stripSize(); }
    // How far the strip shown has moved up, in points.
    double stripOffset() const { return m_position->stripOffset(); }
    void setFixedViewport(QSizeF size) { m_position->setFixedViewport(size); }
    std::optional<std::pair<QImage, std::optional<QImage>>> adjacentPageImages(bool forward)
    {
        return m_position->adjacentPageImages(forward);
    }
    // The pages (chapter, page) a turn will show; the second one in a spread when it exists.
    using PageRef = EbookPageRef;
    std::optional<std::pair<PageRef, std::optional<PageRef>>> adjacentPages(bool forward) { return m_position->adjacentPages(forward); }
    std::optional<PageRef> currentPage() { return m_position->currentPage(); }
    std::optional<PageRef> secondPage() { return m_position->secondPage(); }
    bool usesPageCurl() const;
    void turnPage(bool forward) { m_position->turnPage(forward); }
    bool canGoBack() const { return m_position->canGoBack(); }
    bool hasNextChapter() const { return m_position->hasNextChapter(); }
    void nextChapter() { m_position->nextChapter(); }
    void previousChapter() { m_position->previousChapter(); }
    QString bookTitle() const;
    QString formatLabel() const;

    // EbookProgressSource
    QString fileExtension() const override { return m_item.ext; }
    czk::BookReaderService *readerService() const override { return m_readerService.get(); }
    bool readsInScrollMode() const override { return settings().pageMode == EbookPageMode::scroll; }

signals:
    void isLoadingChanged();
    void errorMessageChanged();
    void bookChanged();
    void loadProgressChanged();
    void positionChanged();
    void settingsChanged();
    void showSettingsChanged();
    void activePanelChanged();
    void searchChanged();
    void searchHistoryChanged();
    void assetsChanged();
    void toastChanged();
    void twoUpAllowedChanged();
    void textScrollRequested(quorvel::EbookScrollStep step, bool repeat);
    // Plain fields changed as a whole (layouts, counts, restores).
    void modelChanged();

private:
    static QCoro::Task<void> load(QPointer<EbookReaderModel> self, platform::CancelToken token);
    static QCoro::Task<void> prewarmLater(QPointer<EbookReaderModel> self, platform::CancelToken token);
    void finishOpening();
    void setLoadFailure(const QString &message);
    void setErrorMessage(std::optional<QString> message);
    void setLoading(bool loading);
    void setLoadProgress(std::optional<std::pair<qint64, qint64>> progress);
    void dropLayouts();
    // relayoutAndRestore(), answering whether it applied the pending restore.
    bool relayoutRestoring();
    // A relayout or a restore put the reader on a page without a move of its own: the marks go
    // on the new layout, and the service is asked which lie on the page now shown.
    void marksFollowShownPage();

    Services m_services;
    czk::FileItem m_item;
    std::optional<QString> m_shareId;
    std::unique_ptr<czk::BookReaderService> m_readerService;

    bool m_isLoading = true;
    std::optional<QString> m_errorMessage;
    std::unique_ptr<EbookBookSource> m_source;
    QSize m_pageImageBound;
    std::shared_ptr<czk::PreviewAssetLease> m_assetLease;
    std::optional<std::pair<qint64, qint64>> m_loadProgress;
    std::unique_ptr<EbookReaderSettings> m_settings;
    std::unique_ptr<EbookReaderSearch> m_search;
    std::unique_ptr<EbookReaderPosition> m_position;
    std::unique_ptr<EbookReaderPlaces> m_places;
    std::unique_ptr<EbookReaderPanels> m_panels;
    std::unique_ptr<EbookReaderToast> m_toast;
    std::optional<czk::BookFileInfo> m_serverFile;
    bool m_assetsAvailable = false;
    std::optional<QString> m_assetErrorMessage;
    bool m_twoUpAllowed = true;
    QSizeF m_pageSize{0, 0};
    // The page mode the pages shown were laid out in: a change of mode reaches the settings
    // before the relayout that follows it asks what was shown.
    EbookPageMode m_shownPageMode = EbookPageMode::slide;
    std::optional<platform::CancelToken> m_loadTask;
    // Cancelled when the model goes: ends its waits on the clock.
    platform::CancelToken m_lifetime;
    std::optional<platform::CancelToken> m_prewarmTask;
    QPointer<EbookPageCurlHost> m_curlHost;

    std::unique_ptr<EbookAnnotationStore> m_annotations;
    std::unique_ptr<EbookProgressReporter> m_progressReporter;
    std::unique_ptr<EbookSelectionController> m_selection;
    std::unique_ptr<EbookAutoTurnController> m_autoTurn;
    std::unique_ptr<EbookSpeechController> m_speech;

    // Q_PROPERTY readers.
    QString errorMessageText() const { return m_errorMessage.value_or(QString()); }
    QString toastMessageText() const { return m_toast->message().value_or(QString()); }
    int currentChapterIndexInt() const { return int(currentChapterIndex()); }
    int currentPageInChapterInt() const { return int(currentPageInChapter()); }
};

} // namespace quorvel
