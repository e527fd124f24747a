#pragma once

#include "CoreZarnKit/share/Contact.h"
#include "platform/async/CancelToken.h"

#include <QObject>
#include <QSet>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqml.h>

#include <memory>

namespace czk {
class ContactService;
}

namespace quorvel {

class AppEnvironment;

// The friends a fellow picker offers, loaded once when it is made, with the ones ticked. The
// answer is the ticked ids in the friends' order. Main thread.
class ContactPickerModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the sheet that asks for contacts")
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed FINAL)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed FINAL)
    // [{id, name, avatar, checked}]
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed FINAL)
    Q_PROPERTY(QStringList chosenIds READ chosenIds NOTIFY changed FINAL)

public:
    static constexpr qint64 kPageSize = 100;
    static constexpr qint64 kMaxPages = 10;

    explicit ContactPickerModel(AppEnvironment &env, QObject *parent = nullptr);
    ~ContactPickerModel() override;

    bool isLoading() const { return m_isLoading; }
    QString errorText() const { return m_errorText; }
    QVariantList rows() const;
    QStringList chosenIds() const;
    Q_INVOKABLE void toggle(const QString &id);

signals:
    void changed();

private:
    std::shared_ptr<czk::ContactService> m_service;
    platform::CancelToken m_lifetime;
    QList<czk::Contact> m_contacts;
    QSet<QString> m_checked;
    bool m_isLoading = true;
    QString m_errorText;
};

} // namespace quorvel
