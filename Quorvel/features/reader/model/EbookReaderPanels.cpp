/*
 * Changes what covers the page and announces it through the model; setting the value already held
 * returns early, with no overlay update and no signal.
 */
#include "Quorvel/features/reader/model/EbookReaderPanels.h"

#include "Quorvel/features/reader/EbookReaderModel.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"

namespace quorvel {

EbookReaderPanels::EbookReaderPanels(EbookReaderModel &reader) : m_reader(reader) {}

void EbookReaderPanels::setShowSettings(bool show)
{
    if (!setIfChanged(m_showSettings, show))
        return;
    // Before the signal, so directly connected slots run after the overlay update.
    m_reader.updateOverlayPresented();
    emit m_reader.showSettingsChanged();
}

void EbookReaderPanels::setActivePanel(std::optional<ReaderPanel> panel)
{
    if (!setIfChanged(m_activePanel, panel))
        return;
    m_reader.updateOverlayPresented();
    emit m_reader.activePanelChanged();
}

} // namespace quorvel
