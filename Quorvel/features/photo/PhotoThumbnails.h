#pragma once

#include "CoreZarnKit/files/FileItem.h"

#include <QHash>
#include <QImage>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace quorvel {

class PhotoViewerModel;

// The thumbnails of the strip and the grid: fetched once a photo, handed to the image provider
// under the viewer's key, the least recently asked dropped past the window's cap. Each new one
// moves the serial the views reload on, announced as the viewer's thumbnailsChanged. Main thread.
class PhotoThumbnails {
public:
    static constexpr int kWindowCap = 400;

    PhotoThumbnails(PhotoViewerModel &viewer, const QString &viewerKey) : m_viewer(viewer), m_viewerKey(viewerKey) {}

    int serial() const { return m_serial; }
    bool contains(const QString &id) const { return m_cache.contains(id); }
    std::optional<QImage> thumbnail(const QString &id) const;
    int count() const { return int(m_cache.size()); }
    void setWindowCap(int cap) { m_windowCap = cap; }

    void request(const czk::FileItem &item);
    // Drops every thumbnail; the window is closing.
    void clear();

private:
    void publish(const QString &id, const QImage &image);
    void trim();

    PhotoViewerModel &m_viewer;
    const QString &m_viewerKey;
    int m_serial = 0;
    QHash<QString, QImage> m_cache;
    QStringList m_order;
    QSet<QString> m_tasks;
    int m_windowCap = kWindowCap;
};

} // namespace quorvel
