#pragma once

#include "Quorvel/features/files/workspace/FilesWorkspaceModel.h"

#include <QObject>

namespace quorvel::test {

// The main window's side of a workspace's active pane: what it hands the workspace to read and
// write the index, and its announcement of every change (`follow`).
class WorkspacePaneOwner : public QObject {
    Q_OBJECT
    Q_PROPERTY(int activeFilesPane MEMBER activeFilesPane NOTIFY activeFilesPaneChanged)
public:
    int activeFilesPane = 0;

    FilesWorkspaceModel::ActivePane activePane()
    {
        return {[this] { return activeFilesPane; },
                [this](int index) {
                    if (activeFilesPane == index)
                        return;
                    activeFilesPane = index;
                    emit activeFilesPaneChanged();
                }};
    }
    void follow(FilesWorkspaceModel &workspace)
    {
        connect(this, &WorkspacePaneOwner::activeFilesPaneChanged, &workspace, &FilesWorkspaceModel::activePaneChanged);
    }
signals:
    void activeFilesPaneChanged();
};

} // namespace quorvel::test
