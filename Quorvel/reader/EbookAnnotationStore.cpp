/*
 * Keeps the three annotation lists in step with the service: apply fills them from the reader's
 * opening data, and load then replaces a list or adds a page to it. Totals, cursors, keywords and
 * loading marks are held per type, so the types load independently. Each load takes a new
 * generation number for its type, and its answer counts only while that number is the latest.
 * Failures go to handleError, which can itself start reloads.
 */
#include "Quorvel/reader/EbookAnnotationStore.h"

#include "CoreZarnKit/api/APIError.h"
#include "CoreZarnKit/ebook/BookReaderService.h"
#include "Quorvel/reader/EbookReaderModel.h"
#include "platform/async/CancelToken.h"

#include <array>

namespace quorvel {

namespace {

constexpr std::array kTypes{czk::AnnotationType::bookmark, czk::AnnotationType::highlight, czk::AnnotationType::note};

QList<czk::BookAnnotation> listFrom(const czk::AnnotationPage &page)
{
    return QList<czk::BookAnnotation>(page.list.begin(), page.list.end());
}

// A cursor that arrives with hasMore false is dropped, which is what stops loadMoreIfNeeded at the
// last page.
std::optional<QString> nextCursorOf(const czk::AnnotationPage &page)
{
    return page.hasMore ? page.nextCursor : std::nullopt;
}

} // namespace

EbookAnnotationStore::EbookAnnotationStore(EbookReaderModel *model, QObject *parent) : QObject(parent), m_model(model) {}

void EbookAnnotationStore::apply(const czk::ReaderInitData &data)
{
    m_bookmarks = listFrom(data.bookmarks);
    m_highlights = listFrom(data.highlights);
    m_notes = listFrom(data.notes);
    // Totals come from the service, not from the list sizes: with 250 highlights, a first page of
    // 100 still counts 250.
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
    return m_notes;
}

QList<czk::BookAnnotation> &EbookAnnotationStore::listOf(czk::AnnotationType type)
{
    // The cast is valid because this method is not const, so the list belongs to an object that
    // may be changed.
    return const_cast<QList<czk::BookAnnotation> &>(list(type));
}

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
    m_keywords[type] = keyword;
    // The cursor belongs to the old filter. With its entry gone, loadMoreIfNeeded asks for nothing
    // until the reload has answered.
    m_cursors.erase(type);
    listOf(type).clear();
    emit annotationsChanged();
    // The returned task can be dropped: a QCoro task starts at once and runs on without being
    // awaited.
    reload(type);
}

void EbookAnnotationStore::loadMoreIfNeeded(czk::AnnotationType type)
{
    const auto cursor = m_cursors.find(type);
    if (cursor == m_cursors.end() || !cursor->second || isLoading(type))
        return;
    loadMore(type);
}

QCoro::Task<void> EbookAnnotationStore::reload(czk::AnnotationType type)
{
    return load(type, true);
}

// Checks no cursor itself: without one the request starts at the first page and the answer is
// appended, so loadMoreIfNeeded should decide first.
QCoro::Task<void> EbookAnnotationStore::loadMore(czk::AnnotationType type)
{
    return load(type, false);
}

QCoro::Task<void> EbookAnnotationStore::load(czk::AnnotationType type, bool reset)
{
    // The store can be destroyed while the request waits, so this weak pointer is tested before
    // members are touched again.
    QPointer<EbookAnnotationStore> self(this);
    if (!m_model || !m_model->assetsAvailable() || !m_model->item().pickCode || !m_model->readerService())
        co_return;
    // If a page load holds 3 and a new keyword starts load 4, the answer to 3 finds 4 in the map
    // and is dropped.
    const quint64 generation = ++m_loadGenerations[type];
    const auto isLatest = [&] { return self && self->m_loadGenerations[type] == generation; };
    m_loading.insert(type);
    emit annotationsChanged();
    const std::optional<QString> filter = m_keywords.count(type) ? std::optional(m_keywords.at(type)) : std::nullopt;
    std::optional<QString> cursor;
    if (!reset && m_cursors.count(type))
        cursor = m_cursors.at(type);
    try {
        const czk::AnnotationPage page = co_await m_model->readerService()->listAnnotations(
            *m_model->item().pickCode, m_model->shareId(), type, filter, cursor, kPageSize);
        if (!isLatest())
            co_return;
        QList<czk::BookAnnotation> &into = listOf(type);
        if (reset)
            into = listFrom(page);
        else
            into.append(listFrom(page));
        m_counts[type] = page.count;
        m_cursors[type] = nextCursorOf(page);
    } catch (...) {
        // A superseded load fails silently, and the loading mark stays with the newer load.
        if (!isLatest())
            co_return;
        handleError(std::current_exception());
        // The failure may have started a reload of this list, which now owns its loading mark.
        if (!isLatest())
            co_return;
    }
    m_loading.erase(type);
    emit annotationsChanged();
}

// Rethrows to sort the failure by type; handlers are tried in order, so the specific types stand
// before std::exception. It has to stay a plain function, since load calls it inside a catch
// block, where co_await is not allowed.
void EbookAnnotationStore::handleError(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const czk::BookReaderError &failure) {
        if (failure.kind() == czk::BookReaderError::Case::api && failure.errnoValue() == kMissingAnnotation) {
            // The service lost an annotation we list: the lists and the visible ones are read again.
            for (czk::AnnotationType type : kTypes) {
                m_cursors.erase(type);
                // A reload that gets as far as its request raises the type's generation, so the
                // failed load that led here leaves without clearing the new loading mark.
                reload(type);
            }
            refreshVisibleAnnotations();
            return;
        }
        m_lastError = failure.errorDescription();
    } catch (const czk::APIError &failure) {
        if (platform::isCancellation(failure))
            return;
        m_lastError = failure.userMessage();
    } catch (const std::exception &failure) {
        if (platform::isCancellation(failure))
            return;
        m_lastError = QString::fromUtf8(failure.what());
    } catch (...) {
        m_lastError = QStringLiteral("未知错误");
    }
    // Sent even when the text equals the last one, so a repeated failure is announced again.
    emit lastErrorChanged();
}

void EbookAnnotationStore::clearLastError()
{
    if (!m_lastError)
        return;
    m_lastError.reset();
    emit lastErrorChanged();
}

void EbookAnnotationStore::setVisibleAnnotations(QList<czk::BookAnnotation> annotations)
{
    if (m_visible == annotations)
        return;
    m_visible = std::move(annotations);
    emit visibleAnnotationsChanged();
}

} // namespace quorvel
