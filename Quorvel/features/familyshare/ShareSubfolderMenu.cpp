/*
 * Turns the subfolders of one crumb in a share's path into menu rows. The constructor copies the
 * parent and the next crumb from the model's path, then load starts the coroutine run, which fills
 * the rows, sets the state and signals. Each load takes a new generation number, so a result that
 * is no longer current can be dropped.
 */
#include "Quorvel/features/familyshare/ShareSubfolderMenu.h"

#include "Quorvel/features/familyshare/FamilyShareDetailViewModel.h"
#include "platform/log/LogCaught.h"

namespace quorvel {

ShareSubfolderMenu::ShareSubfolderMenu(FamilyShareDetailViewModel &model, int parentIndex, QObject *parent)
    : QObject(parent), m_model(&model), m_parentIndex(parentIndex)
{
    // With crumbs A, B, C and parentIndex 1, the parent is B and the marked folder C; with
    // parentIndex 2 no next crumb exists to mark.
    const auto &path = model.pathStack();
    if (parentIndex >= 0 && parentIndex < path.size()) {
        m_parentCid = path[parentIndex].cid;
        m_parentName = path[parentIndex].name;
    }
    if (parentIndex + 1 >= 0 && parentIndex + 1 < path.size())
        m_highlightId = path[parentIndex + 1].cid;
    load();
}

QString ShareSubfolderMenu::help() const
{
    return helpText(m_parentName);
}

QString ShareSubfolderMenu::helpText(const QString &parentName)
{
    return QStringLiteral("查看「") + parentName + QStringLiteral("」的子文件夹");
}

void ShareSubfolderMenu::reload()
{
    // Only a failed load can be repeated, so a second press while loading starts nothing.
    if (m_state != QLatin1String("failed"))
        return;
    m_folders.clear();
    m_state = QStringLiteral("loading");
    emit stateChanged();
    load();
}

void ShareSubfolderMenu::load()
{
    if (!m_model)
        return;
    auto task = run(this, m_model, m_parentCid, ++m_generation);
    Q_UNUSED(task);
}

// Static, with weak pointers and its own copy of the id, because the menu can be destroyed while
// the request is suspended.
QCoro::Task<void> ShareSubfolderMenu::run(QPointer<ShareSubfolderMenu> self, QPointer<FamilyShareDetailViewModel> model,
                                          QString parentCid, quint64 generation)
{
    QList<czk::ShareDetailFile> folders;
    bool failed = false;
    try {
        folders = co_await model->subfolders(parentCid);
    } catch (...) {
        platform::logCaught("ShareSubfolderMenu：读取子文件夹");
        failed = true;
    }
    if (!self || self->m_generation != generation)
        co_return;
    if (failed) {
        self->m_state = QStringLiteral("failed");
    } else {
        for (const auto &folder : folders)
            self->m_folders << QVariantMap{{QStringLiteral("fid"), folder.fid},
                                           {QStringLiteral("name"), folder.name},
                                           {QStringLiteral("isCurrent"), folder.fid == self->m_highlightId}};
        self->m_state = self->m_folders.isEmpty() ? QStringLiteral("empty") : QStringLiteral("list");
    }
    emit self->stateChanged();
}

void ShareSubfolderMenu::choose(const QString &fid)
{
    for (const QVariant &entry : std::as_const(m_folders)) {
        const QVariantMap folder = entry.toMap();
        if (folder.value(QStringLiteral("fid")).toString() != fid)
            continue;
        // Handlers of chosen may destroy this menu, so what openSubfolder needs is copied to
        // locals first and no member is read after the signal.
        const czk::ShareCrumb crumb{fid, folder.value(QStringLiteral("name")).toString()};
        QPointer<FamilyShareDetailViewModel> model(m_model);
        const int parentIndex = m_parentIndex;
        emit chosen();
        if (model)
            model->openSubfolder(parentIndex, crumb);
        return;
    }
}

} // namespace quorvel
