/*
 * Loads one item's remark in a coroutine started by the constructor, hands edited text to the
 * pane, and closes the sheet through a callback. Neither the read nor the save is waited for by
 * its caller, and the pane is held weakly, so both steps are skipped when it is gone.
 */
#include "Quorvel/features/files/details/remark/RemarkEditorSheetModel.h"

#include "Quorvel/features/files/model/FilesItemEdits.h"
#include "Quorvel/features/files/model/FilesViewModel.h"

namespace quorvel {

RemarkEditorSheetModel::RemarkEditorSheetModel(FilesViewModel *pane, czk::FileItem item, std::function<void()> onClose,
                                               QObject *parent)
    : QObject(parent), m_pane(pane), m_item(std::move(item)), m_onClose(std::move(onClose))
{
    auto task = load();
    Q_UNUSED(task);
}

QCoro::Task<void> RemarkEditorSheetModel::load()
{
    // The model can be destroyed while the read is suspended, so self is tested before any member
    // is touched again; text belongs to the coroutine and stays valid.
    QPointer<RemarkEditorSheetModel> self(this);
    QString text;
    if (m_pane)
        text = co_await m_pane->edits()->loadRemark(m_item);
    // The read ends with the sheet.
    if (!self)
        co_return;
    // Storing even an empty text gives the optional a value, which is what turns loaded true;
    // without a pane this still happens, with "".
    m_initialMarkdown = std::move(text);
    emit loadedChanged();
}

void RemarkEditorSheetModel::save(const QString &content)
{
    if (m_pane) {
        auto task = m_pane->edits()->setRemark(content, m_item);
        Q_UNUSED(task);
    }
    // The save is started before closing, since the callback may destroy this model and with it
    // m_item.
    cancel();
}

void RemarkEditorSheetModel::cancel()
{
    // Closing may end this model: the action is kept apart first.
    const std::function<void()> close = m_onClose;
    if (close)
        close();
}

} // namespace quorvel
