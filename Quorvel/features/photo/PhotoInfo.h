#pragma once

#include "CoreZarnKit/fileops/PhotoExifInfo.h"
#include "CoreZarnKit/files/FileItem.h"
#include "CoreZarnKit/files/PathNode.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqml.h>

#include <optional>

namespace czk {
class APIClient;
} // namespace czk

namespace quorvel {

class PhotoViewerModel;

// The information card's facts of the shown photo: its EXIF (fetched once a photo, kept for the
// viewer's life), the place, time and size it shows, and the folders it sits in. Announced as
// the viewer's exifChanged; what the card shows changes with the viewer's infoChanged, which
// `changed` follows. Main thread.
class PhotoInfo : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("part of the photo viewer's model")
    Q_PROPERTY(QString place READ place NOTIFY changed FINAL)
    Q_PROPERTY(QString time READ time NOTIFY changed FINAL)
    Q_PROPERTY(QString size READ size NOTIFY changed FINAL)
    Q_PROPERTY(bool showsExifBlock READ showsExifBlock NOTIFY changed FINAL)
    Q_PROPERTY(QVariantList exifRows READ exifRows NOTIFY changed FINAL)
    Q_PROPERTY(QVariantList folderLinks READ folderLinks NOTIFY changed FINAL)
public:
    PhotoInfo(PhotoViewerModel &viewer, czk::APIClient &api);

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

signals:
    void changed();

private:
    PhotoViewerModel &m_viewer;
    czk::APIClient &m_api;
    std::optional<czk::PhotoExifInfo> m_exifInfo;
    QHash<QString, czk::PhotoExifInfo> m_exifCache;
    QList<czk::PathNode> m_pathNodes;
};

} // namespace quorvel
