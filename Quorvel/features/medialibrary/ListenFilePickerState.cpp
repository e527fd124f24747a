/*
 * Holds the view mode and the chosen files of a file picker, and derives its texts and empty
 * states from the view model's rows, search and loading flags. A tap goes through handleTap, which
 * opens a folder or toggles a file. Chosen files are kept as copies of their items, so opening
 * another folder leaves them chosen, and chosenValue hands them out together.
 */
#include "Quorvel/features/medialibrary/ListenFilePickerState.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"

namespace quorvel {

ListenFilePickerState::ListenFilePickerState(QObject *parent) : QObject(parent) {}

void ListenFilePickerState::setModel(ListenFilePickerViewModel *model)
{
    if (model == m_model)
        return;
    // Drops every connection from the old model to this object; otherwise its row changes would
    // still be announced here after the swap.
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    if (m_model) {
        connect(m_model, &ListenFilePickerViewModel::rowsChanged, this, &ListenFilePickerState::contentChanged);
        connect(m_model, &ListenFilePickerViewModel::languageChanged, this, &ListenFilePickerState::modelChanged);
        // The count and the button title are translated when read, so the selection is announced
        // again although it has not changed.
        connect(m_model, &ListenFilePickerViewModel::languageChanged, this, &ListenFilePickerState::selectionChanged);
    }
    // Sent for a null model too, so that readers fall back to the empty texts and the default
    // symbol.
    emit modelChanged();
    emit contentChanged();
    emit selectionChanged();
}

void ListenFilePickerState::setGrid(bool grid)
{
    if (setIfChanged(m_grid, grid))
        emit viewModeChanged();
}

QString ListenFilePickerState::countText() const
{
    // Single choice shows no count, and neither does an empty selection, so "0" never appears.
    if (!m_model || !m_model->multiple() || m_selected.isEmpty())
        return QString();
    return czk::AppLanguageBundle::localizedFormat(QStringLiteral("已选 %lld"), qint64(m_selected.size()));
}

QString ListenFilePickerState::confirmTitle() const
{
    if (!m_model || !m_model->multiple())
        return czk::AppLanguageBundle::localized(QStringLiteral("确定"));
    const QString add = czk::AppLanguageBundle::localized(QStringLiteral("添加"));
    // Three chosen files give "添加 (3)"; with none chosen the bare word stays.
    return m_selected.isEmpty() ? add : add + QStringLiteral(" (") + QString::number(m_selected.size()) + u')';
}

QString ListenFilePickerState::searchPlaceholder() const
{
    return m_model ? czk::AppLanguageBundle::localizedFormat(QStringLiteral("搜索%@"), m_model->kindLabel()) : QString();
}

QString ListenFilePickerState::emptyState() const
{
    if (!m_model || !m_model->shownItems().isEmpty())
        return QStringLiteral("none");
    // The search is asked about first: while one runs the state is "searching", and only a
    // finished one without rows is "empty".
    if (!m_model->search().isEmpty())
        return m_model->searching() ? QStringLiteral("searching") : QStringLiteral("empty");
    // Still loading without a search is "none", because showsSpinner is true in exactly that case
    // and the two must not show together.
    return m_model->isLoading() ? QStringLiteral("none") : QStringLiteral("empty");
}

QString ListenFilePickerState::emptyText() const
{
    if (!m_model)
        return QString();
    if (!m_model->search().isEmpty())
        return czk::AppLanguageBundle::localizedFormat(QStringLiteral("没有找到「%@」相关%@"), m_model->search(),
                                                       m_model->kindLabel());
    return czk::AppLanguageBundle::localizedFormat(QStringLiteral("此目录下没有%@"), m_model->kindLabel());
}

QString ListenFilePickerState::emptySymbol() const
{
    if (!m_model)
        return QStringLiteral("music.note");
    switch (m_model->mode()) {
    case ListenFilePickerViewModel::Mode::imageSingle:
        return QStringLiteral("photo");
    case ListenFilePickerViewModel::Mode::subtitleSingle:
        return QStringLiteral("captions.bubble");
    // Named without a default label, so a compiler can warn when a new mode has no symbol decided.
    case ListenFilePickerViewModel::Mode::audioMulti:
    case ListenFilePickerViewModel::Mode::videoMulti:
        break;
    }
    return QStringLiteral("music.note");
}

bool ListenFilePickerState::showsSpinner() const
{
    return m_model && m_model->isLoading() && m_model->search().isEmpty() && m_model->shownItems().isEmpty();
}

bool ListenFilePickerState::isSelected(const QString &id) const
{
    // Compared by id, so a file counts as chosen even when its folder is no longer the one shown.
    return std::any_of(m_selected.begin(), m_selected.end(), [&](const czk::FileItem &item) { return item.id == id; });
}

// Finds an item among the rows shown now, or null. Callers read or copy it at once and do not keep
// the pointer.
const czk::FileItem *ListenFilePickerState::shown(const QString &id) const
{
    if (!m_model)
        return nullptr;
    for (const czk::FileItem &item : m_model->shownItems()) {
        if (item.id == id)
            return &item;
    }
    return nullptr;
}

void ListenFilePickerState::handleTap(const QString &id)
{
    const czk::FileItem *item = shown(id);
    if (!item)
        return;
    if (item->isFolder)
        openFolder(id);
    else
        toggleSelection(id);
}

void ListenFilePickerState::toggleSelection(const QString &id)
{
    const bool was = isSelected(id);
    if (m_model && m_model->multiple()) {
        if (was) {
            // Unmarking needs only the id, while marking needs the row to be shown, since its item
            // is copied from there.
            m_selected.removeIf([&](const czk::FileItem &item) { return item.id == id; });
        } else if (const czk::FileItem *item = shown(id)) {
            m_selected.append(*item);
        }
    } else if (was) {
        // In single choice a second tap on the chosen file clears it, and a tap on another
        // replaces it.
        m_selected.clear();
    } else if (const czk::FileItem *item = shown(id)) {
        m_selected = {*item};
    }
    // Raised before the signal, so that handlers already see the new number.
    ++m_revision;
    emit selectionChanged();
}

void ListenFilePickerState::openFolder(const QString &id)
{
    if (!m_model)
        return;
    // The search is emptied before the folder opens, so its rows and empty text are not taken for
    // search results.
    m_model->setSearch(QString());
    m_model->open(id);
}

void ListenFilePickerState::navigate(const QString &folderId, bool isCurrent)
{
    // The entry for the current folder does nothing, which spares a reload.
    if (!isCurrent && m_model)
        m_model->open(folderId);
}

QVariant ListenFilePickerState::chosenValue() const
{
    // With nothing chosen this is a valid variant holding an empty list, not an invalid one.
    return QVariant::fromValue(m_selected);
}

} // namespace quorvel
