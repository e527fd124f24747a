#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqml.h>

namespace quorvel {

class VideoPlayerModel;

// The intro and outro skips: their lengths in whole seconds, remembered per folder of the
// playing file and read back for the folder of every file opened, and the skips themselves.
// Main thread.
class VideoSkips : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("part of the video player's model")
    Q_PROPERTY(int skipIntroSeconds READ skipIntroSeconds WRITE setSkipIntroSeconds NOTIFY skipSecondsChanged FINAL)
    Q_PROPERTY(int skipOutroSeconds READ skipOutroSeconds WRITE setSkipOutroSeconds NOTIFY skipSecondsChanged FINAL)
public:
    // The user defaults the lengths are kept under (folder id to seconds).
    static inline const QString kSkipIntroKey = QStringLiteral("player.skipIntroByFolder");
    static inline const QString kSkipOutroKey = QStringLiteral("player.skipOutroByFolder");

    explicit VideoSkips(VideoPlayerModel &player);

    int skipIntroSeconds() const { return m_skipIntroSeconds; }
    int skipOutroSeconds() const { return m_skipOutroSeconds; }
    void setSkipIntroSeconds(int seconds);
    void setSkipOutroSeconds(int seconds);
    // Below 1 the folder's entry goes; nothing is stored without a file or its folder id.
    void storeFolderSkipSeconds(const QString &key, int seconds);
    void loadFolderSkipSeconds();
    // The skips act only on a video longer than both of them and another minute.
    bool skipSettingsApply() const;
    // A start from the beginning jumps over the intro once the duration is known; the pending
    // skip is used up by the first known duration whether it jumps or not.
    bool pendingIntroSkip() const { return m_pendingIntroSkip; }
    void setPendingIntroSkip(bool pending) { m_pendingIntroSkip = pending; }
    void applyIntroSkip();
    // Reaching the outro while playing ends the video there, once until a time well before the
    // outro or the next load re-arms it.
    void checkOutroSkip(double seconds);
    bool outroTriggered() const { return m_outroTriggered; }
    void rearmOutroSkip() { m_outroTriggered = false; }

signals:
    void skipSecondsChanged();

private:
    VideoPlayerModel &m_player;
    int m_skipIntroSeconds = 0;
    int m_skipOutroSeconds = 0;
    bool m_pendingIntroSkip = false;
    bool m_outroTriggered = false;
};

} // namespace quorvel
