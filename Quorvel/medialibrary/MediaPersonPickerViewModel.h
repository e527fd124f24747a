#pragma once

#include "CoreZarnKit/medialibrary/MediaLibraryDetails.h"
#include "Quorvel/medialibrary/MediaPickerService.h"
#include "Quorvel/ui/ScreenServices.h"
#include "platform/async/CancelToken.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqml.h>

#include <qcoro/qcorotask.h>

#include <exception>
#include <memory>
#include <optional>

namespace platform {
class UserDefaults;
}

namespace quorvel {

// The person picker's model: the library's roles and every person filed under them, the choice,
// the role and search filters and the name order. A person is a name under one role; its key,
// "<role id>|<name>", is its identity, so one name under two roles is two people. Roles and
// people are created, renamed and deleted on the service and changed here once the service
// agreed; a person added in the picker exists only here until the entry is saved. The recently
// chosen keys live in the preferences under the library's key. Made by the picker and living as
// long as it; answers arriving after it are dropped. Main thread.
class MediaPersonPickerViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the picker's opener")
    // [{id, name}] of the roles in the service's order, roles made here at the end.
    Q_PROPERTY(QVariantList categories READ categoryRows NOTIFY changed FINAL)
    Q_PROPERTY(QStringList selected READ selected NOTIFY changed FINAL)
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY changed FINAL)
    // The role listed, or undefined for every role.
    Q_PROPERTY(QVariant activeRole READ activeRoleValue WRITE setActiveRoleValue NOTIFY changed FINAL)
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY changed FINAL)
    Q_PROPERTY(bool ascending READ ascending WRITE setAscending NOTIFY changed FINAL)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed FINAL)
    Q_PROPERTY(QString errorMessage READ errorText NOTIFY changed FINAL)
public:
    struct Person {
        qint64 categoryId = 0;
        QString name;
        // The person key.
        QString id() const;
        bool operator==(const Person &) const = default;
    };
    // The recents list keeps this many keys.
    static constexpr int kRecentsLimit = 8;

    MediaPersonPickerViewModel(ScreenServices services, QList<Person> initial, MediaPickerLibrary library,
                               QObject *parent = nullptr);
    ~MediaPersonPickerViewModel() override;

    static QString key(qint64 categoryId, const QString &name);
    const MediaPickerLibrary &library() const { return m_library; }

    const QList<czk::ListenRelatedCategory> &categories() const { return m_categories; }
    QVariantList categoryRows() const;
    const QList<Person> &persons() const { return m_persons; }
    // The choice in the order it was made; no key twice.
    const QStringList &selected() const { return m_selected; }
    int selectedCount() const { return int(m_selected.size()); }
    void setSelected(QStringList keys);
    Q_INVOKABLE void clearSelection() { setSelected({}); }
    bool isSelected(const QString &key) const { return m_selected.contains(key); }

    const std::optional<qint64> &activeRole() const { return m_activeRole; }
    void setActiveRole(std::optional<qint64> role);
    QVariant activeRoleValue() const;
    void setActiveRoleValue(const QVariant &role);
    const QString &search() const { return m_search; }
    void setSearch(const QString &search);
    bool ascending() const { return m_ascending; }
    void setAscending(bool ascending);
    bool isLoading() const { return m_isLoading; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    QString errorText() const { return m_errorMessage.value_or(QString()); }

    // The people of the active role whose name holds the search text (case aside, blanks as
    // typed), by name in code points of the composed form, stable; computed on every call.
    QList<Person> visiblePersons() const;
    std::optional<Person> person(const QString &key) const;

    // Roles, then every role's people one request after another; never fails. People found
    // join `persons` as it stands when the last answer came, each once.
    QCoro::Task<void> load();
    Q_INVOKABLE void startLoad();
    Q_INVOKABLE void toggle(const QString &key);
    // Files the name, trimmed of blanks, under the active role here only and chooses it.
    Q_INVOKABLE void addPerson(const QString &name);
    // Each trims a name of blanks; an empty one sends nothing. A failure goes to errorMessage.
    QCoro::Task<void> addRole(QString name);
    QCoro::Task<void> renameRole(qint64 id, QString name);
    QCoro::Task<void> deleteRole(qint64 id);
    QCoro::Task<void> renamePerson(qint64 categoryId, QString from, QString to);
    QCoro::Task<void> deletePerson(qint64 categoryId, QString name);

    // Newest first; a stored value that is not a list of texts reads as none.
    QStringList recentKeys() const;
    // Chosen keys not yet among the recents go in front; the list keeps its first eight.
    void saveRecents();
    // The chosen people, in choice order; keys of no known person are left out.
    QList<Person> selectedPersons() const;

    static QString errorText(const std::exception_ptr &error);

signals:
    void changed();

private:
    // Records a failure that is no cancellation; true when there was none.
    bool succeeded(const std::exception_ptr &failure);

    ScreenServices m_services;
    MediaPickerLibrary m_library;
    platform::UserDefaults *m_defaults;
    std::shared_ptr<MediaPickerService> m_service;
    platform::CancelToken m_lifetime;
    QList<czk::ListenRelatedCategory> m_categories;
    QList<Person> m_persons;
    QStringList m_selected;
    std::optional<qint64> m_activeRole;
    QString m_search;
    bool m_ascending = true;
    bool m_isLoading = false;
    // Only the newest load ends the loading.
    quint64 m_loadGeneration = 0;
    std::optional<QString> m_errorMessage;
};

} // namespace quorvel
