#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqml.h>

namespace quorvel {

class PurchaseCenterModel;
class PurchaseSheetPage;

// The confirm sheet's account field: for whom the purchase is (or to whom the Korrin go), its
// label and placeholder, the hint or lookup state beside it, the help card's notes and the row of
// the account found. Read from the purchase centre's model on every read; changes with the sheet.
// Main thread.
class PurchaseSheetAccount : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("part of the purchase sheet's page")
    Q_PROPERTY(bool showsAccount READ showsAccount NOTIFY changed FINAL)
    Q_PROPERTY(QString accountLabel READ accountLabel NOTIFY changed FINAL)
    Q_PROPERTY(QString accountPlaceholder READ accountPlaceholder NOTIFY changed FINAL)
    // "idle", "hint", "checking" or "failed".
    Q_PROPERTY(QString accountStatus READ accountStatus NOTIFY changed FINAL)
    Q_PROPERTY(QString accountStatusText READ accountStatusText NOTIFY changed FINAL)
    Q_PROPERTY(QStringList accountHelpNotes READ accountHelpNotes NOTIFY changed FINAL)
    Q_PROPERTY(bool showsAccountFound READ showsAccountFound NOTIFY changed FINAL)
    Q_PROPERTY(QUrl accountAvatar READ accountAvatar NOTIFY changed FINAL)
    Q_PROPERTY(QString accountName READ accountName NOTIFY changed FINAL)
    Q_PROPERTY(QString accountIdText READ accountIdText NOTIFY changed FINAL)
    Q_PROPERTY(QString accountForOtherText READ accountForOtherText NOTIFY changed FINAL)
    Q_PROPERTY(bool accountUnregistered READ accountUnregistered NOTIFY changed FINAL)

public:
    // What a co-branded product's account field keeps of a typed text: its digits, of any
    // script, as ASCII digits, the first 11.
    static QString phoneDigits(const QString &text);

    PurchaseSheetAccount(PurchaseCenterModel &model, PurchaseSheetPage &page);

    bool showsAccount() const;
    QString accountLabel() const;
    QString accountPlaceholder() const;
    QString accountStatus() const;
    QString accountStatusText() const;
    QStringList accountHelpNotes() const;
    bool showsAccountFound() const;
    QUrl accountAvatar() const;
    QString accountName() const;
    QString accountIdText() const;
    QString accountForOtherText() const;
    bool accountUnregistered() const;

    // A text typed into the account field (a co-branded product keeps only its digits), then the
    // lookup after its pause.
    Q_INVOKABLE void editAccount(const QString &text);
    Q_INVOKABLE void checkAccount();

signals:
    void changed();

private:
    QPointer<PurchaseCenterModel> m_model;
    const PurchaseSheetPage &m_page;
};

} // namespace quorvel
