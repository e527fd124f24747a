#pragma once

#include "CoreZarnKit/files/FileLabel.h"
#include "Quorvel/features/files/model/FilesItemEdits.h"
#include "Quorvel/features/files/model/FilesListingRecords.h"
#include "Quorvel/features/files/model/FilesPaneHost.h"
#include "Quorvel/foundation/ui/LabelDialogHost.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace czk {
class FileService;
} // namespace czk

namespace quorvel {

// The pane's labels: every label the user has (for the label dialog), adding and removing labels
// of files, making a label, and the label whose files the pane lists, if any. Main thread.
// Without a file service (a detached pane) it publishes but changes nothing.
class FilesLabels : public LabelDialogHost {
    Q_OBJECT

public:
    FilesLabels(FilesPaneHost &pane, FilesItemEditsHost &host, std::shared_ptr<czk::FileService> service,
                QObject *parent = nullptr);

    const QList<czk::FileLabel> &allLabels() const override { return m_allLabels; }
    QCoro::Task<void> reloadLabels() override;
    QCoro::Task<void> applyLabels(QStringList labelIds, QList<czk::FileItem> items) override;
    QCoro::Task<bool> removeLabel(QString labelId, czk::FileItem item) override;
    QCoro::Task<std::optional<QString>> createLabel(QString name, QString color, QList<czk::FileItem> items) override;

    // The label whose files the pane lists in place of the root folder.
    const std::optional<LabelFilter> &filter() const { return m_filter; }
    void setFilter(std::optional<LabelFilter> filter);

signals:
    void filterChanged();

private:
    void setAllLabels(QList<czk::FileLabel> labels);

    FilesPaneHost &m_pane;
    FilesItemEditsHost &m_host;
    std::shared_ptr<czk::FileService> m_service;
    QList<czk::FileLabel> m_allLabels;
    std::optional<LabelFilter> m_filter;
};

} // namespace quorvel
