#pragma once

#include <QObject>

namespace quorvel::test {

// The main window's side of a workspace's active pane.
class WorkspacePaneOwner : public QObject {
    Q_OBJECT
    Q_PROPERTY(int activeFilesPane MEMBER activeFilesPane NOTIFY activeFilesPaneChanged)
public:
    int activeFilesPane = 0;
signals:
    void activeFilesPaneChanged();
};

} // namespace quorvel::test
