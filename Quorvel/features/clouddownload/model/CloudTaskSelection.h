#pragma once

#include "CoreZarnKit/clouddownload/CloudTask.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace quorvel {

class CloudDownloadViewModel;

// The tasks ticked in the table, by info hash, and the bar's title over them. A tab or page
// change clears them; deleted tasks leave them. The model publishes them (selectionChanged).
// Main thread.
class CloudTaskSelection {
public:
    explicit CloudTaskSelection(CloudDownloadViewModel &model);

    const QSet<QString> &hashes() const { return m_selection; }
    void set(QSet<QString> selection);
    void clear() { set({}); }
    void toggle(const QString &infoHash);
    void selectAll(const QList<czk::CloudTask> &tasks);
    void invert(const QList<czk::CloudTask> &tasks);
    void remove(const QStringList &hashes);
    // "选择", or the count selected.
    QString title() const;

private:
    CloudDownloadViewModel &m_model;
    QSet<QString> m_selection;
};

} // namespace quorvel
