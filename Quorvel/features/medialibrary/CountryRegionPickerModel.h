#pragma once

#include "Quorvel/features/medialibrary/CountryRegion.h"

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqml.h>

namespace platform {
class UserDefaults;
}

namespace quorvel {

// The country and region picker of the libraries' edit forms over the built-in table: tabs of
// all rows, the common ones and three continents, a search over names, labels, calling codes
// and section letters, the rows confirmed last (newest first, at most 8, kept under the
// library's own key as one text joined by ","), and the marked row, which only "确认选择"
// commits. A stored name that is no row stays marked and comes back unchanged. Main thread.
class CountryRegionPickerModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the edit sheets")
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY contentChanged FINAL)
    Q_PROPERTY(QString tab READ tab WRITE setTab NOTIFY contentChanged FINAL)
    Q_PROPERTY(QStringList tabs READ tabs CONSTANT FINAL)
    Q_PROPERTY(QString selectedName READ selectedName NOTIFY selectionChanged FINAL)
    // Tiles are {id (the name), name (its label), flag, code (the calling code)}.
    Q_PROPERTY(bool showTopBlock READ showTopBlock NOTIFY contentChanged FINAL)
    Q_PROPERTY(QVariantList recentTiles READ recentTiles NOTIFY contentChanged FINAL)
    Q_PROPERTY(QVariantList commonTiles READ commonTiles NOTIFY contentChanged FINAL)
    // [{letter, items: [tile]}]
    Q_PROPERTY(QVariantList sectionList READ sectionList NOTIFY contentChanged FINAL)
    Q_PROPERTY(QStringList sectionLetters READ sectionLetters NOTIFY contentChanged FINAL)
    Q_PROPERTY(bool noMatch READ noMatch NOTIFY contentChanged FINAL)
    // The marked row's flag, label and code; all "" when the name is no row.
    Q_PROPERTY(bool hasSelectedRow READ hasSelectedRow NOTIFY selectionChanged FINAL)
    Q_PROPERTY(QString selectedFlag READ selectedFlag NOTIFY selectionChanged FINAL)
    Q_PROPERTY(QString selectedLabel READ selectedLabel NOTIFY selectionChanged FINAL)
    Q_PROPERTY(QString selectedCode READ selectedCode NOTIFY selectionChanged FINAL)
    Q_PROPERTY(bool canConfirm READ canConfirm NOTIFY selectionChanged FINAL)
public:
    // Each library keeps its own recents.
    static inline const QString kListenRecentKey = QStringLiteral("listen.country.recent");
    static inline const QString kWatchRecentKey = QStringLiteral("watch.country.recent");
    static constexpr int kRecentLimit = 8;

    CountryRegionPickerModel(platform::UserDefaults &defaults, QString recentKey, QString initialSelection,
                             QObject *parent = nullptr);

    const QString &query() const { return m_query; }
    void setQuery(const QString &query);
    const QString &tab() const { return m_tab; }
    void setTab(const QString &tab);
    QStringList tabs() const;
    const QString &selectedName() const { return m_selectedName; }
    Q_INVOKABLE void selectName(const QString &name);

    // The rows of the recent list that are in the table, in its order.
    QList<CountryRegion> recentRegions() const;
    // The rows the tab and the query admit, in table order.
    QList<CountryRegion> filteredRegions() const;
    struct Section {
        QString letter;
        QList<CountryRegion> items;
    };
    QList<Section> sections() const;

    bool showTopBlock() const;
    QVariantList recentTiles() const;
    QVariantList commonTiles() const;
    QVariantList sectionList() const;
    QStringList sectionLetters() const;
    bool noMatch() const { return filteredRegions().isEmpty(); }
    bool hasSelectedRow() const { return countryRegionNamed(m_selectedName).has_value(); }
    QString selectedFlag() const;
    QString selectedLabel() const;
    QString selectedCode() const;
    bool canConfirm() const { return !m_selectedName.isEmpty(); }

    // Puts the marked name first in the recent list and answers it; nothing while none is marked.
    Q_INVOKABLE QString confirmSelection();

signals:
    void contentChanged();
    void selectionChanged();

private:
    QString trimmedQuery() const;
    QStringList recentNames() const;

    platform::UserDefaults &m_defaults;
    QString m_recentKey;
    QString m_query;
    QString m_tab;
    QString m_selectedName;
};

} // namespace quorvel
