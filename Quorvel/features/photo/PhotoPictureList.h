#pragma once

#include "CoreZarnKit/files/FileItem.h"

#include <QList>
#include <QString>

#include <optional>

namespace quorvel {

// The photos a viewer browses and the one it shows. The index stays inside the list while it
// has photos. Says nothing itself: the viewer announces what changed. Main thread.
class PhotoPictureList {
public:
    PhotoPictureList(QList<czk::FileItem> items, qsizetype index);

    const QList<czk::FileItem> &items() const { return m_items; }
    qsizetype index() const { return m_index; }
    qsizetype count() const { return m_items.size(); }
    bool isEmpty() const { return m_items.isEmpty(); }
    bool contains(qsizetype row) const { return row >= 0 && row < m_items.size(); }
    const czk::FileItem &at(qsizetype row) const { return m_items[row]; }
    std::optional<czk::FileItem> currentFile() const;
    QString currentId() const;
    bool hasPrevious() const { return m_index > 0; }
    bool hasNext() const { return m_index + 1 < m_items.size(); }

    void setIndex(qsizetype index) { m_index = index; }
    // Adds the list's pictures not yet here, in its order; whether any came.
    bool appendNewImages(const QList<czk::FileItem> &list);
    // Drops the shown photo; the index stays where it was until clampIndex.
    void removeCurrent() { m_items.removeAt(m_index); }
    // Moves the index back onto the last photo when it points past it.
    void clampIndex();
    // Marks the photo starred or not while it is the one shown; whether it was.
    bool setCurrentStarred(const QString &id, bool starred);

private:
    QList<czk::FileItem> m_items;
    qsizetype m_index = 0;
};

} // namespace quorvel
