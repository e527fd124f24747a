#pragma once

#include "Quorvel/features/reader/model/ReaderPanel.h"

#include <optional>

namespace quorvel {

class EbookReaderModel;

// What covers the page: the side panel open, if any, and the settings. Either lays the page's
// text out as covered (EbookReaderModel::updateOverlayPresented). The model publishes them
// (activePanelChanged, showSettingsChanged). Main thread.
class EbookReaderPanels {
public:
    explicit EbookReaderPanels(EbookReaderModel &reader);

    bool showSettings() const { return m_showSettings; }
    void setShowSettings(bool show);
    const std::optional<ReaderPanel> &activePanel() const { return m_activePanel; }
    void setActivePanel(std::optional<ReaderPanel> panel);
    // A side panel or the settings cover the page.
    bool overlayPresented() const { return m_activePanel.has_value() || m_showSettings; }

private:
    EbookReaderModel &m_reader;
    bool m_showSettings = false;
    std::optional<ReaderPanel> m_activePanel;
};

} // namespace quorvel
