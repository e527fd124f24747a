#pragma once

#include "Quorvel/foundation/ui/FolderChooser.h"

#include <QObject>
#include <QString>
#include <QUrl>

namespace quorvel {

// The folder question as an awaitable prompt for a folder dialog of the screens: while `active`
// the view shows a folder dialog with the message, the accept button and the folder, and
// answers with choose() or cancel(). A question asked while one is shown cancels the older one.
// Main thread.
class FolderChoicePrompt : public QObject, public FolderChooser {
    Q_OBJECT
    Q_PROPERTY(bool active READ isActive NOTIFY choiceChanged)
    Q_PROPERTY(QString message READ message NOTIFY choiceChanged)
    Q_PROPERTY(QString prompt READ prompt NOTIFY choiceChanged)
    Q_PROPERTY(QUrl folder READ folder NOTIFY choiceChanged)
public:
    explicit FolderChoicePrompt(QObject *parent = nullptr);

    bool isActive() const { return m_active; }
    QString message() const { return m_choice.message; }
    QString prompt() const { return m_choice.prompt; }
    QUrl folder() const { return QUrl::fromLocalFile(m_choice.directory); }

    QCoro::Task<std::optional<QString>> chooseFolder(FolderChoice choice) override;

    Q_INVOKABLE void choose(const QUrl &folder);
    Q_INVOKABLE void cancel();

signals:
    void choiceChanged();
    void answered(quint64 question, const QString &path, bool chosen);

private:
    void finish(const QString &path, bool chosen);

    bool m_active = false;
    FolderChoice m_choice;
    quint64 m_question = 0;
};

} // namespace quorvel
