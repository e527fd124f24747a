#include "Quorvel/reader/EbookAnnotationStore.h"

namespace quorvel {

EbookAnnotationStore::EbookAnnotationStore(EbookReaderModel *, QObject *parent) : QObject(parent) {}

void EbookAnnotationStore::apply(const czk::ReaderInitData &data)
{
    m_bookmarks = data.bookmarks;
    m_highlights = data.highlights;
    m_notes = data.notes;
    emit annotationsChanged();
}

void EbookAnnotationStore::setVisibleAnnotations(QList<czk::BookAnnotation> annotations)
{
    if (m_visible == annotations)
        return;
    m_visible = std::move(annotations);
    emit visibleAnnotationsChanged();
}

} // namespace quorvel
