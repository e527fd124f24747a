#pragma once

#include "CoreZarnKit/fileops/PhotoExifInfo.h"
#include "CoreZarnKit/files/FileItem.h"
#include "CoreZarnKit/files/PathNode.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariantList>

#include <optional>

namespace czk {
class APIClient;
} // namespace czk

namespace quorvel {

class PhotoViewerModel;

// The information card's facts of the shown photo: its EXIF (fetched once a photo, kept for the
// viewer's life), the place, time and size it shows, and the folders it sits in. Announced as
// the viewer's exifChanged. Main thread.
class PhotoInfo {
public:
    PhotoInfo(PhotoViewerModel &viewer, czk::APIClient &api) : m_viewer(viewer), m_api(api) {}

    const std::optional<czk::PhotoExifInfo> &exifInfo() const { return m_exifInfo; }
    const QList<czk::PathNode> &pathNodes() const { return m_pathNodes; }
    void setPathNodes(QList<czk::PathNode> nodes) { m_pathNodes = std::move(nodes); }

    QString place() const;
    QString time() const;
    QString size() const;
    bool showsExifBlock() const { return m_exifInfo && m_exifInfo->hasCameraInfo(); }
    QVariantList exifRows() const;
    QVariantList folderLinks() const;

    // The shown photo's EXIF, from the cache or the service (none in a shared folder).
    void load();
    // Another photo is shown: its EXIF is not known yet.
    void forget();

private:
    PhotoViewerModel &m_viewer;
    czk::APIClient &m_api;
    std::optional<czk::PhotoExifInfo> m_exifInfo;
    QHash<QString, czk::PhotoExifInfo> m_exifCache;
    QList<czk::PathNode> m_pathNodes;
};

} // namespace quorvel
