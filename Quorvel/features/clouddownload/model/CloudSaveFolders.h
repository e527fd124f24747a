#pragma once

#include "CoreZarnKit/clouddownload/CloudTask.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

namespace quorvel {

class CloudDownloadViewModel;

// The folders new tasks may go to (the service's recent save folders) and the one chosen, which
// the service is told of. The model publishes them (savePathsChanged). Main thread.
class CloudSaveFolders {
public:
    explicit CloudSaveFolders(CloudDownloadViewModel &model);

    const QList<czk::CloudSavePath> &paths() const { return m_paths; }
    const QString &selectedId() const { return m_selectedId; }
    const QString &selectedName() const { return m_selectedName; }
    QCoro::Task<void> load();
    void select(const QString &id, const QString &name);

private:
    static QCoro::Task<void> storeChoice(QPointer<CloudDownloadViewModel> model, QString id, QString name);

    CloudDownloadViewModel &m_model;
    QList<czk::CloudSavePath> m_paths;
    QString m_selectedId;
    QString m_selectedName;
};

} // namespace quorvel
