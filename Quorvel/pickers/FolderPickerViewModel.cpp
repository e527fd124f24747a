/*
 * Walks the folder tree by adding and removing steps on a path; each move starts a reload that
 * lists the last step's subfolders through the pane. A generation counter lets only the newest
 * reload publish.
 */
#include "Quorvel/pickers/FolderPickerViewModel.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/files/model/FilesViewModel.h"

namespace quorvel {

FolderPickerViewModel::FolderPickerViewModel(QObject *parent) : QObject(parent) {}

void FolderPickerViewModel::setPane(FilesViewModel *pane)
{
    if (m_pane == pane)
        return;
    m_pane = pane;
    emit paneChanged();
    // The path is kept, so the new pane lists the same folder id. Dropping the task does not stop
    // the coroutine.
    auto task = reload();
    Q_UNUSED(task);
}

QString FolderPickerViewModel::pathText() const
{
    QStringList names{czk::AppLanguageBundle::localized(QStringLiteral("根目录"))};
    for (const auto &step : m_path)
        names << step.second;
    return names.join(QStringLiteral(" / "));
}

QVariantList FolderPickerViewModel::folders() const
{
    QVariantList rows;
    for (const czk::FileItem &folder : m_folders) {
        if (m_blockedIds.contains(folder.id))
            continue;
        rows << QVariantMap{{QStringLiteral("id"), folder.id}, {QStringLiteral("name"), folder.name}};
    }
    return rows;
}

void FolderPickerViewModel::enter(const QString &id, const QString &name)
{
    if (m_blockedIds.contains(id))
        return;
    m_path.append({id, name});
    auto task = reload();
    Q_UNUSED(task);
}

void FolderPickerViewModel::goUp()
{
    if (m_path.isEmpty())
        return;
    m_path.removeLast();
    auto task = reload();
    Q_UNUSED(task);
}

QCoro::Task<void> FolderPickerViewModel::reload()
{
    QPointer<FolderPickerViewModel> self(this);
    const quint64 generation = ++m_generation;
    // Cleared and announced before waiting, so the old folder's children are not offered under the
    // new path.
    m_folders.clear();
    m_loading = true;
    emit foldersChanged();
    QList<czk::FileItem> folders;
    if (m_pane) {
        try {
            folders = co_await m_pane->fetchSubfolders(currentId());
        } catch (...) {
            // A failed listing ends as an empty folder, as having no pane does.
            folders.clear();
        }
    }
    // self comes first, since m_generation is gone with the object. If reload 3 starts while 2
    // waits, 2 finds 3 and leaves list and loading flag alone.
    if (!self || generation != m_generation)
        co_return;
    m_folders = folders;
    m_loading = false;
    emit foldersChanged();
}

} // namespace quorvel
