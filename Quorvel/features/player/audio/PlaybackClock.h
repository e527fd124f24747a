#pragma once

#include "Quorvel/foundation/ui/SetIfChanged.h"

#include <QObject>
#include <QtQml/qqml.h>

namespace quorvel {

// The audio player's fast-changing state: the position and the lyric line being sung. Kept
// apart from the model so that a time report redraws only the views that show the time.
// Main thread.
class PlaybackClock : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the audio player's model")
    Q_PROPERTY(double currentTime READ currentTime NOTIFY currentTimeChanged FINAL)
    Q_PROPERTY(int currentLyricIndex READ currentLyricIndex NOTIFY currentLyricIndexChanged FINAL)
public:
    using QObject::QObject;

    double currentTime() const { return m_currentTime; }
    void setCurrentTime(double seconds)
    {
        if (setIfChanged(m_currentTime, seconds))
            emit currentTimeChanged();
    }
    // -1 when no line is being sung.
    int currentLyricIndex() const { return m_currentLyricIndex; }
    void setCurrentLyricIndex(int index)
    {
        if (setIfChanged(m_currentLyricIndex, index))
            emit currentLyricIndexChanged();
    }

signals:
    void currentTimeChanged();
    void currentLyricIndexChanged();

private:
    double m_currentTime = 0;
    int m_currentLyricIndex = -1;
};

} // namespace quorvel
