#pragma once

#include "Quorvel/features/player/video/VideoPlayerSettings.h"

#include <QObject>
#include <QVariantMap>
#include <QtQml/qqml.h>

namespace czk {
class PlayerEngine;
} // namespace czk

namespace quorvel {

class VideoPlayerModel;

// The video player's picture: the colour adjustments (kept in the user defaults), the aspect
// mode and the rotation (this player's). Every change goes to the engine at once; a load gives
// the engine the aspect and the colours again. Unchanged assignments do nothing. Main thread.
class VideoPicture : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("part of the video player's model")
    Q_PROPERTY(QVariantMap colorEQ READ colorEQMap NOTIFY colorEQChanged FINAL)
    Q_PROPERTY(QString aspectMode READ aspectModeText NOTIFY aspectModeChanged FINAL)
    Q_PROPERTY(int rotationDegrees READ rotationDegrees NOTIFY rotationDegreesChanged FINAL)
public:
    explicit VideoPicture(VideoPlayerModel &player);

    // The stored colours, without telling the engine (there is none yet).
    void restoreColorEQ(const ColorEQ &eq) { m_colorEQ = eq; }
    const ColorEQ &colorEQ() const { return m_colorEQ; }
    void setColorEQ(const ColorEQ &eq);
    QVariantMap colorEQMap() const;
    Q_INVOKABLE void setColorEQ(int brightness, int contrast, int saturation, int hue, int gamma);
    // The colour filters given to the engine again (made when there is none yet).
    void reapplyColorFilters();
    AspectMode aspectMode() const { return m_aspectMode; }
    QString aspectModeText() const { return rawValue(m_aspectMode); }
    void setAspectMode(AspectMode mode);
    Q_INVOKABLE void setAspectMode(const QString &raw);
    int rotationDegrees() const { return m_rotationDegrees; }
    // Any degrees, brought into 0...359; a change shows "旋转：N°".
    Q_INVOKABLE void setRotation(int degrees);
    // The rotation the video's information asks for, without a toast.
    void takeRotation(qint64 degrees);
    // Aspect and colour filters: what the engine keeps across loads.
    void applyTo(czk::PlayerEngine &engine) const;

signals:
    void colorEQChanged();
    void aspectModeChanged();
    void rotationDegreesChanged();

private:
    VideoPlayerModel &m_player;
    ColorEQ m_colorEQ;
    AspectMode m_aspectMode = AspectMode::fit;
    int m_rotationDegrees = 0;
};

} // namespace quorvel
