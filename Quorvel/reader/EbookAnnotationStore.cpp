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

} // namespace quorvel
