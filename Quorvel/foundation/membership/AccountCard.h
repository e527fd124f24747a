#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqml.h>

namespace quorvel {

// The signed-in user's profile as the main window's account model last fetched it, for the account
// button, its menu and the settings' account card. An implementation names this base qualified
// (`public quorvel::AccountCard`): QML's type registration finds a base by the name written there,
// and only so knows its properties. Main thread.
class AccountCard : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool hasUser READ hasUser NOTIFY userChanged FINAL)
    Q_PROPERTY(QString userName READ userName NOTIFY userChanged FINAL)
    Q_PROPERTY(QUrl avatarURL READ avatarURL NOTIFY userChanged FINAL)
    // The membership label (UserInfo::vipDisplayName); empty without user or label.
    Q_PROPERTY(QString vipDisplayName READ vipDisplayName NOTIFY userChanged FINAL)
public:
    using QObject::QObject;

    virtual bool hasUser() const = 0;
    virtual QString userName() const = 0;
    virtual QUrl avatarURL() const = 0;
    virtual QString vipDisplayName() const = 0;

signals:
    void userChanged();
};

} // namespace quorvel
