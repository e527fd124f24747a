#pragma once

#include "CoreZarnKit/ebook/BookReaderRecords.h"
#include "Quorvel/reader/EbookChapterLayout.h"

#include <QObject>

namespace quorvel {

class EbookReaderModel;

// The bookmarks, highlights and notes of the open book. This form keeps the lists the init data
// bring and marks nothing on the pages. Main thread.
class EbookAnnotationStore : public QObject {
    Q_OBJECT
public:
    explicit EbookAnnotationStore(EbookReaderModel *model, QObject *parent = nullptr);

    void apply(const czk::ReaderInitData &data);
    void refreshVisibleAnnotations() {}
    // The marks of the visible annotations of a chapter layout.
    QList<EbookTextDecoration> textDecorations(const EbookChapterLayout &) const { return {}; }

    const czk::AnnotationPage &bookmarks() const { return m_bookmarks; }
    const czk::AnnotationPage &highlights() const { return m_highlights; }
    const czk::AnnotationPage &notes() const { return m_notes; }
    // The annotations on the pages shown (what the PDF pages draw).
    const QList<czk::BookAnnotation> &visibleAnnotations() const { return m_visible; }
    void setVisibleAnnotations(QList<czk::BookAnnotation> annotations);

signals:
    void annotationsChanged();
    void visibleAnnotationsChanged();

private:
    czk::AnnotationPage m_bookmarks;
    czk::AnnotationPage m_highlights;
    czk::AnnotationPage m_notes;
    QList<czk::BookAnnotation> m_visible;
};

} // namespace quorvel
