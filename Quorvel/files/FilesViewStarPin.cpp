// FilesView: star and pin, as the menus, the selection bar and the file menu do them: every
// item gets the flag that not all of them have.
#include "Quorvel/files/FilesView.h"

#include "Quorvel/files/FilesViewModel.h"

namespace quorvel {

void FilesView::toggleStar(const QList<czk::FileItem> &items, bool allStarred)
{
    if (!m_model || items.isEmpty())
        return;
    auto task = m_model->setStarred(items, !allStarred);
    Q_UNUSED(task);
}

void FilesView::togglePin(const QList<czk::FileItem> &items, bool allPinned)
{
    if (!m_model || items.isEmpty())
        return;
    auto task = m_model->setPinned(items, !allPinned);
    Q_UNUSED(task);
}

} // namespace quorvel
