#pragma once

#include <QList>
#include <QObject>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QtQml/qqml.h>

namespace quorvel {

class PhotoViewerModel;

// How the shown photo is drawn: its scale, quarter turns, the pan offset and whether it fits
// the screen or shows at its own size, with the zoom stops the keys and buttons step through.
// `scale` multiplies the mode's own size (the picture fitted to the stage, or at one pixel a
// point); the zoom the user reads and types is the true one, the picture's pixels as drawn
// against its own. Every change is announced as the viewer's transformChanged, which `changed`
// follows (and a new picture or stage size). Main thread.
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
    // What the views show, from the state above: the true zoom, "10%" for a picture of 12000
    // pixels fitted into 1200.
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

    // The picture's size as drawn over its own: the fit's factor times the scale when fitted,
    // the scale at its own size (and while no picture or stage is known).
    double shownScale() const;
    // The percentage shown for it (truncated: 0.333 shows 33).
    qint64 shownPercent() const;
    QString zoomPercentText() const;
    QString hintText() const;
    QString modeText() const;

    void reset();
    void zoomIn();
    void zoomOut();
    void setScale(double scale);
    // The true zoom typed: the scale that draws the picture at that percentage of its own
    // size, within the stops' range of the mode.
    void setZoomPercent(int percent);
    void toggleViewMode();
    // A quarter clockwise (no wrap: four turns make 360).
    void rotateRight();
    void setOffset(QPointF offset);
    // The stage the picture is fitted into.
    Q_INVOKABLE void setStageSize(QSizeF size);

signals:
    void changed();

private:
    // Back to the middle once the picture no longer overflows.
    void recentreIfFitting();
    // The true zoom of scale 1 in the present mode: the fit's factor, or 1 at its own size.
    double baseScale() const;

    PhotoViewerModel &m_viewer;
    double m_scale = 1.0;
    int m_rotation = 0;
    QPointF m_offset;
    ViewMode m_viewMode = ViewMode::fit;
    QSizeF m_stage;
};

} // namespace quorvel
