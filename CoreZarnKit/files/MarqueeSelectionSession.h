#pragma once

#include "CoreZarnKit/files/MarqueeSelection.h"

#include <QObject>
#include <QSet>
#include <QString>

#include <optional>

namespace czk {

// The state of one rubber-band drag in a file list: the selection it started from, the one
// shown while dragging, and what the overlay draws (every assignment of `visual` emits
// visualChanged). Main thread only.
class MarqueeSelectionSession : public QObject {
    Q_OBJECT
public:
    explicit MarqueeSelectionSession(QObject *parent = nullptr);

    const MarqueeVisualState &visual() const { return m_visual; }
    const QSet<QString> &baseSelection() const { return m_baseSelection; }
    const QSet<QString> &previewSelection() const { return m_previewSelection; }
    bool isActive() const { return m_isActive; }
    bool isDenied() const { return m_isDenied; }

    void begin(const QSet<QString> &base);
    // Only while active and not denied.
    void update(const QSet<QString> &selection, const MarqueeHighlight &highlight, const QRectF &rect);
    // The selection to commit (nothing when idle or denied); the session is then idle.
    std::optional<QSet<QString>> end();
    void cancel();
    // Cancels and refuses updates until the next begin.
    void deny();

signals:
    void visualChanged();

private:
    void setVisual(MarqueeVisualState visual);

    MarqueeVisualState m_visual;
    QSet<QString> m_baseSelection;
    QSet<QString> m_previewSelection;
    bool m_isActive = false;
    bool m_isDenied = false;
};

} // namespace czk
