#pragma once

#include "Quorvel/features/medialibrary/MediaPickerService.h"
#include "Quorvel/features/medialibrary/MediaPickerSupport.h"
#include "Quorvel/foundation/ui/ScreenServices.h"
#include "platform/async/CancelToken.h"
#include "platform/defaults/UserDefaults.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqml.h>

#include <qcoro/qcorotask.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <optional>
#include <utility>

namespace quorvel {

// What the media pickers' models share: the library and its service, the choice of keys (people
// by "<role id>|<name>", type nodes by id) in the order it was made with no key twice, the
// recently confirmed keys in the preferences under the library's key, the node whose entries are
// listed (a role, a type), the search text, the loading and the last failure of a call. Made by the picker and living as long as it; answers
// arriving after it are dropped. Main thread.
class MediaPickerModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the base of the pickers' models")
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY changed FINAL)
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY changed FINAL)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed FINAL)
    Q_PROPERTY(QString errorMessage READ errorText NOTIFY changed FINAL)
public:
    // The recents list keeps this many keys.
    static constexpr int kRecentsLimit = 8;

    ~MediaPickerModel() override;

    const MediaPickerLibrary &library() const { return m_library; }
    const QString &search() const { return m_search; }
    void setSearch(const QString &search);
    virtual int selectedCount() const = 0;
    Q_INVOKABLE virtual void clearSelection() = 0;
    bool isLoading() const { return m_isLoading; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    QString errorText() const { return m_errorMessage.value_or(QString()); }

    virtual QCoro::Task<void> load() = 0;
    Q_INVOKABLE void startLoad();
    // Chosen keys not yet among the recents go in front; the list keeps its first eight.
    virtual void saveRecents() = 0;

    static QString errorText(const std::exception_ptr &error);

signals:
    void changed();

protected:
    MediaPickerModel(ScreenServices services, MediaPickerLibrary library, QObject *parent);

    const std::shared_ptr<MediaPickerService> &service() const { return m_service; }
    platform::UserDefaults &defaults() const { return *m_defaults; }
    const platform::CancelToken &lifetime() const { return m_lifetime; }
    // A load begins: loading shows, and its number is handed back.
    quint64 beginLoad();
    // The load of that number ends: loading stops when no newer one began.
    void endLoad(quint64 generation);
    bool isNewestLoad(quint64 generation) const { return generation == m_loadGeneration; }
    // The node listed; none for none. Set, it says `changed` when that changed it; held, it
    // says nothing.
    const std::optional<qint64> &listed() const { return m_listed; }
    void setListed(std::optional<qint64> id);
    void holdListed(std::optional<qint64> id) { m_listed = id; }
    // As QML holds it (undefined for none), and back (anything but a number is none).
    QVariant listedValue() const { return pickerIdValue(m_listed); }
    void setListedValue(const QVariant &id) { setListed(pickerIdFrom(id)); }
    // Records a failure that is no cancellation; true when there was none.
    bool succeeded(const std::exception_ptr &failure);
    // One change on the service (see attemptPickerCall): true when it worked and the model is
    // still there; a failure goes to errorMessage.
    template<typename Call>
    QCoro::Task<bool> changeOnService(Call call)
    {
        QPointer<MediaPickerModel> self(this);
        const PickerCallOutcome outcome = co_await attemptPickerCall(m_service, m_lifetime.child(), std::move(call));
        co_return self && self->succeeded(outcome.failure);
    }

    // The node of that id among `nodes`, looked up once the service agreed (other answers may
    // have changed them meanwhile), takes the name; `changed` when there is one.
    template<typename Node>
    void renameHeld(QList<Node> &nodes, qint64 id, const QString &name)
    {
        const auto found = std::find_if(nodes.begin(), nodes.end(), [&](const Node &node) { return node.id == id; });
        if (found == nodes.end())
            return;
        found->name = name;
        emit changed();
    }

    // The recents stored under `key`, newest first; a stored value that is not a list of `Key`
    // reads as none.
    template<typename Key>
    QList<Key> storedKeys(const QString &key) const
    {
        return storedPickerRecents<Key>(*m_defaults, key);
    }
    template<typename Key>
    void storeRecents(const QString &key, const QList<Key> &chosen)
    {
        QVariantList stored;
        for (const Key &entry : mergedRecents(storedKeys<Key>(key), chosen, kRecentsLimit))
            stored << QVariant::fromValue(entry);
        m_defaults->set(key, stored);
        emit changed();
    }

private:
    MediaPickerLibrary m_library;
    platform::UserDefaults *m_defaults;
    std::shared_ptr<MediaPickerService> m_service;
    platform::CancelToken m_lifetime;
    QString m_search;
    std::optional<qint64> m_listed;
    bool m_isLoading = false;
    // Only the newest load ends the loading.
    quint64 m_loadGeneration = 0;
    std::optional<QString> m_errorMessage;
};

} // namespace quorvel
