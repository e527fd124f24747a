#pragma once

#include "CoreZarnKit/medialibrary/MediaLibraryDetails.h"
#include "Quorvel/medialibrary/MediaPickerService.h"
#include "Quorvel/ui/ScreenServices.h"
#include "platform/async/CancelToken.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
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

// The type tag picker's model: the library's two-level type tree (types, and the categories
// under each), the chosen ids (types and categories alike, also ids the tree no longer has),
// the type whose categories are listed and the search over them. Adds, renames and deletes
// nodes on the service and then edits its copy of the tree in place, never reloading. The ids
// last confirmed live in the preferences under the library's key. Made by the picker and living
// as long as it; answers arriving after it are dropped. Main thread.
class MediaTypePickerViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the picker's opener")
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY changed FINAL)
    Q_PROPERTY(QVariant activeRoot READ activeRootValue WRITE setActiveRootValue NOTIFY changed FINAL)
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY changed FINAL)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed FINAL)
    Q_PROPERTY(QString errorMessage READ errorText NOTIFY changed FINAL)
public:
    static constexpr int kRecentsLimit = 8;

    MediaTypePickerViewModel(ScreenServices services, QList<qint64> selected, MediaPickerLibrary library,
                             QObject *parent = nullptr);
    ~MediaTypePickerViewModel() override;

    const MediaPickerLibrary &library() const { return m_library; }
    const QList<czk::ListenType> &allTypes() const { return m_allTypes; }
    // The choice in the order it was made; no id twice.
    const QList<qint64> &selected() const { return m_selected; }
    int selectedCount() const { return int(m_selected.size()); }
    bool isSelected(qint64 id) const { return m_selected.contains(id); }
    void setSelected(QList<qint64> ids);
    Q_INVOKABLE void clearSelection() { setSelected({}); }
    const std::optional<qint64> &activeRoot() const { return m_activeRoot; }
    void setActiveRoot(std::optional<qint64> id);
    QVariant activeRootValue() const;
    void setActiveRootValue(const QVariant &id);
    const QString &search() const { return m_search; }
    void setSearch(const QString &search);
    bool isLoading() const { return m_isLoading; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    QString errorText() const { return m_errorMessage.value_or(QString()); }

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
    QCoro::Task<void> load();
    Q_INVOKABLE void startLoad();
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
    void saveRecents();
    // The video library's name for saveRecents().
    void rememberRecents() { saveRecents(); }

    static QString errorText(const std::exception_ptr &error);

signals:
    void changed();

private:
    // Records a failure that is no cancellation; true when there was none.
    bool succeeded(const std::exception_ptr &failure);
    std::optional<qint64> firstRoot() const;

    ScreenServices m_services;
    MediaPickerLibrary m_library;
    platform::UserDefaults *m_defaults;
    std::shared_ptr<MediaPickerService> m_service;
    platform::CancelToken m_lifetime;
    QList<czk::ListenType> m_allTypes;
    QList<qint64> m_selected;
    std::optional<qint64> m_activeRoot;
    QString m_search;
    bool m_isLoading = false;
    quint64 m_loadGeneration = 0;
    std::optional<QString> m_errorMessage;
};

} // namespace quorvel
