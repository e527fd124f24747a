#pragma once

#include "CoreZarnKit/files/FileItem.h"

#include <QHash>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <optional>

namespace quorvel {

class PhotoViewerModel;
struct PhotoViewerServices;

// The live photo's clip: fetched from the photo's archive on the first press, written to a
// private folder and kept there for the viewer's life, played while the press lasts.
// Announced as the viewer's liveChanged. Main thread.
class PhotoLivePhoto {
public:
    PhotoLivePhoto(PhotoViewerModel &viewer, PhotoViewerServices &services) : m_viewer(viewer), m_services(services) {}

    static bool isLivePhoto(const czk::FileItem &item);
    bool isPreparing() const { return m_isPreparing; }
    QUrl playerURL() const { return m_playerURL; }
    bool isPlaying() const { return !m_playerURL.isEmpty(); }
    QString hintText() const;

    void play();
    void stop();

    // Where live videos are written: a folder of this process that only its user can enter.
    static QString videoFolder();
    // The video file of a photo, none for an id that is no plain file name.
    static std::optional<QString> videoPath(const QString &fileId);

private:
    QCoro::Task<void> runFetch(czk::FileItem item, QString pickCode);
    void startPlayer(const QString &path);

    PhotoViewerModel &m_viewer;
    PhotoViewerServices &m_services;
    QUrl m_playerURL;
    bool m_isPreparing = false;
    bool m_wantsPlay = false;
    QHash<QString, QString> m_videoCache;
};

} // namespace quorvel
