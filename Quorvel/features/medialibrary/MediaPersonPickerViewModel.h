#pragma once

#include "CoreZarnKit/medialibrary/MediaLibraryDetails.h"
#include "Quorvel/features/medialibrary/MediaPickerModel.h"
#include "Quorvel/features/medialibrary/MediaPickerService.h"
#include "Quorvel/foundation/ui/ScreenServices.h"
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

#include <optional>

namespace quorvel {

// The person picker's model: the library's roles and every person filed under them, the choice,
// the role and search filters and the name order. A person is a name under one role; its key,
// "<role id>|<name>", is its identity, so one name under two roles is two people. Roles and
// people are created, renamed and deleted on the service and changed here once the service
// agreed; a person added in the picker exists only here until the entry is saved. The recently
// chosen keys live in the preferences under the library's key (see MediaPickerModel). Main thread.
// The base is named in full so that the QML tools find its properties.
class MediaPersonPickerViewModel : public quorvel::MediaPickerModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the picker's opener")
    // [{id, name}] of the roles in the service's order, roles made here at the end.
    Q_PROPERTY(QVariantList categories READ categoryRows NOTIFY changed FINAL)
    Q_PROPERTY(QStringList selected READ selected NOTIFY changed FINAL)
    // The role listed, or undefined for every role.
    Q_PROPERTY(QVariant activeRole READ activeRoleValue WRITE setActiveRoleValue NOTIFY changed FINAL)
    Q_PROPERTY(bool ascending READ ascending WRITE setAscending NOTIFY changed FINAL)
public:
    struct Person {
        qint64 categoryId = 0;
        QString name;
        // The person key.
        QString id() const;
        bool operator==(const Person &) const = default;
    };
    MediaPersonPickerViewModel(ScreenServices services, QList<Person> initial, MediaPickerLibrary library,
                               QObject *parent = nullptr);

    static QString key(qint64 categoryId, const QString &name);

    const QList<czk::ListenRelatedCategory> &categories() const { return m_categories; }
    QVariantList categoryRows() const;
    const QList<Person> &persons() const { return m_persons; }
    // The choice in the order it was made; no key twice.
    const QStringList &selected() const { return m_selected.keys(); }
    int selectedCount() const override { return m_selected.count(); }
    void setSelected(QStringList keys);
    void clearSelection() override { setSelected({}); }
    bool isSelected(const QString &key) const { return m_selected.contains(key); }

    const std::optional<qint64> &activeRole() const { return listed(); }
    void setActiveRole(std::optional<qint64> role) { setListed(role); }
    QVariant activeRoleValue() const { return listedValue(); }
    void setActiveRoleValue(const QVariant &role) { setListedValue(role); }
    bool ascending() const { return m_ascending; }
    void setAscending(bool ascending);

    // The people of the active role whose name holds the search text (case aside, blanks as
    // typed), by name in code points of the composed form, stable; computed on every call.
    QList<Person> visiblePersons() const;
    std::optional<Person> person(const QString &key) const;

    // Roles, then every role's people one request after another; never fails. People found
    // join `persons` as it stands when the last answer came, each once.
    QCoro::Task<void> load() override;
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
    void saveRecents() override;
    // The chosen people, in choice order; keys of no known person are left out.
    QList<Person> selectedPersons() const;

    using MediaPickerModel::errorText;

private:
    QList<czk::ListenRelatedCategory> m_categories;
    QList<Person> m_persons;
    PickerChoice<QString> m_selected;
    bool m_ascending = true;
};

} // namespace quorvel
