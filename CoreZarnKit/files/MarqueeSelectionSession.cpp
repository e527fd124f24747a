#include "CoreZarnKit/files/MarqueeSelectionSession.h"

namespace czk {

MarqueeSelectionSession::MarqueeSelectionSession(QObject *parent) : QObject(parent) {}

void MarqueeSelectionSession::begin(const QSet<QString> &base)
{
    m_baseSelection = base;
    m_previewSelection = base;
    m_isActive = true;
    m_isDenied = false;
}

void MarqueeSelectionSession::update(const QSet<QString> &selection, const MarqueeHighlight &highlight,
                                     const QRectF &rect)
{
    if (!m_isActive || m_isDenied)
        return;
    m_previewSelection = selection;
    setVisual({rect, highlight});
}

std::optional<QSet<QString>> MarqueeSelectionSession::end()
{
    std::optional<QSet<QString>> result;
    if (m_isActive && !m_isDenied)
        result = m_previewSelection;
    cancel();
    return result;
}

void MarqueeSelectionSession::cancel()
{
    m_baseSelection.clear();
    m_previewSelection.clear();
    m_isActive = false;
    m_isDenied = false;
    setVisual({});
}

void MarqueeSelectionSession::deny()
{
    cancel();
    m_isDenied = true;
}

void MarqueeSelectionSession::setVisual(MarqueeVisualState visual)
{
    m_visual = std::move(visual);
    emit visualChanged();
}

} // namespace czk
