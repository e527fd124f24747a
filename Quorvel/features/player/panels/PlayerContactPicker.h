#pragma once

#include "CoreZarnKit/share/Contact.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqml.h>

namespace czk {
class APIClient;
}

namespace quorvel {

// The friends offered for sending a video-library entry, read from the service once, and the
// ones ticked, in the list's order. Main thread.
class PlayerContactPicker : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the more panel")
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed FINAL)
    Q_PROPERTY(bool loading READ loading NOTIFY changed FINAL)
    Q_PROPERTY(int chosenCount READ chosenCount NOTIFY changed FINAL)
public:
    static constexpr qint64 kPageSize = 100;
    static constexpr qint64 kMaxPages = 10;

    explicit PlayerContactPicker(czk::APIClient &client, QObject *parent = nullptr);

    // Each: id, name, checked.
    QVariantList rows() const;
    bool loading() const { return m_loading; }
    int chosenCount() const;
    Q_INVOKABLE void toggle(int index);
    QList<czk::Contact> chosen() const;
    // For tests.
    void setFriends(QList<czk::Contact> friends);

signals:
    void changed();

private:
    QList<czk::Contact> m_friends;
    QList<bool> m_checked;
    bool m_loading = true;
};

} // namespace quorvel
