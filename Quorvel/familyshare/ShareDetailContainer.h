#pragma once

#include "CoreZarnKit/sharedfolder/ShareRecords.h"
#include "Quorvel/familyshare/FamilyShareDetailViewModel.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqml.h>

#include <functional>

namespace quorvel {

class AppEnvironment;

// One opening of a shared folder: owns the contents model for as long as the folder stays
// open, starts its first loads (rights, then the entries, then the header's members, one after
// the other), and carries the contents screen's way back and its manage action. Main thread.
class ShareDetailContainer : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the shared-folders screen")
    Q_PROPERTY(quorvel::FamilyShareDetailViewModel *model READ model CONSTANT FINAL)
    Q_PROPERTY(QString shareId READ shareId CONSTANT FINAL)
    // The name of the folder on view.
    Q_PROPERTY(QString title READ title NOTIFY changed FINAL)
    // The page's entries: [{fid, name, isFolder}].
    Q_PROPERTY(QVariantList entries READ entries NOTIFY changed FINAL)

public:
    ShareDetailContainer(AppEnvironment &env, czk::FamilyShareItem share, QObject *parent = nullptr);
    ~ShareDetailContainer() override;

    FamilyShareDetailViewModel *model() const { return m_model; }
    QString shareId() const { return m_shareId; }
    QString title() const;
    QVariantList entries() const;

    // At the shared folder's own level the folder closes, deeper it goes up one level.
    Q_INVOKABLE void back();
    // A folder of the page: its crumb goes on the path and its first page loads.
    Q_INVOKABLE void enter(const QString &fid);
    Q_INVOKABLE void manage();
    Q_INVOKABLE void choosePage(int page);
    Q_INVOKABLE void choosePageSize(int size);

    std::function<void()> onClose;
    std::function<void()> onManage;

signals:
    void changed();

private:
    FamilyShareDetailViewModel *m_model;
    QString m_shareId;
};

} // namespace quorvel
