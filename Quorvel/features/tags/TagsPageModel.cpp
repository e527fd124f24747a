/*
 * Ties the labels model, the file list of an opened label and the label editor into one page.
 * Label ids coming from the page are looked up in the loaded labels first, so an unknown id opens
 * nothing. Confirmed edits and deletions are handed to the labels model as tasks that run on while
 * the editor or the confirmation closes.
 */
#include "Quorvel/features/tags/TagsPageModel.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/features/tags/LabelEditorModel.h"
#include "Quorvel/features/tags/TagsViewModel.h"
#include "Quorvel/foundation/ui/UiLanguage.h"

namespace quorvel {

using czk::AppLanguageBundle;

TagsPageModel::TagsPageModel(TagsViewModel &tags, LabelFilesList files, QObject *parent)
    : QObject(parent)
    , m_tags(&tags)
    , m_files(std::move(files))
{
    m_files.onOpenLabelChanged(this, [this] { emit openLabelChanged(); });
    // The target stays the same here; the signal makes the translated title and message be read
    // again.
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, &TagsPageModel::deleteTargetChanged);
}

TagsPageModel::~TagsPageModel()
{
    delete m_editor;
}

bool TagsPageModel::showsLabelFiles() const
{
    // The model is tested first, so a list without one is never asked for its open label.
    return m_files.model && m_files.openLabelName().has_value();
}

QString TagsPageModel::openLabelName() const
{
    return showsLabelFiles() ? *m_files.openLabelName() : QString();
}

QString TagsPageModel::deleteTitle() const
{
    return AppLanguageBundle::localizedFormat(QStringLiteral("删除标签「%@」？"),
                                              m_deleteTarget ? m_deleteTarget->name : QString());
}

QString TagsPageModel::deleteMessage() const
{
    return AppLanguageBundle::localizedFormat(QStringLiteral("删除后不可恢复，并将从 %lld 个文件中移除该标签。"),
                                              m_deleteTarget ? m_deleteTarget->fileCount : qint64(0));
}

void TagsPageModel::pageShown()
{
    if (m_tags)
        m_tags->startReload();
}

void TagsPageModel::pageHidden()
{
    if (m_tags)
        m_tags->cancelLoads();
}

// Returns a copy, so the caller's label stays valid when a reload replaces the list.
std::optional<czk::FileLabel> TagsPageModel::labelWithId(const QString &id) const
{
    if (m_tags) {
        for (const czk::FileLabel &label : m_tags->labels())
            if (label.id == id)
                return label;
    }
    return std::nullopt;
}

void TagsPageModel::openLabel(const QString &id)
{
    if (const auto label = labelWithId(id); label && m_files.model)
        m_files.showLabel(label->id, label->name);
}

void TagsPageModel::back()
{
    if (m_files.model)
        m_files.clearLabel();
}

void TagsPageModel::newLabel()
{
    openEditor(std::nullopt);
}

void TagsPageModel::editLabel(const QString &id)
{
    if (const auto label = labelWithId(id))
        openEditor(label);
}

void TagsPageModel::openEditor(std::optional<czk::FileLabel> label)
{
    // At most one editor exists: one still open is deleted before the new one takes its place.
    // Deleting null does nothing.
    delete m_editor;
    m_editor = new LabelEditorModel(std::move(label), this);
    connect(m_editor, &LabelEditorModel::confirmed, this, &TagsPageModel::editorConfirmed);
    connect(m_editor, &LabelEditorModel::cancelled, this, &TagsPageModel::closeEditor);
    emit editorChanged();
}

void TagsPageModel::closeEditor()
{
    if (!m_editor)
        return;
    // The sheet may still be reading it in this turn.
    m_editor->deleteLater();
    // The pointer is cleared before the signal, so whoever reads the editor on editorChanged gets
    // null. A second close finds null and ends without a signal.
    m_editor = nullptr;
    emit editorChanged();
}

void TagsPageModel::editorConfirmed(const QString &name, const QString &color)
{
    if (!m_editor || !m_tags)
        return;
    // Runs on by itself; the editor closes at once and the cards change when the reload ends.
    if (const auto &label = m_editor->label()) {
        auto task = m_tags->editLabel(label->id, name, color);
        Q_UNUSED(task);
    } else {
        auto task = m_tags->createLabel(name, color);
        Q_UNUSED(task);
    }
    closeEditor();
}

void TagsPageModel::askDelete(const QString &id)
{
    // An id that is not in the list leaves the target empty, so no confirmation shows.
    m_deleteTarget = labelWithId(id);
    emit deleteTargetChanged();
}

void TagsPageModel::confirmDelete()
{
    if (m_deleteTarget && m_tags) {
        // The id is passed by value, so the task keeps its own copy when cancelDelete resets the
        // target below.
        auto task = m_tags->deleteLabel(m_deleteTarget->id);
        Q_UNUSED(task);
    }
    cancelDelete();
}

void TagsPageModel::cancelDelete()
{
    if (!m_deleteTarget)
        return;
    m_deleteTarget.reset();
    emit deleteTargetChanged();
}

void TagsPageModel::dismissError()
{
    if (m_tags)
        m_tags->clearErrorMessage();
}

} // namespace quorvel
