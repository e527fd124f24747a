#pragma once

#include "Quorvel/features/files/workspace/FilesPaneLayout.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqml.h>

#include <qcoro/qcorotask.h>

#include <array>
#include <functional>

namespace platform {
class UserDefaults;
}

namespace quorvel {

class FilesViewModel;

// The all-files page's workspace (`FilesWorkspaceView`): one to four panes, each over its own
// pane model, in the stored arrangement ("allFilesPaneLayout", `single` when unrecognised).
// The active pane is the owner's (the main window's `activeFilesPane`), read and written
// through the owner's functions; the owner announces its changes as `activePaneChanged`. The
// detail sidebar of the single pane is the preference "allFilesDetailSidebar"; those of several
// panes live here and close on every change of arrangement. When shown, and on every change of
// the stored arrangement, panes 2 to n that have no entries are reloaded one after the other.
// Main thread.
class FilesWorkspaceModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the main window")
    Q_PROPERTY(QString layout READ layout NOTIFY layoutChanged FINAL)
    Q_PROPERTY(bool isSingle READ isSingle NOTIFY layoutChanged FINAL)
    Q_PROPERTY(int paneCount READ paneCount NOTIFY layoutChanged FINAL)
    Q_PROPERTY(int activePane READ activePane WRITE setActivePane NOTIFY activePaneChanged FINAL)
    Q_PROPERTY(QVariantList layouts READ layouts CONSTANT FINAL)

public:
    // The owner's active pane index; without `read` the first pane is active.
    struct ActivePane {
        std::function<int()> read;
        std::function<void(int)> write;
    };
    FilesWorkspaceModel(QList<FilesViewModel *> models, ActivePane active, platform::UserDefaults &defaults,
                        QObject *parent = nullptr);

    QString layout() const { return toRaw(currentLayout()); }
    FilesPaneLayout currentLayout() const { return storedFilesPaneLayout(m_defaults); }
    bool isSingle() const { return currentLayout() == FilesPaneLayout::single; }
    // min(number of models, the layout's pane count)
    int paneCount() const;
    int activePane() const;
    void setActivePane(int index);
    // Every arrangement: {raw, panes, frames: [unit rectangles]}, in declaration order.
    QVariantList layouts() const;

    Q_INVOKABLE QObject *paneModel(int index) const;
    // Stores the arrangement; the active pane returns to 0 when it would lie outside it.
    Q_INVOKABLE void setLayout(const QString &raw);
    // Moves the active pane by a signed step, wrapping; false (nothing changes) with one pane.
    Q_INVOKABLE bool cycleActivePane(int step);
    // The detail sidebar flag of a pane (`detailSidebarBinding(for:)`).
    Q_INVOKABLE bool detailSidebar(int index) const;
    Q_INVOKABLE void setDetailSidebar(int index, bool open);
    // The workspace is shown: closes the multi-pane sidebars and reloads empty panes.
    Q_INVOKABLE void start();

    // How a pane is reloaded and whether it is empty (tests replace them).
    std::function<QCoro::Task<void>(int)> reloadPane;
    std::function<bool(int)> paneIsEmpty;

signals:
    void layoutChanged();
    void activePaneChanged();
    // The keys moved the active pane (cycleActivePane): they go to that pane.
    void activePaneCycled();
    void detailSidebarChanged();

private:
    void storedLayoutMayHaveChanged();
    QCoro::Task<void> reloadEmptyPanes(quint64 run);

    QList<QPointer<FilesViewModel>> m_models;
    ActivePane m_active;
    platform::UserDefaults &m_defaults;
    std::array<bool, 4> m_multiPaneDetailSidebar{};
    QString m_lastStoredText;
    // Each start of the layout task; a run stops once a later one began.
    quint64 m_run = 0;
};

} // namespace quorvel
