#pragma once

#include <QList>
#include <QPointF>
#include <QString>

namespace quorvel {

class PhotoViewerModel;

// How the shown photo is drawn: its scale, quarter turns, the pan offset and whether it fits
// the screen or shows at its own size, with the zoom stops the keys and buttons step through.
// Every change is announced as the viewer's transformChanged. Main thread.
class PhotoTransform {
public:
    enum class ViewMode { fit = 0, original = 1 };

    static constexpr double kZoomStopTolerance = 0.001;
    static inline const QList<double> kZoomStops{0.1, 0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 1.75, 2.0, 2.25, 2.5, 2.75, 3.0};

    explicit PhotoTransform(PhotoViewerModel &viewer) : m_viewer(viewer) {}

    double scale() const { return m_scale; }
    int rotation() const { return m_rotation; }
    QPointF offset() const { return m_offset; }
    ViewMode viewMode() const { return m_viewMode; }
    // The picture may be dragged about: at its own size, or zoomed past the screen.
    bool canPan() const { return m_viewMode == ViewMode::original || m_scale > 1.0; }

    QString zoomPercentText() const;
    QString hintText() const;
    QString modeText() const;

    void reset();
    void zoomIn();
    void zoomOut();
    void setScale(double scale);
    void setZoomPercent(int percent);
    void toggleViewMode();
    // A quarter clockwise (no wrap: four turns make 360).
    void rotateRight();
    void setOffset(QPointF offset);

private:
    // Back to the middle once the picture no longer overflows.
    void recentreIfFitting();

    PhotoViewerModel &m_viewer;
    double m_scale = 1.0;
    int m_rotation = 0;
    QPointF m_offset;
    ViewMode m_viewMode = ViewMode::fit;
};

} // namespace quorvel
