#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqml.h>

namespace quorvel {

class FilesViewModel;

// The search history panel's actions on its pane's history (`SearchHistoryPanel`): picking a
// keyword searches it again and then reports `picked` (the screen hides the panel); removing
// forgets one keyword and stores the rest; clearing forgets them all and removes the stored
// key. Main thread.
class SearchHistoryPanelModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the file list screen")
    Q_PROPERTY(QStringList history READ history NOTIFY historyChanged FINAL)

public:
    explicit SearchHistoryPanelModel(FilesViewModel *pane, QObject *parent = nullptr);

    QStringList history() const;

    Q_INVOKABLE void pickKeyword(const QString &keyword);
    Q_INVOKABLE void removeKeyword(const QString &keyword);
    Q_INVOKABLE void clearHistory();

signals:
    void historyChanged();
    void picked();

private:
    QPointer<FilesViewModel> m_pane;
};

} // namespace quorvel
