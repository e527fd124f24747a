#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QtQml/qqml.h>

namespace quorvel {

class AccountState;
class PurchaseCenterModel;

// The purchase centre's account strip beside the tab bar: the avatar, the membership's badge or
// name, its validity and the space in use. Recomputed on every read; `changed` is announced with
// the page's. Main thread.
class PurchaseCenterAccountStrip : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("part of the purchase centre's page")
    Q_PROPERTY(bool showsAccount READ showsAccount NOTIFY changed FINAL)
    Q_PROPERTY(QUrl avatarURL READ avatarURL NOTIFY changed FINAL)
    Q_PROPERTY(QString badgeName READ badgeName NOTIFY changed FINAL)
    Q_PROPERTY(QString vipText READ vipText NOTIFY changed FINAL)
    Q_PROPERTY(QString validityText READ validityText NOTIFY changed FINAL)
    Q_PROPERTY(QString usageText READ usageText NOTIFY changed FINAL)

public:
    PurchaseCenterAccountStrip(PurchaseCenterModel &model, AccountState &account, QObject *parent);

    bool showsAccount() const;
    QUrl avatarURL() const;
    QString badgeName() const;
    QString vipText() const;
    QString validityText() const;
    QString usageText() const;

signals:
    void changed();

private:
    QPointer<PurchaseCenterModel> m_model;
    AccountState &m_account;
};

} // namespace quorvel
