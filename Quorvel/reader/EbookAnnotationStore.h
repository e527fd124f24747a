#pragma once

#include "CoreZarnKit/ebook/BookReaderRecords.h"
#include "Quorvel/reader/EbookChapterLayout.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <exception>
#include <map>
#include <optional>
#include <set>

namespace quorvel {

class EbookReaderModel;

// The bookmarks, highlights and notes of the open book as the service lists them: three lists
// loaded a page of 100 at a time with a keyword filter each, their totals, the lists loading,
// the annotations of the visible pages and the last failure's text (shown once as a toast).
// A list pages on while its last page gave a cursor; a failed page keeps the list, its total
// and its cursor. An annotation the service no longer holds (710108) reloads the three lists
// silently. Main thread; it holds its reader model weakly.
class EbookAnnotationStore : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kPageSize = 100;
    static constexpr qint64 kMissingAnnotation = 710108;

    explicit EbookAnnotationStore(EbookReaderModel *model, QObject *parent = nullptr);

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

    void refreshVisibleAnnotations() {}
    // The marks of the visible annotations of a chapter layout.
    QList<EbookTextDecoration> textDecorations(const EbookChapterLayout &) const { return {}; }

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

signals:
    void annotationsChanged();
    void visibleAnnotationsChanged();
    void lastErrorChanged();

private:
    QCoro::Task<void> load(czk::AnnotationType type, bool reset);
    QList<czk::BookAnnotation> &listOf(czk::AnnotationType type);

    QPointer<EbookReaderModel> m_model;
    QList<czk::BookAnnotation> m_bookmarks;
    QList<czk::BookAnnotation> m_highlights;
    QList<czk::BookAnnotation> m_notes;
    std::map<czk::AnnotationType, qint64> m_counts;
    std::set<czk::AnnotationType> m_loading;
    // Each list's latest load: an older one's answer (a reload started meanwhile) is dropped.
    std::map<czk::AnnotationType, quint64> m_loadGenerations;
    std::map<czk::AnnotationType, std::optional<QString>> m_cursors;
    std::map<czk::AnnotationType, QString> m_keywords;
    std::optional<QString> m_lastError;
    QList<czk::BookAnnotation> m_visible;
};

} // namespace quorvel
