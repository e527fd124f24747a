/*
 * Follows the selection and items of the current pane and keeps at most one properties model, for
 * the single selected entry. Each change of either runs follow, which compares the new state with
 * what is held and signals only the parts that differ. The placeholder texts are built on reading
 * from the stored selection count, so a language change needs no more than a signal. The
 * properties model is owned here as a child and replaced when another entry is shown.
 */
#include "Quorvel/features/files/details/sidebar/FileDetailSidebarModel.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/features/files/details/properties/FilePropertiesModel.h"
#include "Quorvel/features/files/model/FilesViewModel.h"
#include "Quorvel/foundation/ui/UiLanguage.h"

namespace quorvel {

using czk::AppLanguageBundle;

FileDetailSidebarModel::FileDetailSidebarModel(Actions actions, QObject *parent)
    : FilesScreenPart(parent), m_actions(std::move(actions))
{
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, &FileDetailSidebarModel::placeholderChanged);
}

FileDetailSidebarModel::~FileDetailSidebarModel() = default;

std::optional<czk::FileItem> FileDetailSidebarModel::shownItem(const QSet<QString> &selection,
                                                               const QList<czk::FileItem> &items)
{
    if (selection.size() != 1)
        return std::nullopt;
    // The id may be selected but not among the items, for instance when the list has changed
    // since; that ends in no entry, just like an empty or multiple selection.
    const QString &id = *selection.cbegin();
    for (const czk::FileItem &item : items)
        if (item.id == id)
            return item;
    return std::nullopt;
}

void FileDetailSidebarModel::paneDidChange(FilesViewModel *pane)
{
    if (pane)
        relay(pane, {&FilesViewModel::selectionChanged, &FilesViewModel::itemsChanged}, this,
              &FileDetailSidebarModel::follow);
    // Runs for a null pane as well, so that leaving a pane drops its content and sets the count
    // back to 0.
    follow();
}

void FileDetailSidebarModel::follow()
{
    const std::optional<czk::FileItem> shown =
        m_pane ? shownItem(m_pane->selection(), m_pane->items()) : std::nullopt;
    const int count = m_pane ? int(m_pane->selection().size()) : 0;
    // The count is tracked apart from the content because the placeholder can change while no
    // entry is shown: going from 2 to 3 selected entries alters only the title.
    if (count != m_selectedCount) {
        m_selectedCount = count;
        emit placeholderChanged();
    }
    // The same entry keeps its content (and what was opened in it); another gets a new one.
    if (shown && m_content && m_content->item().id == shown->id)
        return;
    // Nothing was shown and nothing will be, so contentChanged is not emitted.
    if (!shown && !m_content)
        return;
    // Deletion is deferred to the event loop, because views may still be bound to the old content
    // until contentChanged reaches them. The pointer is cleared at once, so content never answers
    // the outgoing model.
    if (m_content)
        m_content->deleteLater();
    m_content = nullptr;
    if (shown) {
        const czk::FileItem item = *shown;
        // Ties a host action to this entry by copying both into the closure. An absent action must
        // stay an empty function, as wrapping it would make it look present to the content.
        auto bind = [item](const std::function<void(const czk::FileItem &)> &action) -> std::function<void()> {
            if (!action)
                return {};
            return [action, item] { action(item); };
        };
        // The navigation closure holds the pane weakly, since it can be called after the pane has
        // gone; it then does nothing.
        QPointer<FilesViewModel> pane = m_pane;
        FilePropertiesModel::Actions actions{
            bind(m_actions.rename), bind(m_actions.editTags), bind(m_actions.editCover),
            [pane](const QString &folderId) {
                if (pane)
                    pane->navigate(folderId);
            },
            [] {}};
        m_content = new FilePropertiesModel(m_pane, item, std::move(actions), this);
    }
    emit contentChanged();
}

FilePropertiesModel *FileDetailSidebarModel::content() const
{
    return m_content;
}

QString FileDetailSidebarModel::placeholderTitle() const
{
    // The count decides the wording: 0 and 1 share the general prompt, and 1 gets here when the
    // selected id has no item in the list. From 2 on, the title names the count and a description
    // is added.
    if (m_selectedCount >= 2)
        return AppLanguageBundle::localizedFormat(QStringLiteral("已选中 %lld 个项目"), qint64(m_selectedCount));
    return AppLanguageBundle::localized(QStringLiteral("选中文件/文件夹，查看详情"));
}

QString FileDetailSidebarModel::placeholderDescription() const
{
    return m_selectedCount >= 2 ? AppLanguageBundle::localized(QStringLiteral("选中单个文件/文件夹，查看详情"))
                                : QString();
}

} // namespace quorvel
