#pragma once

#include "CoreZarnKit/ebook/BookReaderRecords.h"
#include "CoreZarnKit/ebook/BookReaderService.h"
#include "Quorvel/features/reader/EbookChapterLayout.h"
#include "platform/async/CancelToken.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <exception>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace quorvel {

class EbookReaderModel;

// The bookmarks, highlights and notes of the open book as the service lists them: three lists
// loaded a page of 100 at a time with a keyword filter each, their totals, the lists loading,
// the bookmark and annotations of the visible pages and the last failure's text (shown once as
// a toast). A list pages on while its last page gave a cursor; a failed page keeps the list, its
// total and its cursor. An annotation the service no longer holds (710108) reloads the three
// lists silently. Every edit of the book's annotations goes through here: the bookmark toggle
// (shown at once, put back when refused), highlights merged with those they overlap, notes and
// deletions; after each the list of its kind is read again. Main thread; it holds its reader
// model weakly.
class EbookAnnotationStore : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kPageSize = 100;
    static constexpr qint64 kMissingAnnotation = 710108;

    explicit EbookAnnotationStore(EbookReaderModel *model, QObject *parent = nullptr);
    // Ends the waiting position lookup, so that it does not wait on for a store that is gone.
    ~EbookAnnotationStore() override;

    void apply(const czk::ReaderInitData &data);
    // A new filter for one list, which loads again from its first page (the list is emptied
    // at once).
    void setKeyword(const QString &keyword, czk::AnnotationType type);
    // Loads the next page of a list when there is one and it is not loading.
    void loadMoreIfNeeded(czk::AnnotationType type);
    QCoro::Task<void> reload(czk::AnnotationType type);
    QCoro::Task<void> loadMore(czk::AnnotationType type);
    // Reports the failure of a store call: a cancellation is dropped, 710108 resynchronises,
    // anything else becomes lastError.
    void handleError(const std::exception_ptr &error);

    // Asks, 0.25 s after the last move, for the bookmark and annotations of the visible pages;
    // a newer call cancels the query before it. Its failure is only logged.
    void refreshVisibleAnnotations();
    // The marks of the visible annotations in a chapter layout: range annotations whose text is
    // not empty there; highlights red and as a background unless they say otherwise.
    QList<EbookTextDecoration> textDecorations(const EbookChapterLayout &layout) const;
    // Adds a bookmark at the visible page, or removes the current one: shown at once, put back
    // when the service refuses. A toggle while one runs does nothing.
    QCoro::Task<void> toggleBookmark();
    // The highlights (visible ones first, then the list) of the same chapter or page whose
    // offsets overlap a range.
    QList<czk::BookAnnotation> overlappingHighlights(qint64 sourceStart, qint64 sourceEnd, std::optional<qint64> pdfPage) const;
    // Highlights a range: restyles the one highlight holding it, or replaces those it overlaps
    // with one over their union.
    QCoro::Task<void> addHighlight(qint64 sourceStart, qint64 sourceEnd, QString excerpt, czk::HighlightStyle style,
                                   czk::HighlightColor color, std::optional<qint64> pdfPage);
    // Creates a note (no id) over a range, or updates the note with that id at its locator.
    QCoro::Task<void> saveNote(std::optional<QString> annotationId, std::optional<std::pair<qint64, qint64>> sourceRange,
                               std::optional<czk::BookLocator> existingLocator, QString excerpt, QString contentHTML,
                               std::optional<qint64> pdfPage);
    QCoro::Task<void> deleteAnnotation(czk::BookAnnotation annotation);
    // The note with its whole content; none when it cannot be had (a failure is reported).
    QCoro::Task<std::optional<czk::NoteDetail>> noteDetail(QString id);

    // The bookmark of the visible page.
    const std::optional<czk::BookAnnotation> &currentBookmark() const { return m_currentBookmark; }
    bool bookmarkToggleInFlight() const { return m_bookmarkToggleInFlight; }

    const QList<czk::BookAnnotation> &list(czk::AnnotationType type) const;
    const QList<czk::BookAnnotation> &bookmarks() const { return m_bookmarks; }
    const QList<czk::BookAnnotation> &highlights() const { return m_highlights; }
    const QList<czk::BookAnnotation> &notes() const { return m_notes; }
    // The service's last total of a type; none before it told one.
    std::optional<qint64> count(czk::AnnotationType type) const;
    bool isLoading(czk::AnnotationType type) const { return m_loading.count(type) > 0; }
    // No entry: nothing known of a next page; an entry holding none: no more pages.
    const std::map<czk::AnnotationType, std::optional<QString>> &cursors() const { return m_cursors; }
    QString keyword(czk::AnnotationType type) const;
    const std::optional<QString> &lastError() const { return m_lastError; }
    void clearLastError();

    // The annotations on the pages shown (what the PDF pages draw).
    const QList<czk::BookAnnotation> &visibleAnnotations() const { return m_visible; }
    void setVisibleAnnotations(QList<czk::BookAnnotation> annotations);

    static constexpr double kPositionDelaySeconds = 0.25;
    static constexpr qint64 kPositionLimit = 100;
    static constexpr qint64 kBookmarkExcerptCharacters = 80;
    static constexpr qint64 kMergedExcerptCharacters = 400;
    static inline const QString kPendingBookmarkId = QStringLiteral("__pending_bookmark__");

signals:
    void annotationsChanged();
    void currentBookmarkChanged();
    void visibleAnnotationsChanged();
    void lastErrorChanged();

private:
    QCoro::Task<void> load(czk::AnnotationType type, bool reset);
    // The listed bookmark saved at this page's locator, if any.
    std::optional<czk::BookAnnotation> loadedBookmarkAt(const std::optional<czk::BookLocator> &page) const;
    static QCoro::Task<void> queryPositions(QPointer<EbookAnnotationStore> self, QString pickCode,
                                            std::vector<czk::BookReaderService::PositionQuery> queries, platform::CancelToken token);
    // The model when the reading assets can be used: it exists, they arrived, the book has a pick code.
    EbookReaderModel *usableModel() const;
    void setCurrentBookmark(std::optional<czk::BookAnnotation> bookmark);
    // After an edit of a kind: its list is read again from the first page.
    void reloadAfterEdit(czk::AnnotationType type);
    // The save of an annotation at the current place (chapter, title and page number read now).
    czk::BookReaderService::AnnotationSave saveAtCurrentPlace(czk::AnnotationType type, const czk::BookLocator &locator) const;
    void setCount(czk::AnnotationType type, qint64 count);
    QList<czk::BookAnnotation> &listOf(czk::AnnotationType type);

    QPointer<EbookReaderModel> m_model;
    QList<czk::BookAnnotation> m_bookmarks;
    QList<czk::BookAnnotation> m_highlights;
    QList<czk::BookAnnotation> m_notes;
    std::map<czk::AnnotationType, qint64> m_counts;
    std::set<czk::AnnotationType> m_loading;
    // Counts the first-page loads of each list: a page asked for before the latest of them is
    // not shown (a search overtaken by the next one, a page after the list was read again).
    std::map<czk::AnnotationType, quint64> m_loadGenerations;
    std::map<czk::AnnotationType, std::optional<QString>> m_cursors;
    std::map<czk::AnnotationType, QString> m_keywords;
    std::optional<QString> m_lastError;
    QList<czk::BookAnnotation> m_visible;
    std::optional<czk::BookAnnotation> m_currentBookmark;
    std::optional<platform::CancelToken> m_positionTask;
    bool m_bookmarkToggleInFlight = false;
};

} // namespace quorvel
