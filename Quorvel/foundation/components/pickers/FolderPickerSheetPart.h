#pragma once

#include "Quorvel/foundation/components/FolderPickerStores.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqml.h>

#include <functional>
#include <optional>

namespace platform {
class UserDefaults;
} // namespace platform

namespace quorvel {

// The folder picker's sheet around the listing: what it chooses for (a move, a copy or a place
// to save), how many items go, which recent-folder list it names, and that list's folders. It
// gives the sheet's title, its confirm button's title and the recent row's title and chips.
// Part of FolderPickerViewModel (`sheet`). Main thread.
class FolderPickerSheetPart : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("part of the folder picker's model")
    Q_PROPERTY(QString title READ title NOTIFY changed FINAL)
    Q_PROPERTY(QString confirmTitle READ confirmTitle NOTIFY changed FINAL)
    Q_PROPERTY(QString recentTitle READ recentTitle NOTIFY changed FINAL)
    // {id, name, blocked} of each recent folder.
    Q_PROPERTY(QVariantList recentRows READ recentRows NOTIFY recentTargetsChanged FINAL)
    Q_PROPERTY(bool hasRecentScope READ hasRecentScope NOTIFY changed FINAL)
    Q_PROPERTY(bool recentScopeIsTransfer READ recentScopeIsTransfer NOTIFY changed FINAL)
public:
    // What the sheet chooses for: a move, a copy, or a place to save something.
    enum class Mode { move, copy, select };
    Q_ENUM(Mode)
    using RecentScope = RecentTargetFolders::Scope;

    // `isBlocked` tells the recent folders that cannot be chosen.
    explicit FolderPickerSheetPart(std::function<bool(const QString &)> isBlocked, QObject *parent = nullptr);

    void set(Mode mode, qsizetype itemCount, std::optional<RecentScope> explicitScope);
    Mode mode() const { return m_mode; }
    // The named scope, else moveCopy for a move or a copy; none for a plain choice of a place.
    std::optional<RecentScope> effectiveRecentScope() const;
    bool hasRecentScope() const { return effectiveRecentScope().has_value(); }
    bool recentScopeIsTransfer() const { return effectiveRecentScope() == RecentScope::transfer; }

    QString title() const;
    QString confirmTitle() const;
    QString recentTitle() const;

    const QList<RecentTargetFolders::Entry> &recentTargets() const { return m_recentTargets; }
    QVariantList recentRows() const;
    // The recent list of the scope, read from the user's defaults (none without either).
    void loadRecentTargets(platform::UserDefaults *defaults, const std::optional<qint64> &userId);
    // Drops a folder from the scope's list and reads the list again.
    void removeRecentTarget(platform::UserDefaults *defaults, const QString &id, const std::optional<qint64> &userId);

signals:
    void changed();
    void recentTargetsChanged();

private:
    std::function<bool(const QString &)> m_isBlocked;
    Mode m_mode = Mode::move;
    qsizetype m_itemCount = 0;
    std::optional<RecentScope> m_explicitScope;
    QList<RecentTargetFolders::Entry> m_recentTargets;
};

} // namespace quorvel
