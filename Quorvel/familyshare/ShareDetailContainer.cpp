/*
 * Sits between the shared folder's screen and its view model. The title and entries are computed
 * from the model's path and current page on each read, while user actions become model calls or
 * one of the two callbacks. The constructor queues the first loads, and the model's filesChanged
 * is passed on as changed.
 */
#include "Quorvel/familyshare/ShareDetailContainer.h"

#include "Quorvel/familyshare/FamilyShareDetailViewModel.h"
#include "Quorvel/files/model/FilesPaneHost.h"

namespace quorvel {

// The share is copied into the model, not moved, because its shareId is still read afterwards for
// m_shareId.
ShareDetailContainer::ShareDetailContainer(AppEnvironment &env, czk::FamilyShareItem share, QObject *parent)
    : QObject(parent), m_model(new FamilyShareDetailViewModel(env, share, this)), m_shareId(share.shareId)
{
    connect(m_model, &FamilyShareDetailViewModel::filesChanged, this, &ShareDetailContainer::changed);
    // The rights settle before the first page is asked for; the members come last. Nothing
    // further starts once the container is gone.
    QPointer<FamilyShareDetailViewModel> model(m_model);
    startQueuedTask(this, [model]() -> QCoro::Task<void> {
        if (!model)
            co_return;
        co_await model->loadPrivileges();
        if (!model)
            co_return;
        co_await model->loadFiles();
        if (!model)
            co_return;
        co_await model->loadHeaderMembers();
    });
}

ShareDetailContainer::~ShareDetailContainer() = default;

QString ShareDetailContainer::title() const
{
    const auto &path = m_model->pathStack();
    return path.isEmpty() ? m_model->share().fileName : path.last().name;
}

QVariantList ShareDetailContainer::entries() const
{
    QVariantList list;
    for (const auto &file : m_model->pageFiles())
        list << QVariantMap{{QStringLiteral("fid"), file.fid},
                            {QStringLiteral("name"), file.name},
                            {QStringLiteral("isFolder"), file.isFolder}};
    return list;
}

void ShareDetailContainer::back()
{
    // With two crumbs on the path this goes up one level; with one or none there is no level
    // above, so the owner is asked to close.
    if (m_model->pathStack().size() <= 1) {
        if (onClose)
            onClose();
        return;
    }
    m_model->goUp();
}

void ShareDetailContainer::enter(const QString &fid)
{
    for (const auto &file : m_model->pageFiles()) {
        if (file.fid == fid && file.isFolder) {
            // The level passed is the index of the last crumb: 1 when the path holds two. Files
            // and ids that are not on the current page are ignored.
            m_model->openSubfolder(int(m_model->pathStack().size()) - 1, czk::ShareCrumb{file.fid, file.name});
            return;
        }
    }
}

void ShareDetailContainer::manage()
{
    if (onManage)
        onManage();
}

void ShareDetailContainer::choosePage(int page)
{
    if (page >= 1 && page <= m_model->totalPages())
        m_model->setCurrentPage(page);
}

void ShareDetailContainer::choosePageSize(int size)
{
    m_model->setPageSize(size);
    // The old page number may not exist under the new size: 95 entries fill ten pages of 10 but
    // only two of 50.
    m_model->setCurrentPage(1);
}

} // namespace quorvel
