/*
 * Holds the zoom, rotation, pan offset and view mode of the photo and derives the true zoom from
 * them and the stage size. Setters change the state and emit the viewer's transformChanged, which
 * the constructor forwards to this object's own signal, so bindings on either follow. Zoom changes
 * pass through setScale(), which keeps the offset in proportion.
 */
#include "Quorvel/features/photo/PhotoTransform.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/features/photo/PhotoViewerModel.h"
#include "Quorvel/features/photo/PhotoViewerTexts.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"

#include <algorithm>

namespace quorvel {

PhotoTransform::PhotoTransform(PhotoViewerModel &viewer) : QObject(&viewer), m_viewer(viewer)
{
    connect(&viewer, &PhotoViewerModel::transformChanged, this, &PhotoTransform::changed);
    // A picture of another size (the original after the preview) is fitted by another factor.
    connect(&viewer, &PhotoViewerModel::imageChanged, this, &PhotoTransform::changed);
}

double PhotoTransform::baseScale() const
{
    const QSize picture = m_viewer.imageSize();
    if (m_viewMode != ViewMode::fit || picture.isEmpty() || m_stage.isEmpty())
        return 1.0;
    // The smaller ratio lets the whole picture fit: 4000 by 2000 in a stage of 1000 by 1000 gives
    // min(0.25, 0.5) = 0.25.
    return std::min(m_stage.width() / picture.width(), m_stage.height() / picture.height());
}

double PhotoTransform::shownScale() const
{
    return baseScale() * m_scale;
}

qint64 PhotoTransform::shownPercent() const
{
    return photoviewer::zoomPercentShown(shownScale());
}

QString PhotoTransform::zoomPercentText() const
{
    return QString::number(shownPercent()) + QLatin1Char('%');
}

QString PhotoTransform::hintText() const
{
    const QString drag = canPan() ? czk::AppLanguageBundle::localized(QStringLiteral(" · 拖拽查看"))
                                  : czk::AppLanguageBundle::localized(QStringLiteral(" · 拖拽/滑动切换"));
    return czk::AppLanguageBundle::localizedFormat(QStringLiteral("ESC 关闭 · ←→ 切换图片 · ↑↓ 缩放 · 双击重置%@"), drag);
}

QString PhotoTransform::modeText() const
{
    return m_viewMode == ViewMode::original ? czk::AppLanguageBundle::localized(QStringLiteral("原图模式 - 显示真实尺寸"))
                                            : czk::AppLanguageBundle::localized(QStringLiteral("适应模式 - 自动适应屏幕"));
}

void PhotoTransform::reset()
{
    // The stage size is kept, so the next photo is fitted without another setStageSize().
    m_scale = 1.0;
    m_rotation = 0;
    m_offset = QPointF();
    m_viewMode = ViewMode::fit;
    emit m_viewer.transformChanged();
}

void PhotoTransform::zoomIn()
{
    double next = kZoomStops.last();
    for (const double stop : kZoomStops) {
        // The tolerance skips a stop the scale already sits on but for rounding. From 0.6 the next
        // stop is 0.75; at 3.0 none is larger and the scale stays there.
        if (stop > m_scale + kZoomStopTolerance) {
            next = stop;
            break;
        }
    }
    setScale(next);
}

void PhotoTransform::zoomOut()
{
    double next = kZoomStops.first();
    for (auto it = kZoomStops.crbegin(); it != kZoomStops.crend(); ++it) {
        if (*it < m_scale - kZoomStopTolerance) {
            next = *it;
            break;
        }
    }
    setScale(next);
    recentreIfFitting();
}

void PhotoTransform::setScale(double scale)
{
    const double old = m_scale;
    m_scale = scale;
    // The pan grows with the picture, so the same spot stays in the middle: going from 1 to 2
    // turns an offset of (30, 10) into (60, 20). A zero old scale would divide by zero.
    if (old != 0 && old != scale)
        m_offset *= scale / old;
    emit m_viewer.transformChanged();
}

void PhotoTransform::setZoomPercent(int percent)
{
    // Dividing by the base turns a true zoom into a scale. With a base of 0.1, typing 20 gives
    // 2.0, while 50 gives 5 and is clamped to 3.0, shown as 30%.
    setScale(std::clamp(percent / 100.0 / baseScale(), kZoomStops.first(), kZoomStops.last()));
    recentreIfFitting();
}

void PhotoTransform::recentreIfFitting()
{
    if (m_scale <= 1.0 && !m_offset.isNull()) {
        m_offset = QPointF();
        emit m_viewer.transformChanged();
    }
}

void PhotoTransform::toggleViewMode()
{
    // Scale and pan start afresh because they are relative to the mode's own size; the rotation
    // stays.
    m_viewMode = m_viewMode == ViewMode::fit ? ViewMode::original : ViewMode::fit;
    m_scale = 1.0;
    m_offset = QPointF();
    emit m_viewer.transformChanged();
}

void PhotoTransform::rotateRight()
{
    m_rotation += 90;
    emit m_viewer.transformChanged();
}

void PhotoTransform::setOffset(QPointF offset)
{
    if (setIfChanged(m_offset, offset))
        emit m_viewer.transformChanged();
}

void PhotoTransform::setStageSize(QSizeF size)
{
    // Only the derived fit changes here, so this object's signal is emitted and the viewer's is
    // not.
    if (setIfChanged(m_stage, size))
        emit changed();
}

} // namespace quorvel
