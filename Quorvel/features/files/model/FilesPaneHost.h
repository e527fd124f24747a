#pragma once

#include "Quorvel/foundation/ui/CallHelpers.h"
#include "Quorvel/foundation/ui/UiText.h"
#include "platform/async/CancelToken.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace czk {
class FileService;
struct FileItem;
} // namespace czk

namespace platform {
class Clock;
} // namespace platform

namespace quorvel {

class AppEvents;

// What the pane's operation runner asks of the pane that owns it. The pane outlives the runner:
// a runner still there after a wait may call it. Main thread.
class FilesPaneHost {
public:
    virtual ~FilesPaneHost() = default;
    // The folder the pane shows.
    virtual const QString &currentDirectoryId() const = 0;
    virtual void showToast(UiText text, bool isError) = 0;
    // Signs out for an expired login (true), else nothing (false).
    virtual bool signOutIfExpired(const std::exception_ptr &error) = 0;
    // The clock every wait of the pane goes through.
    virtual std::shared_ptr<platform::Clock> clock() const = 0;
    // Where the pane tells the other rooms of its changes; none for a pane without an
    // environment.
    virtual AppEvents *appEvents() const = 0;
    // Tells the other panes that the folders' entries changed (this pane skips its own news).
    virtual void announceFolderContentsChanged(const QStringList &folders) = 0;
    // Files moved into the first of `folders` out of the others: the selection is emptied, the
    // folders' cached pages go, the shown folder is listed again and the other panes are told.
    virtual QCoro::Task<void> movesDidLand(QStringList folders, QStringList ids) = 0;
    // A file was written into the folder: its cached pages go, and a plain listing of it is
    // listed again.
    virtual QCoro::Task<void> fileDidLand(QString folderId) = 0;
    // The text of a cloud file, or nothing; `tooLarge` is set when it was longer than the pane
    // reads. Throws the service's error.
    virtual QCoro::Task<std::optional<QString>> downloadText(QString pickCode, bool *tooLarge) = 0;
};

} // namespace quorvel
