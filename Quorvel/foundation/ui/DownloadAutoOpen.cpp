/*
 * Decides whether a finished download is opened or merely shown in the file manager. The public
 * call starts a coroutine that classifies the file on the thread pool, then acts on the workspace
 * with the verdict. The coroutine holds the workspace weakly, so a pending check does not keep it
 * alive.
 */
#include "Quorvel/foundation/ui/DownloadAutoOpen.h"

#include "CoreZarnKit/support/ThreadPoolRun.h"
#include "Quorvel/foundation/ui/Workspace.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QStringList>

#include <algorithm>

namespace quorvel {

namespace {

// Types that start a program when the desktop opens them (their subtypes included).
const QStringList kLaunchableTypes = {
    QStringLiteral("application/x-executable"),
    QStringLiteral("application/x-sharedlib"),
    QStringLiteral("application/x-shellscript"),
    QStringLiteral("application/x-desktop"),
    QStringLiteral("application/x-ms-dos-executable"),
    QStringLiteral("application/x-msdownload"),
    QStringLiteral("application/x-msi"),
    QStringLiteral("application/vnd.microsoft.portable-executable"),
    QStringLiteral("application/x-bat"),
    QStringLiteral("application/x-ms-shortcut"),
};

// Both parameters are taken by value: the caller does not await the task, so references could
// dangle once it returns.
QCoro::Task<void> openSafely(std::weak_ptr<Workspace> weakWorkspace, QString path)
{
    const bool launchable = co_await czk::runOnThreadPool([path] { return isLaunchable(path); });
    const auto workspace = weakWorkspace.lock();
    if (!workspace)
        co_return;
    if (launchable)
        workspace->reveal(path);
    else
        workspace->open(path);
}

} // namespace

bool isLaunchable(const QString &path)
{
    const QFileInfo info(path);
    if (info.isDir())
        return false;
    // The executable bit alone decides here, before the type database is asked.
    if (info.isExecutable())
        return true;
    const QMimeType type = QMimeDatabase().mimeTypeForFile(info);
    return std::any_of(kLaunchableTypes.cbegin(), kLaunchableTypes.cend(),
                       [&](const QString &name) { return type.inherits(name); });
}

void openFinishedDownload(const std::shared_ptr<Workspace> &workspace, const QString &path)
{
    if (workspace)
        openSafely(workspace, path);
}

} // namespace quorvel
