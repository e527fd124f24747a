#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqml.h>

#include <qcoro/qcorotask.h>

namespace quorvel {

class FamilyShareDetailViewModel;

// One opening of a crumb separator's menu: the subfolders of the crumb before it (the folders
// among the folder's first 1000 entries), the next crumb's folder marked. It loads as soon as
// it is made and again after "重新加载"; a failure shows only as the failed state. Choosing a
// row opens that folder after the crumb. A load that ends after the menu is gone, or after a
// newer load began, changes nothing. Main thread.
class ShareSubfolderMenu : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by ShareDetailContainer.subfolderMenu")
    // "loading", "list", "empty" or "failed".
    Q_PROPERTY(QString state READ state NOTIFY stateChanged FINAL)
    // [{fid, name, isCurrent}] in the order received.
    Q_PROPERTY(QVariantList folders READ folders NOTIFY stateChanged FINAL)
    // "查看「<parent>」的子文件夹".
    Q_PROPERTY(QString help READ help CONSTANT FINAL)

public:
    ShareSubfolderMenu(FamilyShareDetailViewModel &model, int parentIndex, QObject *parent = nullptr);

    QString state() const { return m_state; }
    QVariantList folders() const { return m_folders; }
    QString help() const;
    // The tooltip of a separator before `parentName`'s child.
    static QString helpText(const QString &parentName);

    // From the failed state, loads again.
    Q_INVOKABLE void reload();
    // The folder chosen: `chosen` first (the menu closes), then the model opens it.
    Q_INVOKABLE void choose(const QString &fid);

signals:
    void stateChanged();
    void chosen();

private:
    void load();
    static QCoro::Task<void> run(QPointer<ShareSubfolderMenu> self, QPointer<FamilyShareDetailViewModel> model,
                                 QString parentCid, quint64 generation);

    QPointer<FamilyShareDetailViewModel> m_model;
    int m_parentIndex;
    QString m_parentCid;
    QString m_parentName;
    QString m_highlightId;
    QString m_state = QStringLiteral("loading");
    QVariantList m_folders;
    quint64 m_generation = 0;
};

} // namespace quorvel
