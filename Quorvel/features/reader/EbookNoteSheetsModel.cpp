/*
 * Backs the note editor and the note viewer. The editor keeps no state here: its getters read the
 * selection controller's draft, and it is shown as long as there is one. The viewer holds a copy
 * of its note and loads the full content from the annotation store; a generation counter makes
 * answers count only for the viewing that asked for them.
 */
#include "Quorvel/features/reader/EbookNoteSheetsModel.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/foundation/components/DisplayFormatters.h"
#include "Quorvel/features/reader/EbookAnnotationStore.h"
#include "Quorvel/features/reader/EbookReaderModel.h"
#include "Quorvel/features/reader/EbookSelectionController.h"

#include <QDateTime>

namespace quorvel {

EbookNoteSheetsModel::EbookNoteSheetsModel(EbookReaderModel *model, QObject *parent) : QObject(parent), m_model(model)
{
    if (!m_model)
        return;
    EbookSelectionController &selection = m_model->selection();
    connect(&selection, &EbookSelectionController::noteDraftChanged, this, &EbookNoteSheetsModel::editorChanged);
    // A click in a note's text hands the note over to the viewer at once.
    connect(&selection, &EbookSelectionController::noteToPreviewChanged, this, [this] {
        if (!m_model || !m_model->selection().noteToPreview())
            return;
        // Copied before the controller's value is reset, since the reset takes the original away.
        const czk::BookAnnotation note = *m_model->selection().noteToPreview();
        m_model->selection().setNoteToPreview(std::nullopt);
        openViewer(note);
    });
}

EbookNoteSheetsModel::Checked EbookNoteSheetsModel::check(const QString &html)
{
    const QString trimmed = html.trimmed();
    if (trimmed.isEmpty())
        return {std::nullopt, QStringLiteral("记事内容不能为空")};
    // The limit applies to the UTF-8 bytes of the trimmed HTML, markup included, not to
    // characters: 100 Chinese characters take 300 bytes. A note of exactly the limit passes.
    if (trimmed.toUtf8().size() > kMaximumNoteBytes)
        return {std::nullopt, QStringLiteral("记事内容过长，请精简后再保存")};
    return {trimmed, std::nullopt};
}

bool EbookNoteSheetsModel::editorShown() const
{
    return m_model && m_model->selection().noteDraft().has_value();
}

QString EbookNoteSheetsModel::editorKey() const
{
    return editorShown() ? m_model->selection().noteDraft()->id : QString();
}

QString EbookNoteSheetsModel::editorTitle() const
{
    // A draft with an annotationId edits an existing note; without one it adds a new note.
    const bool editing = editorShown() && m_model->selection().noteDraft()->annotationId;
    return czk::AppLanguageBundle::localized(editing ? QStringLiteral("编辑记事") : QStringLiteral("添加记事"));
}

QString EbookNoteSheetsModel::editorPlaceholder() const
{
    return czk::AppLanguageBundle::localized(QStringLiteral("写下你的想法…"));
}

QString EbookNoteSheetsModel::editorQuote() const
{
    return editorShown() ? m_model->selection().noteDraft()->excerpt : QString();
}

QString EbookNoteSheetsModel::editorContent() const
{
    return editorShown() ? m_model->selection().noteDraft()->contentHTML : QString();
}

void EbookNoteSheetsModel::saveNote(const QString &html)
{
    if (!editorShown())
        return;
    const Checked checked = check(html);
    // A refused note leaves the draft in place, so the editor stays open.
    if (checked.refusal) {
        m_model->showToast(UiText::key(*checked.refusal), EbookToastKind::failure);
        return;
    }
    // Copied because closeEditor() removes the draft from the controller while the save still
    // needs its fields.
    const EbookNoteDraft draft = *m_model->selection().noteDraft();
    closeEditor();
    // The store tells its own failures; the note goes whatever becomes of the editor.
    m_model->annotations().saveNote(draft.annotationId, draft.sourceRange, draft.existingLocator, draft.excerpt, *checked.note,
                                    draft.pdfPageIndex);
}

void EbookNoteSheetsModel::closeEditor()
{
    if (m_model)
        m_model->selection().setNoteDraft(std::nullopt);
}

QString EbookNoteSheetsModel::viewerContent() const
{
    // Loaded content wins even when it is empty; the preview shows while loading and after a load
    // that brought nothing.
    if (m_content)
        return *m_content;
    return m_viewed ? m_viewed->contentPreview : QString();
}

QString EbookNoteSheetsModel::viewerDate() const
{
    return m_viewed ? formatDateTime(QDateTime::fromSecsSinceEpoch(m_viewed->updatedTime, Qt::UTC)) : QString();
}

void EbookNoteSheetsModel::openViewer(const czk::BookAnnotation &note)
{
    if (!m_model)
        return;
    m_viewed = note;
    m_content.reset();
    m_loading = true;
    // If one note is opened as generation 1 and another as 2 before the first answer arrives, the
    // first coroutine finds 2 and stops without touching the second note's content.
    const quint64 generation = ++m_generation;
    emit viewerChanged();
    // All that is needed after the wait is passed as parameters, which the coroutine frame keeps;
    // captures would live in this lambda object, which is gone once openViewer() returns.
    auto load = [](QPointer<EbookNoteSheetsModel> self, QPointer<EbookReaderModel> model, QString id,
                   quint64 generation) -> QCoro::Task<void> {
        const std::optional<czk::NoteDetail> detail = co_await model->annotations().noteDetail(id);
        // The model may have been destroyed during the wait, so `self` is tested before its
        // generation is read.
        if (!self || self->m_generation != generation)
            co_return;
        if (detail)
            self->m_content = detail->content;
        self->m_loading = false;
        emit self->viewerChanged();
    };
    auto task = load(this, m_model, note.id, generation);
    Q_UNUSED(task);
}

void EbookNoteSheetsModel::closeViewer()
{
    if (!m_viewed)
        return;
    m_viewed.reset();
    m_content.reset();
    m_loading = false;
    // Raised on closing too, so that a load or deletion still under way finds itself outdated.
    ++m_generation;
    emit viewerChanged();
}

void EbookNoteSheetsModel::deleteViewed()
{
    if (!m_viewed || !m_model)
        return;
    auto remove = [](QPointer<EbookNoteSheetsModel> self, QPointer<EbookReaderModel> model, czk::BookAnnotation note,
                     quint64 generation) -> QCoro::Task<void> {
        co_await model->annotations().deleteAnnotation(note);
        // Closes the viewer only if it still shows the note the deletion was started for, not one
        // opened meanwhile.
        if (self && self->m_generation == generation)
            self->closeViewer();
    };
    auto task = remove(this, m_model, *m_viewed, m_generation);
    Q_UNUSED(task);
}

void EbookNoteSheetsModel::locateViewed()
{
    if (!m_viewed || !m_model)
        return;
    const czk::BookLocator locator = m_viewed->locator;
    // The viewer closes even when the place cannot be found yet.
    m_model->navigate(locator);
    m_model->positionDidChange();
    closeViewer();
}

void EbookNoteSheetsModel::editViewed()
{
    if (!m_viewed || !m_model)
        return;
    // The note and its content go to the controller before closeViewer() resets both.
    m_model->selection().beginEditingNote(*m_viewed, m_content.value_or(QString()));
    closeViewer();
}

} // namespace quorvel
