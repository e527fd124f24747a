#pragma once

#include "CoreZarnKit/share/Contact.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqml.h>

namespace quorvel {

// The accounts that may open the share dialog's link (none: anyone may): the list the service
// has or the user chose, and what the dialog shows of it. A change of the interface language is
// told as a change (the count's text reads the new language). Main thread.
class ShareAccessAccounts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("part of the share dialog's model")
    // {id, name, avatar} of the first five access accounts; the count of all of them.
    Q_PROPERTY(QVariantList accessAvatars READ avatars NOTIFY changed FINAL)
    Q_PROPERTY(int accessContactCount READ count NOTIFY changed FINAL)
    Q_PROPERTY(QString accessCountText READ countText NOTIFY changed FINAL)
public:
    explicit ShareAccessAccounts(QObject *parent);

    const QList<czk::Contact> &contacts() const { return m_contacts; }
    void setContacts(QList<czk::Contact> contacts);
    QVariantList avatars() const;
    int count() const { return int(m_contacts.size()); }
    QString countText() const;

signals:
    void changed();

private:
    QList<czk::Contact> m_contacts;
};

} // namespace quorvel
