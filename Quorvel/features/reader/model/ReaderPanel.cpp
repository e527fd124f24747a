/*
 * Converts side panels to their raw names and back.
 */
#include "Quorvel/features/reader/model/ReaderPanel.h"

namespace quorvel {

namespace {
// Indexed by the enum's value: keep the order of ReaderPanel, one name per panel.
constexpr std::array kPanelNames{u"toc", u"bookmarks", u"highlights", u"notes", u"search"};
} // namespace

QString toRaw(ReaderPanel panel)
{
    return QString::fromUtf16(kPanelNames[static_cast<std::size_t>(panel)]);
}

std::optional<ReaderPanel> readerPanelFromRaw(const QString &raw)
{
    // The match is exact: "toc" gives a panel, "TOC" or an empty string none.
    for (ReaderPanel panel : kAllReaderPanels) {
        if (toRaw(panel) == raw)
            return panel;
    }
    return std::nullopt;
}

} // namespace quorvel
