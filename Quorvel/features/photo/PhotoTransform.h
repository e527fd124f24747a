#pragma once

#include <QList>
#include <QObject>
#include <QPointF>
#include <QString>
#include <QtQml/qqml.h>

namespace quorvel {

class PhotoViewerModel;

// How the shown photo is drawn: its scale, quarter turns, the pan offset and whether it fits
// the screen or shows at its own size, with the zoom stops the keys and buttons step through.
// Every change is announced as the viewer's transformChanged, which `changed` follows.
// Main thread.
class PhotoTransform : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("part of the photo viewer's model")
    Q_PROPERTY(double scale READ scale NOTIFY changed FINAL)
    Q_PROPERTY(int rotation READ rotation NOTIFY changed FINAL)
    Q_PROPERTY(QPointF offset READ offset NOTIFY changed FINAL)
    // A PhotoViewerModel.Fitting.
    Q_PROPERTY(int viewMode READ viewModeRaw NOTIFY changed FINAL)
    Q_PROPERTY(bool canPan READ canPan NOTIFY changed FINAL)
    // What the views show, from the state above.
    Q_PROPERTY(QString zoomPercentText READ zoomPercentText NOTIFY changed FINAL)
    Q_PROPERTY(QString hintText READ hintText NOTIFY changed FINAL)
    Q_PROPERTY(QString modeText READ modeText NOTIFY changed FINAL)
public:
    enum class ViewMode { fit = 0, original = 1 };

    static constexpr double kZoomStopTolerance = 0.001;
    static inline const QList<double> kZoomStops{0.1, 0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 1.75, 2.0, 2.25, 2.5, 2.75, 3.0};

    explicit PhotoTransform(PhotoViewerModel &viewer);

    double scale() const { return m_scale; }
    int rotation() const { return m_rotation; }
    QPointF offset() const { return m_offset; }
    ViewMode viewMode() const { return m_viewMode; }
    int viewModeRaw() const { return int(m_viewMode); }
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

signals:
    void changed();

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
