/*
 * Keeps a set of info hashes and tells the model when it changes. The editing methods build a new
 * set from the old one or from the tasks passed in, then hand it to set(), the one place here that
 * stores it and emits selectionChanged.
 */
#include "Quorvel/features/clouddownload/model/CloudTaskSelection.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/features/clouddownload/CloudDownloadViewModel.h"

namespace quorvel {

using czk::AppLanguageBundle;

CloudTaskSelection::CloudTaskSelection(CloudDownloadViewModel &model) : m_model(model) {}

void CloudTaskSelection::set(QSet<QString> selection)
{
    // An equal set ends here, so removing hashes that aren't ticked emits nothing.
    if (m_selection == selection)
        return;
    m_selection = std::move(selection);
    emit m_model.selectionChanged();
}

void CloudTaskSelection::toggle(const QString &infoHash)
{
    QSet<QString> selection = m_selection;
    // remove() returns false when the hash was absent, which is the case to insert it.
    if (!selection.remove(infoHash))
        selection.insert(infoHash);
    set(std::move(selection));
}

void CloudTaskSelection::selectAll(const QList<czk::CloudTask> &tasks)
{
    QSet<QString> all;
    for (const czk::CloudTask &task : tasks)
        all.insert(task.infoHash);
    set(std::move(all));
}

// With a and x ticked and tasks a and b passed, the result is b: x drops out too.
void CloudTaskSelection::invert(const QList<czk::CloudTask> &tasks)
{
    QSet<QString> inverted;
    for (const czk::CloudTask &task : tasks) {
        if (!m_selection.contains(task.infoHash))
            inverted.insert(task.infoHash);
    }
    set(std::move(inverted));
}

void CloudTaskSelection::remove(const QStringList &hashes)
{
    QSet<QString> selection = m_selection;
    for (const QString &hash : hashes)
        selection.remove(hash);
    set(std::move(selection));
}

QString CloudTaskSelection::title() const
{
    return m_selection.isEmpty() ? AppLanguageBundle::localized(QStringLiteral("选择"))
                                 : AppLanguageBundle::localizedFormat(QStringLiteral("已选 %lld"), m_selection.size());
}

} // namespace quorvel
