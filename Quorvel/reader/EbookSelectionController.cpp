/*
 * Stores the range and signals only a real difference, so clearing an already empty selection
 * emits nothing.
 */
#include "Quorvel/reader/EbookSelectionController.h"

namespace quorvel {

EbookSelectionController::EbookSelectionController(EbookReaderModel *, QObject *parent) : QObject(parent) {}

void EbookSelectionController::setSelection(std::optional<EbookTextRange> selection)
{
    if (m_selection == selection)
        return;
    m_selection = selection;
    emit selectionChanged();
}

} // namespace quorvel
