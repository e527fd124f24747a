/*
 * Keeps the reader's bookmarks, highlights and notes as pages read from the service, and apart
 * from them the annotations on the pages now shown. Lists, counts, cursors and keywords are held
 * per kind and filled by load, where a generation number lets the newest first page win over late
 * answers. Highlight and note edits wait for the service, while a bookmark shows at once and is
 * rolled back on failure; after success the kind's first page is read again. The visible set comes
 * from a delayed position query that a page turn cancels. Coroutines hold a guarded pointer to the
 * store and check it after a wait before touching members.
 */
#include "Quorvel/features/reader/EbookAnnotationStore.h"

#include "CoreZarnKit/api/APIError.h"
#include "CoreZarnKit/ebook/BookReaderService.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/foundation/log/AppLog.h"
#include "Quorvel/features/reader/EbookFailureText.h"
#include "Quorvel/features/reader/EbookHighlightColors.h"
#include "Quorvel/features/reader/EbookReaderModel.h"
#include "Quorvel/foundation/ui/LocalizedKey.h"
#include "platform/async/CancelToken.h"
#include "platform/log/LogCaught.h"
#include "platform/log/Logger.h"

#include <QDateTime>

#include <algorithm>
#include <array>
#include <set>

namespace quorvel {

namespace {

constexpr std::array kTypes{czk::AnnotationType::bookmark, czk::AnnotationType::highlight, czk::AnnotationType::note};

QList<czk::BookAnnotation> listFrom(const czk::AnnotationPage &page)
{
    return QList<czk::BookAnnotation>(page.list.begin(), page.list.end());
}

// hasMore decides: a cursor that comes with the last page is dropped, which is what stops
// loadMoreIfNeeded.
std::optional<QString> nextCursorOf(const czk::AnnotationPage &page)
{
    return page.hasMore ? page.nextCursor : std::nullopt;
}

// Start and end are optional in a locator. The overlap and decoration code reads their values only
// after this check.
bool hasSpan(const czk::BookLocator &locator)
{
    return locator.start && locator.end;
}

} // namespace

EbookAnnotationStore::EbookAnnotationStore(EbookReaderModel *model, QObject *parent) : QObject(parent), m_model(model) {}

// Takes over the first pages that come with the reader's initial data, so opening needs no list
// request. Lists, counts and cursors are all replaced before the signal goes out, so a listener
// does not see a new list beside an old count.
void EbookAnnotationStore::apply(const czk::ReaderInitData &data)
{
    m_bookmarks = listFrom(data.bookmarks);
    m_highlights = listFrom(data.highlights);
    m_notes = listFrom(data.notes);
    m_counts = {{czk::AnnotationType::bookmark, data.bookmarks.count},
                {czk::AnnotationType::highlight, data.highlights.count},
                {czk::AnnotationType::note, data.notes.count}};
    m_cursors = {{czk::AnnotationType::bookmark, nextCursorOf(data.bookmarks)},
                 {czk::AnnotationType::highlight, nextCursorOf(data.highlights)},
                 {czk::AnnotationType::note, nextCursorOf(data.notes)}};
    emit annotationsChanged();
    refreshVisibleAnnotations();
}

const QList<czk::BookAnnotation> &EbookAnnotationStore::list(czk::AnnotationType type) const
{
    switch (type) {
    case czk::AnnotationType::bookmark: return m_bookmarks;
    case czk::AnnotationType::highlight: return m_highlights;
    case czk::AnnotationType::note: return m_notes;
    }
    // A reference has to be returned even for a value outside the enum.
    return m_notes;
}

QList<czk::BookAnnotation> &EbookAnnotationStore::listOf(czk::AnnotationType type)
{
    // The lists are not const themselves and this method is not either, so the cast is well
    // defined; it keeps the choice of list by kind in one place.
    return const_cast<QList<czk::BookAnnotation> &>(list(type));
}

// No value means that no total is known yet, which differs from a total of zero.
std::optional<qint64> EbookAnnotationStore::count(czk::AnnotationType type) const
{
    const auto found = m_counts.find(type);
    return found == m_counts.end() ? std::nullopt : std::optional(found->second);
}

QString EbookAnnotationStore::keyword(czk::AnnotationType type) const
{
    const auto found = m_keywords.find(type);
    return found == m_keywords.end() ? QString() : found->second;
}

void EbookAnnotationStore::setKeyword(const QString &keyword, czk::AnnotationType type)
{
    // Stored before the reload, which reads the filter from here.
    m_keywords[type] = keyword;
    m_cursors.erase(type);
    // The old rows go at once, so that rows of the former search do not stand under the new
    // keyword. An answer still on its way for the former search is dropped by the generation check
    // in load.
    listOf(type).clear();
    emit annotationsChanged();
    reload(type);
}

void EbookAnnotationStore::loadMoreIfNeeded(czk::AnnotationType type)
{
    // A missing entry means no first page has come since the list was reset, an entry without a
    // value that the last page is loaded; neither has more to fetch. The loading check keeps one
    // cursor from being requested twice, which would append its rows twice.
    const auto cursor = m_cursors.find(type);
    if (cursor == m_cursors.end() || !cursor->second || isLoading(type))
        return;
    loadMore(type);
}

// The load starts at once, and callers here drop the task: the coroutine runs on without it.
QCoro::Task<void> EbookAnnotationStore::reload(czk::AnnotationType type)
{
    return load(type, true);
}

QCoro::Task<void> EbookAnnotationStore::loadMore(czk::AnnotationType type)
{
    return load(type, false);
}

// Reads one page of a kind: with reset the first page, which replaces the list, else the page at
// the stored cursor, which is appended.
QCoro::Task<void> EbookAnnotationStore::load(czk::AnnotationType type, bool reset)
{
    QPointer<EbookAnnotationStore> self(this);
    if (!m_model || !m_model->assetsAvailable() || !m_model->item().pickCode || !m_model->readerService())
        co_return;
    m_loading.insert(type);
    // A first page raises the number, a further page takes the current one. If a further page is
    // requested under 3 and a new keyword then raises the number to 4, the late answer finds 4 and
    // is dropped instead of being appended to the new list.
    const quint64 generation = reset ? ++m_loadGenerations[type] : m_loadGenerations[type];
    emit annotationsChanged();
    // A kind that was never searched sends no filter at all; one whose search was cleared sends an
    // empty text.
    const std::optional<QString> filter = m_keywords.count(type) ? std::optional(m_keywords.at(type)) : std::nullopt;
    std::optional<QString> cursor;
    if (!reset && m_cursors.count(type))
        cursor = m_cursors.at(type);
    try {
        const czk::AnnotationPage page = co_await m_model->readerService()->listAnnotations(
            *m_model->item().pickCode, m_model->shareId(), type, filter, cursor, kPageSize);
        if (!self)
            co_return;
        // Overtaken by a newer first page: the newer one shows and ends the loading.
        if (generation != m_loadGenerations[type])
            co_return;
        QList<czk::BookAnnotation> &into = listOf(type);
        // The list is replaced only when the answer is there, so a reload after an edit keeps the
        // old rows on show until then.
        if (reset)
            into = listFrom(page);
        else
            into.append(listFrom(page));
        // This is the total the service tells for the list, not the number of rows in the page.
        m_counts[type] = page.count;
        m_cursors[type] = nextCursorOf(page);
    } catch (...) {
        if (!self)
            co_return;
        // Handled before the generation check, so the failure of an overtaken load is reported
        // too.
        handleError(std::current_exception());
        // handleError may itself have started a reload of this kind, which raises the generation;
        // the loading mark is then for that reload to clear.
        if (generation != m_loadGenerations[type])
            co_return;
    }
    m_loading.erase(type);
    emit annotationsChanged();
}

// Rethrows the error to sort it by type: a missing annotation leads to a reload, a cancellation is
// ignored, and the rest becomes the text of the last error.
void EbookAnnotationStore::handleError(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const czk::BookReaderError &failure) {
        if (failure.kind() == czk::BookReaderError::Case::api && failure.errnoValue() == kMissingAnnotation) {
            // The service lost an annotation we list: the lists and the visible ones are read again.
            for (czk::AnnotationType type : kTypes) {
                // Without a cursor no further page can be asked for from the old position until
                // the first pages are back.
                m_cursors.erase(type);
                reload(type);
            }
            refreshVisibleAnnotations();
            // Leaves without a last error, since the reload is the whole response.
            return;
        }
        m_lastError = failure.errorDescription();
    } catch (const std::exception &failure) {
        // A cancelled request is no failure to show, and an earlier error text stays as it is.
        if (platform::isCancellation(failure))
            return;
        m_lastError = readerFailureText(failure);
    } catch (...) {
        m_lastError = QStringLiteral("未知错误");
    }
    // Emitted even when the text is the same as before, so a repeated failure is announced again.
    emit lastErrorChanged();
}

void EbookAnnotationStore::clearLastError()
{
    if (!m_lastError)
        return;
    m_lastError.reset();
    emit lastErrorChanged();
}

// The gate for edits and position queries. A model returned from here has a pick code and a
// service, so callers read both without further checks. That holds until the next wait, after
// which the model has to be asked for again.
EbookReaderModel *EbookAnnotationStore::usableModel() const
{
    if (!m_model || !m_model->assetsAvailable() || !m_model->item().pickCode || !m_model->readerService())
        return nullptr;
    return m_model;
}

void EbookAnnotationStore::setCurrentBookmark(std::optional<czk::BookAnnotation> bookmark)
{
    // Position queries often find the same bookmark again; without a change no signal goes out.
    if (m_currentBookmark == bookmark)
        return;
    m_currentBookmark = std::move(bookmark);
    emit currentBookmarkChanged();
}

void EbookAnnotationStore::setCount(czk::AnnotationType type, qint64 count)
{
    m_counts[type] = count;
}

void EbookAnnotationStore::reloadAfterEdit(czk::AnnotationType type)
{
    // The old cursor belongs to the list as it was before the edit. The rows stay until the new
    // first page replaces them.
    m_cursors.erase(type);
    reload(type);
}

czk::BookReaderService::AnnotationSave EbookAnnotationStore::saveAtCurrentPlace(czk::AnnotationType type,
                                                                                const czk::BookLocator &locator) const
{
    czk::BookReaderService::AnnotationSave save;
    save.type = type;
    save.locator = locator;
    if (m_model) {
        save.chapterIndex = m_model->currentChapterIndex();
        save.chapterTitle = m_model->currentChapterTitle();
        // currentPageInChapter counts from zero, so index 4 is saved as page 5; a layout that is
        // not fixed uses the absolute page number as it is.
        save.pageNo = m_model->isFixedLayout() ? m_model->currentPageInChapter() + 1 : m_model->absolutePageNumber();
    }
    return save;
}

// --- the visible pages

void EbookAnnotationStore::refreshVisibleAnnotations()
{
    // An earlier query is for a page that may no longer be shown, so its answer must not arrive
    // after this one's.
    if (m_positionTask) {
        m_positionTask->cancel();
        m_positionTask.reset();
    }
    EbookReaderModel *model = usableModel();
    if (!model)
        return;
    std::vector<czk::BookReaderService::PositionQuery> queries;
    const std::optional<czk::BookLocator> page = model->pageLocator();
    const std::optional<czk::BookLocator> range = model->pageRangeLocator();
    // The main page goes in first: queryPositions takes the page of the front query for its search
    // among the loaded bookmarks. A second page adds its own query only when it has a range.
    if (page || range)
        queries.push_back({page, range, std::nullopt});
    if (const std::optional<czk::BookLocator> second = model->secondPageRangeLocator())
        queries.push_back({model->secondPageLocator(), second, std::nullopt});
    // With no place to ask about, the marks of the former page are cleared here, as no answer will
    // come to replace them.
    if (queries.empty()) {
        setCurrentBookmark(std::nullopt);
        setVisibleAnnotations({});
        model->refreshDecorations();
        return;
    }
    platform::CancelToken token;
    // Kept so that the next refresh or the destructor can cancel this query.
    m_positionTask = token;
    queryPositions(this, *model->item().pickCode, std::move(queries), token);
}

EbookAnnotationStore::~EbookAnnotationStore()
{
    if (m_positionTask)
        m_positionTask->cancel();
}

QCoro::Task<void> EbookAnnotationStore::queryPositions(QPointer<EbookAnnotationStore> self, QString pickCode,
                                                       std::vector<czk::BookReaderService::PositionQuery> queries,
                                                       platform::CancelToken token)
{
    // Works through self alone and not through this, because the store may be destroyed during the
    // delay or the request.
    if (!self || !self->m_model)
        co_return;
    // Copied now, because the queries are moved into the request below.
    const std::optional<czk::BookLocator> shownPage = queries.empty() ? std::nullopt : queries.front().pageLocator;
    // Holding the clock in the coroutine keeps it alive through the sleep even when the model
    // goes.
    const std::shared_ptr<platform::Clock> clock = self->m_model->clock();
    try {
        // Quick page turns each cancel the query before them, so during this delay the overtaken
        // ones drop out and do not reach the service.
        co_await clock->sleep(kPositionDelaySeconds, token);
    } catch (...) {
        // An interrupted sleep is only logged; the checks that follow decide whether the query
        // goes on.
        platform::logCaught(AppLog::ebookReader(), "EbookAnnotationStore：等待查询位置");
    }
    if (!self || token.isCancelled() || !self->m_model || !self->m_model->readerService())
        co_return;
    try {
        const std::vector<czk::PositionResult> results = co_await self->m_model->readerService()->queryPositions(
            pickCode, self->m_model->shareId(), std::move(queries), kPositionLimit, token);
        if (!self || token.isCancelled())
            co_return;
        std::optional<czk::BookAnnotation> bookmark;
        QList<czk::BookAnnotation> visible;
        std::set<QString> seen;
        for (const czk::PositionResult &result : results) {
            // With two pages shown, the first result that has a bookmark gives the current one.
            if (!bookmark && result.bookmark)
                bookmark = result.bookmark;
            for (const czk::BookAnnotation &annotation : result.annotations.list) {
                // A highlight that runs across both pages comes in both results; the second insert
                // of its id fails, so it is listed once.
                if (seen.insert(annotation.id).second)
                    visible.append(annotation);
            }
        }
        // A bookmark of this page that the answer leaves out is still the page's: the button
        // shows it, and the toggle removes it rather than add a second one.
        if (!bookmark)
            bookmark = self->loadedBookmarkAt(shownPage);
        self->setCurrentBookmark(std::move(bookmark));
        self->setVisibleAnnotations(std::move(visible));
        if (self->m_model)
            self->m_model->refreshDecorations();
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        bool cancelled = token.isCancelled();
        QString text = QStringLiteral("未知错误");
        try {
            std::rethrow_exception(error);
        } catch (const std::exception &failure) {
            cancelled = cancelled || platform::isCancellation(failure);
            text = readerFailureText(failure);
        } catch (...) {
        }
        // The query runs without the user asking for it, so a failure goes to the log and not to
        // the last error. The bookmark and visible set found before stay in place.
        if (!cancelled && self)
            AppLog::ebookReader().error(QStringLiteral("%{public}s"), QStringLiteral("查询当前位置标注失败：") + text);
    }
}

// Converts the visible annotations to ranges in the laid-out chapter text. Bookmarks and other
// locators that are not ranges are passed over, as are empty and reversed spans.
QList<EbookTextDecoration> EbookAnnotationStore::textDecorations(const EbookChapterLayout &layout) const
{
    QList<EbookTextDecoration> decorations;
    for (const czk::BookAnnotation &annotation : m_visible) {
        const czk::BookLocator &locator = annotation.locator;
        if (locator.kind != czk::LocatorKind::range || !hasSpan(locator) || *locator.start >= *locator.end)
            continue;
        const qint64 start = layout.sourceMap().renderedOffset(*locator.start);
        const qint64 end = layout.sourceMap().renderedOffset(*locator.end);
        // Source text that is not rendered can shrink a span to nothing, which leaves nothing to
        // draw.
        if (end - start <= 0)
            continue;
        EbookTextDecoration decoration;
        // The range is a start and a length, and the text begins with the title prefix, which the
        // source map does not count. Rendered offsets 100 to 120 behind a prefix of 6 give start
        // 106 and length 20.
        decoration.range = {start + layout.titlePrefixLength(), end - start};
        if (annotation.type == czk::AnnotationType::note) {
            decoration.kind = EbookTextDecoration::Note{};
            decoration.color = noteDecorationColor();
        } else {
            decoration.kind = EbookTextDecoration::Highlight{annotation.style.value_or(czk::HighlightStyle::background)};
            decoration.color = highlightColor(annotation.color.value_or(czk::HighlightColor::red));
        }
        decorations.append(decoration);
    }
    return decorations;
}

// Matches by equal locators among the bookmark pages loaded so far, so a bookmark further down the
// list is not found.
std::optional<czk::BookAnnotation> EbookAnnotationStore::loadedBookmarkAt(const std::optional<czk::BookLocator> &page) const
{
    if (!page)
        return std::nullopt;
    for (const czk::BookAnnotation &bookmark : m_bookmarks) {
        if (bookmark.locator == *page)
            return bookmark;
    }
    return std::nullopt;
}

// --- edits

QCoro::Task<void> EbookAnnotationStore::toggleBookmark()
{
    QPointer<EbookAnnotationStore> self(this);
    EbookReaderModel *model = usableModel();
    // A second click while the first is at work would save or delete twice. The flag is cleared on
    // each way out on which the store still exists.
    if (!model || m_bookmarkToggleInFlight)
        co_return;
    m_bookmarkToggleInFlight = true;
    // One page has at most one bookmark: a listed one at this page is the one to remove.
    const std::optional<czk::BookAnnotation> previous =
        m_currentBookmark ? m_currentBookmark : loadedBookmarkAt(model->pageLocator());
    // The list as it was before the click, for the rollback in the catch block.
    const QList<czk::BookAnnotation> snapshot = m_bookmarks;
    const QString pickCode = *model->item().pickCode;
    const std::optional<QString> shareId = model->shareId();
    czk::BookReaderService *service = model->readerService();
    try {
        if (!previous) {
            const std::optional<czk::BookLocator> locator = model->pageLocator();
            if (!locator) {
                m_lastError = localized("当前位置无法添加书签");
                m_bookmarkToggleInFlight = false;
                emit lastErrorChanged();
                co_return;
            }
            const czk::BookReaderService::AnnotationSave save = [&] {
                czk::BookReaderService::AnnotationSave made = saveAtCurrentPlace(czk::AnnotationType::bookmark, *locator);
                made.excerpt = model->pageExcerpt(kBookmarkExcerptCharacters);
                return made;
            }();
            czk::BookAnnotation placeholder;
            // The service gives the real id later; until then this one marks the entry, so the
            // answer can find it in the list.
            placeholder.id = kPendingBookmarkId;
            placeholder.type = czk::AnnotationType::bookmark;
            placeholder.locator = save.locator;
            placeholder.chapterIndex = save.chapterIndex;
            placeholder.chapterTitle = save.chapterTitle;
            placeholder.pageNo = save.pageNo.value_or(0);
            placeholder.excerpt = save.excerpt;
            const qint64 now = model->clock()->now().toSecsSinceEpoch();
            placeholder.createdTime = now;
            placeholder.updatedTime = now;
            setCurrentBookmark(placeholder);
            m_bookmarks.prepend(placeholder);
            // An unknown count is taken as 0 here and becomes 1.
            setCount(czk::AnnotationType::bookmark, count(czk::AnnotationType::bookmark).value_or(0) + 1);
            emit annotationsChanged();

            const czk::BookAnnotation saved = co_await service->saveAnnotation(pickCode, shareId, save);
            if (!self)
                co_return;
            setCurrentBookmark(saved);
            // A load may have replaced the list during the wait, in which case the pending entry
            // is gone; the reload below then brings the saved bookmark.
            const auto pending = std::find_if(m_bookmarks.begin(), m_bookmarks.end(),
                                              [](const czk::BookAnnotation &entry) { return entry.id == kPendingBookmarkId; });
            if (pending != m_bookmarks.end())
                *pending = saved;
            emit annotationsChanged();
            // Reads the member again instead of the local pointer, since the reader may have been
            // closed during the wait.
            if (m_model)
                m_model->showToast(UiText::key("已添加书签"), EbookToastKind::success);
        } else {
            setCurrentBookmark(std::nullopt);
            m_bookmarks.removeIf([&](const czk::BookAnnotation &entry) { return entry.id == previous->id; });
            // An unknown count is taken as 1 and becomes 0, and the total does not fall below
            // zero.
            setCount(czk::AnnotationType::bookmark, std::max<qint64>(count(czk::AnnotationType::bookmark).value_or(1) - 1, 0));
            emit annotationsChanged();

            co_await service->deleteAnnotation(pickCode, shareId, previous->id);
            if (!self)
                co_return;
            if (m_model)
                m_model->showToast(UiText::key("已移除书签"), EbookToastKind::success);
        }
        reloadAfterEdit(czk::AnnotationType::bookmark);
        m_bookmarkToggleInFlight = false;
    } catch (...) {
        if (!self)
            co_return;
        setCurrentBookmark(previous);
        // Undoes the change shown in advance, whether that was the pending entry or the removal.
        m_bookmarks = snapshot;
        setCount(czk::AnnotationType::bookmark, snapshot.size());
        emit annotationsChanged();
        handleError(std::current_exception());
        m_bookmarkToggleInFlight = false;
    }
}

// Finds the highlights that share at least one position with the selection. A selection for which
// the model has no locator gives none.
QList<czk::BookAnnotation> EbookAnnotationStore::overlappingHighlights(qint64 sourceStart, qint64 sourceEnd,
                                                                       std::optional<qint64> pdfPage) const
{
    if (!m_model)
        return {};
    const std::optional<czk::BookLocator> wanted = m_model->locator(sourceStart, sourceEnd, pdfPage);
    if (!wanted)
        return {};
    QList<czk::BookAnnotation> overlapping;
    std::set<QString> seen;
    // A highlight can be in the visible set and in the loaded list; it is taken once by its id,
    // and the visible copy comes first.
    for (const QList<czk::BookAnnotation> *from : {&m_visible, &m_highlights}) {
        for (const czk::BookAnnotation &annotation : *from) {
            if (annotation.type != czk::AnnotationType::highlight || !seen.insert(annotation.id).second)
                continue;
            const czk::BookLocator &locator = annotation.locator;
            // Offsets compare only within one scope, and touching ends do not overlap: for a
            // selection 10 to 20, a highlight 5 to 10 stays out while 19 to 30 counts.
            if (locator.scope == wanted->scope && hasSpan(locator) && *locator.start < sourceEnd && *locator.end > sourceStart)
                overlapping.append(annotation);
        }
    }
    return overlapping;
}

// Keeps highlights from overlapping: a selection inside one highlight restyles it, and one that
// reaches further replaces those it meets by a single highlight over the whole span.
QCoro::Task<void> EbookAnnotationStore::addHighlight(qint64 sourceStart, qint64 sourceEnd, QString excerpt,
                                                     czk::HighlightStyle style, czk::HighlightColor color,
                                                     std::optional<qint64> pdfPage)
{
    QPointer<EbookAnnotationStore> self(this);
    const auto refuse = [this](const char *text) {
        m_lastError = localized(text);
        emit lastErrorChanged();
    };
    if (!usableModel()) {
        refuse("阅读资产不可用，无法保存");
        co_return;
    }
    const QList<czk::BookAnnotation> overlapping = overlappingHighlights(sourceStart, sourceEnd, pdfPage);
    qint64 lower = sourceStart;
    qint64 upper = sourceEnd;
    // Widens the span to cover the highlights it meets: a selection 10 to 20 with highlights 5 to
    // 12 and 18 to 30 gives 5 to 30.
    for (const czk::BookAnnotation &annotation : overlapping) {
        lower = std::min(lower, *annotation.locator.start);
        upper = std::max(upper, *annotation.locator.end);
    }
    try {
        if (overlapping.size() == 1 && lower == *overlapping.first().locator.start && upper == *overlapping.first().locator.end) {
            // The selection lies inside one highlight: that one takes the new look.
            EbookReaderModel *model = usableModel();
            if (!model) {
                refuse("阅读资产不可用，无法保存");
                co_return;
            }
            const czk::BookAnnotation &existing = overlapping.first();
            czk::BookReaderService::AnnotationSave save = saveAtCurrentPlace(czk::AnnotationType::highlight, existing.locator);
            // The id makes this a change of the existing highlight, whose range and excerpt stay
            // as they were.
            save.annotationId = existing.id;
            save.excerpt = existing.excerpt;
            save.style = style;
            save.color = color;
            co_await model->readerService()->saveAnnotation(*model->item().pickCode, model->shareId(), save);
        } else {
            // Located before anything is deleted, so a span that cannot be placed costs no
            // existing highlight.
            const std::optional<czk::BookLocator> merged = m_model ? m_model->locator(lower, upper, pdfPage) : std::nullopt;
            if (!merged) {
                refuse("当前选区无法划线");
                co_return;
            }
            for (const czk::BookAnnotation &annotation : overlapping) {
                // Asked for again in each round, because the reader may close or lose its assets
                // while a deletion is awaited.
                EbookReaderModel *model = usableModel();
                if (!model) {
                    refuse("阅读资产不可用，无法保存");
                    co_return;
                }
                co_await model->readerService()->deleteAnnotation(*model->item().pickCode, model->shareId(), annotation.id);
                if (!self)
                    co_return;
                // Changed in a copy, because setVisibleAnnotations compares with the member and
                // would see no difference after a change in place.
                QList<czk::BookAnnotation> visible = m_visible;
                visible.removeIf([&](const czk::BookAnnotation &entry) { return entry.id == annotation.id; });
                setVisibleAnnotations(std::move(visible));
            }
            // The excerpt passed in covers just the selection, so a widened span reads its text
            // anew, up to the limit. If that gives nothing, the selection's text is kept.
            if (lower != sourceStart || upper != sourceEnd) {
                const QString text = m_model ? m_model->excerpt(lower, upper, kMergedExcerptCharacters) : QString();
                if (!text.isEmpty())
                    excerpt = text;
            }
            EbookReaderModel *model = usableModel();
            if (!model) {
                refuse("阅读资产不可用，无法保存");
                co_return;
            }
            czk::BookReaderService::AnnotationSave save = saveAtCurrentPlace(czk::AnnotationType::highlight, *merged);
            save.excerpt = excerpt;
            save.style = style;
            save.color = color;
            co_await model->readerService()->saveAnnotation(*model->item().pickCode, model->shareId(), save);
        }
        if (!self)
            co_return;
        // The list and the visible pages are read separately, so both have to be asked for again.
        reloadAfterEdit(czk::AnnotationType::highlight);
        refreshVisibleAnnotations();
    } catch (...) {
        if (self)
            handleError(std::current_exception());
    }
}

QCoro::Task<void> EbookAnnotationStore::saveNote(std::optional<QString> annotationId, std::optional<std::pair<qint64, qint64>> sourceRange,
                                                 std::optional<czk::BookLocator> existingLocator, QString excerpt, QString contentHTML,
                                                 std::optional<qint64> pdfPage)
{
    QPointer<EbookAnnotationStore> self(this);
    // A locator passed in wins over the range, so an edited note stays at its place; a new note is
    // located by its selection.
    std::optional<czk::BookLocator> locator = existingLocator;
    if (!locator && sourceRange && m_model)
        locator = m_model->locator(sourceRange->first, sourceRange->second, pdfPage);
    if (!locator) {
        m_lastError = localized("当前选区无法添加记事");
        emit lastErrorChanged();
        co_return;
    }
    EbookReaderModel *model = usableModel();
    if (!model) {
        m_lastError = localized("阅读资产不可用，无法保存");
        emit lastErrorChanged();
        co_return;
    }
    czk::BookReaderService::AnnotationSave save = saveAtCurrentPlace(czk::AnnotationType::note, *locator);
    // With an id the save changes that note, without one it adds a new note.
    save.annotationId = annotationId;
    save.excerpt = excerpt;
    save.content = contentHTML;
    try {
        co_await model->readerService()->saveAnnotation(*model->item().pickCode, model->shareId(), save);
        if (!self)
            co_return;
        reloadAfterEdit(czk::AnnotationType::note);
        refreshVisibleAnnotations();
    } catch (...) {
        if (self)
            handleError(std::current_exception());
    }
}

// Takes the annotation by value, so it lives in the coroutine through the wait, whatever happens
// to the caller's row.
QCoro::Task<void> EbookAnnotationStore::deleteAnnotation(czk::BookAnnotation annotation)
{
    QPointer<EbookAnnotationStore> self(this);
    EbookReaderModel *model = usableModel();
    if (!model)
        co_return;
    try {
        co_await model->readerService()->deleteAnnotation(*model->item().pickCode, model->shareId(), annotation.id);
        if (!self)
            co_return;
        // Deleting from the panel may hit the bookmark of the page now shown, which then must no
        // longer count as bookmarked.
        if (m_currentBookmark && m_currentBookmark->id == annotation.id)
            setCurrentBookmark(std::nullopt);
        // Removed here already, so the mark leaves the text without waiting for the delayed
        // position query below.
        QList<czk::BookAnnotation> visible = m_visible;
        visible.removeIf([&](const czk::BookAnnotation &entry) { return entry.id == annotation.id; });
        setVisibleAnnotations(std::move(visible));
        if (m_model)
            m_model->refreshDecorations();
        reloadAfterEdit(annotation.type);
        refreshVisibleAnnotations();
    } catch (...) {
        if (self)
            handleError(std::current_exception());
    }
}

// No value comes back both when the assets are unavailable, which sets no error, and when the
// fetch fails, which handleError reports.
QCoro::Task<std::optional<czk::NoteDetail>> EbookAnnotationStore::noteDetail(QString id)
{
    QPointer<EbookAnnotationStore> self(this);
    EbookReaderModel *model = usableModel();
    if (!model)
        co_return std::nullopt;
    try {
        czk::NoteDetail detail = co_await model->readerService()->fetchNoteDetail(*model->item().pickCode, model->shareId(), id);
        co_return detail;
    } catch (...) {
        if (self)
            handleError(std::current_exception());
    }
    co_return std::nullopt;
}

void EbookAnnotationStore::setVisibleAnnotations(QList<czk::BookAnnotation> annotations)
{
    // An equal set sends no signal, so a position query that finds the same annotations causes no
    // further work in listeners.
    if (m_visible == annotations)
        return;
    m_visible = std::move(annotations);
    emit visibleAnnotationsChanged();
}

} // namespace quorvel
