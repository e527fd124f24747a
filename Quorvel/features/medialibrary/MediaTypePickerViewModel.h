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
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqml.h>

#include <qcoro/qcorotask.h>

#include <optional>

namespace quorvel {

// The type tag picker's model: the library's two-level type tree (types, and the categories
// under each), the chosen ids (types and categories alike, also ids the tree no longer has),
// the type whose categories are listed and the search over them. Adds, renames and deletes
// nodes on the service and then edits its copy of the tree in place, never reloading. The ids
// last confirmed live in the preferences under the library's key (see MediaPickerModel). Main
// thread.
// The base is named in full so that the QML tools find its properties.
class MediaTypePickerViewModel : public quorvel::MediaPickerModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the picker's opener")
    Q_PROPERTY(QVariant activeRoot READ activeRootValue WRITE setActiveRootValue NOTIFY changed FINAL)
public:
    MediaTypePickerViewModel(ScreenServices services, QList<qint64> selected, MediaPickerLibrary library,
                             QObject *parent = nullptr);

    const QList<czk::ListenType> &allTypes() const { return m_allTypes; }
    // The choice in the order it was made; no id twice.
    const QList<qint64> &selected() const { return m_selected.keys(); }
    int selectedCount() const override { return m_selected.count(); }
    bool isSelected(qint64 id) const { return m_selected.contains(id); }
    void setSelected(QList<qint64> ids);
    void clearSelection() override { setSelected({}); }
    const std::optional<qint64> &activeRoot() const { return listed(); }
    void setActiveRoot(std::optional<qint64> id) { setListed(id); }
    QVariant activeRootValue() const { return listedValue(); }
    void setActiveRootValue(const QVariant &id) { setListedValue(id); }

    // The types, in tree order; never filtered.
    QList<czk::ListenType> roots() const;
    // The categories of a type, in tree order, keeping only names holding the search text
    // (case aside, blanks as typed) while there is one.
    QList<czk::ListenType> children(qint64 parentId) const;
    // A type's name, a category as "<type>/<category>" (its own name alone without a named
    // type), an id not in the tree as "#<id>".
    Q_INVOKABLE QString label(qint64 id) const;
    // The video library's name for label().
    QString displayName(qint64 id) const { return label(id); }
    bool hasChildren(qint64 id) const;
    std::optional<czk::ListenType> node(qint64 id) const;
    Q_INVOKABLE void toggle(qint64 id);

    // The whole tree in one request; a failure leaves it empty and says nothing. The first type
    // becomes the listed one unless one is listed already.
    QCoro::Task<void> load() override;
    // Names are trimmed of blanks; an empty one sends nothing. A failure goes to errorMessage.
    QCoro::Task<void> addType(QString name);
    // Under the type listed when the call starts; nothing without one.
    QCoro::Task<void> addCategory(QString name);
    QCoro::Task<void> rename(qint64 id, QString name);
    // Sent for any id; the node goes (its categories stay in the copy) and leaves the choice.
    QCoro::Task<void> remove(qint64 id);

    // Newest first; a stored value that is not a list of integers reads as none.
    QList<qint64> storedRecents() const;
    static QList<qint64> storedRecents(const platform::UserDefaults &defaults, const QString &key);
    // Chosen ids not yet among the recents go in front; the list keeps its first eight.
    void saveRecents() override;
    // The video library's name for saveRecents().
    void rememberRecents() { saveRecents(); }

    using MediaPickerModel::errorText;

private:
    std::optional<qint64> firstRoot() const;

    QList<czk::ListenType> m_allTypes;
    PickerChoice<qint64> m_selected;
};

} // namespace quorvel
