#pragma once

#include "CoreZarnKit/fileops/FileService.h"
#include "CoreZarnKit/rename/BatchRenameRecords.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

namespace quorvel {

class BatchRenameNotices;
class BatchRenameRules;

// The saved rule combinations of a batch rename: the strip and its management list, saving
// the rules as a combination, and applying one (its rules replace the list). Main thread.
class BatchRenameCommonRules : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a part of a BatchRenameViewModel")
    // Saved combinations for the strip and the management list: [{id, name}], in list order,
    // each name as shown in the interface language (its rule kinds named in it).
    Q_PROPERTY(QVariantList entries READ entries NOTIFY changed)
    Q_PROPERTY(bool showsSave READ showsSave WRITE setShowsSave NOTIFY showsSaveChanged)
    Q_PROPERTY(bool managing READ managing WRITE setManaging NOTIFY managingChanged)
public:
    // What the combinations use of the dialog: a hold on the dialog for a call that outlives
    // it, and the preview that follows an applied combination.
    struct Uses {
        std::function<std::shared_ptr<const void>()> retain;
        std::function<void()> applied;
    };

    BatchRenameCommonRules(czk::FileService files, BatchRenameRules &rules, BatchRenameNotices &notices, Uses uses,
                           QObject *parent);

    const QList<czk::BatchRenameCommonRule> &all() const { return m_all; }
    void setAll(QList<czk::BatchRenameCommonRule> rules);
    QVariantList entries() const;
    bool showsSave() const { return m_showsSave; }
    void setShowsSave(bool shows);
    bool managing() const { return m_managing; }
    void setManaging(bool managing);

    // Lists the combinations; a failure leaves none.
    QCoro::Task<void> load();
    QCoro::Task<void> apply(qint64 id);
    QCoro::Task<bool> save(QString name);
    QCoro::Task<void> rename(qint64 id, QString name);
    QCoro::Task<void> remove(qint64 id);

    // A combination's name on its chip: 14 characters at most, else 14 and "…".
    Q_INVOKABLE static QString chipName(const QString &name);
    // The save overlay's first name: the rules' titles joined by "+".
    Q_INVOKABLE QString namePrefill() const;
    Q_INVOKABLE void applyById(qint64 id);
    // Blanks trimmed; a blank name is not sent.
    Q_INVOKABLE void renameById(qint64 id, const QString &name);
    Q_INVOKABLE void removeById(qint64 id);
    // Saves and closes the overlay; a blank name, or a failure, keeps it open.
    Q_INVOKABLE void saveNamed(const QString &name);

signals:
    void changed();
    void showsSaveChanged();
    void managingChanged();

private:
    czk::FileService m_files;
    BatchRenameRules &m_rules;
    BatchRenameNotices &m_notices;
    Uses m_uses;
    QList<czk::BatchRenameCommonRule> m_all;
    bool m_showsSave = false;
    bool m_managing = false;
};

} // namespace quorvel
