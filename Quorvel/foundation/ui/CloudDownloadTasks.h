#pragma once

#include "CoreZarnKit/files/FileItem.h"
#include "platform/async/CancelToken.h"

#include <QObject>
#include <QString>
#include <QtQml/qqml.h>

#include <qcoro/qcorotask.h>

#include <functional>

class QQuickWindow;

namespace quorvel {

// The cloud downloads of a main window as the other screens hand them work: a file list offers
// its torrents and the add sheet through the model its embedder gives it. The cloud downloads'
// model implements it. Main thread.
class CloudDownloadTasks : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the cloud downloads' model, made by the main window")
public:
    using QObject::QObject;

    // A torrent file stored in the drive as a new task: parsed in a task of its own, the cloud
    // downloads then show its file selection.
    virtual void prepareTorrentTask(const czk::FileItem &torrent) = 0;
    // The sheet that adds tasks, as a sheet of the window, its field starting with `text`
    // (`textChanged` hears every edit); true once the tasks' links or torrent were taken.
    virtual QCoro::Task<bool> presentAddSheet(QQuickWindow *window, QString text,
                                              std::function<void(const QString &)> textChanged,
                                              platform::CancelToken token) = 0;
};

} // namespace quorvel
