#pragma once

#include "CoreZarnKit/files/FileItem.h"
#include "CoreZarnKit/files/PathNode.h"

#include <QList>
#include <QMetaObject>
#include <QString>

#include <functional>

class QObject;

namespace quorvel {

// The file list a photo viewer was opened from, as the viewer uses it: it takes the list's new
// pages, asks for the next one, and deletes and stars through it, so that the list shows what
// the viewer did. The file list's pane implements it. Main thread.
class PhotoPane {
public:
    // The list's files as they stand, the folder path above them, and how many files the
    // folder holds in all.
    virtual const QList<czk::FileItem> &items() const = 0;
    virtual const QList<czk::PathNode> &path() const = 0;
    virtual qint64 totalCount() const = 0;
    // Loads the next page when `itemId` is near the end of what is loaded (scroll mode).
    virtual void loadMoreIfNeeded(const QString &itemId) = 0;
    // Deletes the file as the list's own delete does, without its warning; whether the list
    // took the delete (not while it still deletes something else).
    virtual bool deleteFromViewer(const czk::FileItem &item) = 0;
    // Shows the star set elsewhere on the list's row, without a reload.
    virtual void showStarred(const QString &id, bool starred) = 0;
    // Runs `changed` in `context`, queued, each time the list's files change.
    virtual QMetaObject::Connection onItemsChanged(QObject *context, std::function<void()> changed) = 0;
    // The pane as an object: the viewer follows it only while it lives.
    virtual QObject *paneObject() = 0;

protected:
    ~PhotoPane() = default;
};

} // namespace quorvel
