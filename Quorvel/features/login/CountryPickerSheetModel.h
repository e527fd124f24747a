#pragma once

#include "CoreZarnKit/auth/Country.h"
#include "platform/defaults/Preference.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace platform {
class UserDefaults;
}

namespace quorvel {

class LoginCountries;

// The country picker's state and rules: which countries it lists under which tab and heading,
// how the search matches, how a country is named and flagged, which tile is highlighted and
// how the recent choices are stored. Its sheet (CountryPickerSheet.qml) lays them out. One per
// presentation: it starts with an empty query, the tab "全部" and the view model's country.
// Main thread only.
class CountryPickerSheetModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by whoever presents the picker")

    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged FINAL)
    Q_PROPERTY(QString tab READ tab WRITE setTab NOTIFY tabChanged FINAL)
    Q_PROPERTY(QStringList tabs READ tabs CONSTANT FINAL)
    Q_PROPERTY(bool searching READ isSearching NOTIFY queryChanged FINAL)
    // "list", "failed" or "loading".
    Q_PROPERTY(QString contentState READ contentState NOTIFY contentChanged FINAL)
    Q_PROPERTY(bool showTopBlock READ showTopBlock NOTIFY contentChanged FINAL)
    // Tiles: maps of id, name (display name), flag and code ("+86"); a tile is selected while its
    // id is selectedId (kept apart, so that a click does not rebuild the tiles).
    Q_PROPERTY(QVariantList recentTiles READ recentTiles NOTIFY contentChanged FINAL)
    Q_PROPERTY(QVariantList commonTiles READ commonTiles NOTIFY contentChanged FINAL)
    // Maps of letter and items (tiles).
    Q_PROPERTY(QVariantList sectionList READ sectionList NOTIFY contentChanged FINAL)
    Q_PROPERTY(QStringList sectionLetters READ sectionLetters NOTIFY contentChanged FINAL)
    Q_PROPERTY(QString selectedId READ selectedId NOTIFY selectionChanged FINAL)
    Q_PROPERTY(QString selectedFlag READ selectedFlag NOTIFY selectionChanged FINAL)
    Q_PROPERTY(QString selectedName READ selectedName NOTIFY selectionChanged FINAL)
    Q_PROPERTY(QString selectedCode READ selectedCode NOTIFY selectionChanged FINAL)

public:
    static inline const platform::Preference<QString> kRecent{QStringLiteral("login.country.recent")};
    static constexpr int kMaxRecents = 8;
    static inline const QString kAllTab = QStringLiteral("全部");
    static inline const QString kCommonTab = QStringLiteral("常用");

    struct Section {
        QString letter;
        QList<czk::Country> items;
        bool operator==(const Section &) const = default;
    };

    CountryPickerSheetModel(LoginCountries &model, platform::UserDefaults &defaults, QObject *parent = nullptr);

    // The country's name in the interface language: the fixed names of CN, HK, MO and TW, the
    // service's name for Simplified Chinese, else ICU's region name in the language, else (for
    // English) the English name.
    static QString displayName(const czk::Country &country);
    // The flag emoji of the two-letter code (TW and "台湾" show CN's), else the globe.
    static QString flag(const czk::Country &country);
    // The continent of the built-in country table, if the code is in it.
    static std::optional<QString> continent(const czk::Country &country);

    QString query() const { return m_query; }
    void setQuery(const QString &query);
    QString tab() const { return m_tab; }
    void setTab(const QString &tab);
    static const QStringList &tabs();
    QString trimmedQuery() const { return m_query.trimmed(); }
    bool isSearching() const { return !trimmedQuery().isEmpty(); }
    const czk::Country &selectedCountry() const { return m_selected; }

    QList<czk::Country> baseCountries() const;
    QList<Section> sections() const;
    QList<czk::Country> recentCountries(const QList<czk::Country> &list) const;
    QString recentRaw() const;

    QString contentState() const;
    bool showTopBlock() const;
    QVariantList recentTiles() const;
    QVariantList commonTiles() const;
    QVariantList sectionList() const;
    QStringList sectionLetters() const;
    QString selectedId() const { return m_selected.id(); }
    QString selectedFlag() const { return flag(m_selected); }
    QString selectedName() const { return displayName(m_selected); }
    QString selectedCode() const;

    void select(const czk::Country &country);
    // The tile's country, by its id, among the loaded ones.
    Q_INVOKABLE void selectId(const QString &id);
    Q_INVOKABLE void confirmSelection();
    Q_INVOKABLE void close();
    Q_INVOKABLE void retryLoad();

signals:
    void queryChanged();
    void tabChanged();
    void contentChanged();
    void selectionChanged();
    // The sheet ends (confirmed or closed).
    void finished();

private:
    QVariantList tiles(const QList<czk::Country> &countries) const;

    QPointer<LoginCountries> m_model;
    platform::UserDefaults &m_defaults;
    QString m_query;
    QString m_tab = kAllTab;
    czk::Country m_selected;
};

} // namespace quorvel
