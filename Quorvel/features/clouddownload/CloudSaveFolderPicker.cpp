#include "Quorvel/features/clouddownload/CloudSaveFolderPicker.h"

#include "Quorvel/features/clouddownload/CloudDownloadViewModel.h"
#include "Quorvel/foundation/components/FolderPickerStores.h"
#include "Quorvel/foundation/membership/AccountState.h"
#include "Quorvel/foundation/ui/Destinations.h"
#include "Quorvel/foundation/ui/SheetHost.h"

#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QVariantMap>

namespace quorvel {

namespace {

// The window whose host shows the sheet `from` is in: a sheet too large for its window has a
// window of its own, over the one that hosts it.
QQuickWindow *hostWindow(QQuickItem *from)
{
    QQuickWindow *window = from->window();
    while (auto *below = qobject_cast<QQuickWindow *>(window->transientParent()))
        window = below;
    return window;
}

QCoro::Task<void> runPicker(QPointer<CloudDownloadViewModel> model, QPointer<QQuickItem> from)
{
    const std::optional<QVariant> answer = co_await model->services().screen.destinations.pickDriveFolder(
        *SheetHost::of(hostWindow(from)), {}, SheetHost::Over(from.data()), Destinations::PickerRecents::movesAndCopies);
    if (!model || !answer)
        co_return;
    const QVariantMap pick = answer->toMap();
    const QString id = pick.value(QStringLiteral("id")).toString();
    const QString name = pick.value(QStringLiteral("name")).toString();
    if (id.isEmpty())
        co_return;
    model->selectSavePath(id, name);
    // Only the published login's user: a stored one is not asked for here.
    const ScreenServices &screen = model->services().screen;
    std::optional<qint64> userId;
    if (screen.account.session())
        userId = screen.account.session()->userId;
    RecentTargetFolders::remember(screen.defaults, id, name, RecentTargetFolders::Scope::moveCopy, userId);
}

} // namespace

void chooseCloudSavePath(CloudDownloadViewModel *model, int index)
{
    if (!model || index < 0 || index >= model->savePaths().size())
        return;
    const czk::CloudSavePath path = model->savePaths().at(index);
    model->selectSavePath(path.fileId, path.fileName);
}

void pickCloudSaveFolder(CloudDownloadViewModel *model, QQuickItem *from)
{
    if (!model || !from || !from->window())
        return;
    auto task = runPicker(model, from);
    Q_UNUSED(task);
}

} // namespace quorvel
