#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqml.h>

#include <qcoro/qcorotask.h>

#include <memory>

namespace czk {
class APIClient;
class FileService;
} // namespace czk

namespace quorvel {

// One folder shortcut of the user. Two entries are the same shortcut when their ids are.
struct ShortcutFolder {
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id FINAL)
    Q_PROPERTY(QString name MEMBER name FINAL)
public:
    QString id;
    QString name;
    bool operator==(const ShortcutFolder &) const = default;
};

// The signed-in user's folder shortcuts, mirrored from the service, which keeps the only
// lasting copy. Changes show at once, before the service answers; a change the service refuses
// is undone by listing the shortcuts again. Failures never reach the user: a failed load
// leaves the list as it was.
//
// Unconfigured the list is empty and takes no changes; configure() gives it the API client
// once for its life. Loads and changes are neither kept nor cancelled: several may run at once
// and the last answer to arrive wins. Main thread only; the API client outlives the store.
class ShortcutStore : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the file list screen's own store")
    // In the service's order; shortcuts added here stand last until the next load.
    Q_PROPERTY(QList<ShortcutFolder> items READ items NOTIFY itemsChanged FINAL)

public:
    explicit ShortcutStore(QObject *parent = nullptr);
    ~ShortcutStore() override;

    QList<ShortcutFolder> items() const { return m_items; }

    // Makes the store's file service over the client and loads the list; later calls do
    // nothing (a store shown again neither replaces its service nor reloads).
    void configure(czk::APIClient &client);
    // Replaces the list with the service's; nothing without a file service or on failure.
    QCoro::Task<void> load();
    Q_INVOKABLE bool contains(const QString &id) const;
    // Shows the shortcut at once and asks the service to add it; a listed id changes nothing.
    Q_INVOKABLE void add(const QString &id, const QString &name);
    // Takes the shortcut off at once and asks the service to delete it, listed or not.
    Q_INVOKABLE void remove(const QString &id);

signals:
    void itemsChanged();

private:
    void setItems(QList<ShortcutFolder> items);
    QCoro::Task<void> send(QString id, bool add);

    // Shared with the calls in flight, which may outlast the store.
    std::shared_ptr<czk::FileService> m_fileService;
    QList<ShortcutFolder> m_items;
    // Local changes so far, changes still on their way to the service, and whether a list
    // answered around them is to be read again once they have all arrived.
    quint64 m_changes = 0;
    int m_sending = 0;
    bool m_reloadWanted = false;
};

} // namespace quorvel
