/*
 * Turns a dialog's answer into a coroutine result: chooseFolder() publishes the question and
 * suspends until finish() emits answered().
 */
#include "Quorvel/shell/app/FolderChoicePrompt.h"

#include <qcoro/qcorosignal.h>

namespace quorvel {

FolderChoicePrompt::FolderChoicePrompt(QObject *parent) : QObject(parent) {}

QCoro::Task<std::optional<QString>> FolderChoicePrompt::chooseFolder(FolderChoice choice)
{
    // Must run before the number advances, so that the older question is answered under its own.
    if (m_active)
        finish(QString(), false);
    const quint64 question = ++m_question;
    m_choice = std::move(choice);
    m_active = true;
    emit choiceChanged();
    for (;;) {
        const auto [answeredQuestion, path, chosen] = co_await qCoro(this, &FolderChoicePrompt::answered);
        // An answer to another question can arrive here; keep waiting for this one's.
        if (answeredQuestion != question)
            continue;
        if (!chosen || path.isEmpty())
            co_return std::nullopt;
        co_return path;
    }
}

void FolderChoicePrompt::choose(const QUrl &folder)
{
    finish(folder.toLocalFile(), true);
}

void FolderChoicePrompt::cancel()
{
    finish(QString(), false);
}

void FolderChoicePrompt::finish(const QString &path, bool chosen)
{
    if (!m_active)
        return;
    // Cleared before the signals, so a repeated answer is ignored.
    m_active = false;
    emit choiceChanged();
    emit answered(m_question, path, chosen);
}

} // namespace quorvel
