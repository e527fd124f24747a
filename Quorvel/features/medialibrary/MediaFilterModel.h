#pragma once

#include "CoreZarnKit/api/APIClient.h"
#include "CoreZarnKit/medialibrary/MediaLibraryDetails.h"
#include "CoreZarnKit/medialibrary/MediaLibraryEntries.h"
#include "CoreZarnKit/medialibrary/MediaLibraryService.h"
#include "Quorvel/features/medialibrary/MediaResultPages.h"
#include "Quorvel/foundation/ui/ScreenServices.h"
#include "platform/async/CancelToken.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqml.h>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace quorvel {

// The requests of a media library's browse page over a service of the library's own, and the
// entries found so far. Made by the library's model (MediaFilterSourceOf).
class MediaFilterSource {
public:
    struct Query {
        QString keyword;
        std::optional<qint64> typeId;
        std::optional<QString> relatedName, date, country;
        std::optional<qint64> collection;
    };
    virtual ~MediaFilterSource() = default;
    virtual qsizetype resultCount() const = 0;
    // A page of the matching entries; what it returns writes the page (in place of the entries
    // found, or after them).
    virtual QCoro::Task<MediaResultPages::Writer> search(czk::APIClient &client, Query query, qint64 offset,
                                                         qint64 limit, platform::CancelToken token) = 0;
    virtual QCoro::Task<QList<czk::ListenType>> types(czk::APIClient &client, platform::CancelToken token) = 0;
    virtual QCoro::Task<QList<czk::ListenRelatedCategory>> categories(czk::APIClient &client,
                                                                      platform::CancelToken token) = 0;
    virtual QCoro::Task<QStringList> dates(czk::APIClient &client, platform::CancelToken token) = 0;
    virtual QCoro::Task<QList<std::pair<QString, QString>>> allPeople(czk::APIClient &client,
                                                                      platform::CancelToken token) = 0;
    virtual QCoro::Task<QStringList> people(czk::APIClient &client, qint64 categoryId,
                                            platform::CancelToken token) = 0;
};

// One browse page of a media library (by type, by person, by date): the choices it offers, the
// current choices and the matching entries, page by page. The home makes one per browse page
// and drops it with the page. A first-page load supersedes every load before it: an older answer
// is dropped (a follow-up page of the old choices never joins the new results) and only the
// newest first-page load ends `isLoading`; from the start it holds while the choices load too,
// so the page never reads as empty before its first page has been asked for. The library's own
// model holds the entries. Main thread.
class MediaFilterModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the base of the libraries' browse pages")
    Q_PROPERTY(QString kind READ kindRaw CONSTANT FINAL)
    Q_PROPERTY(int total READ totalInt NOTIFY resultsChanged FINAL)
    Q_PROPERTY(QString countText READ countText NOTIFY countTextChanged FINAL)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY resultsChanged FINAL)
    Q_PROPERTY(bool loadingMore READ loadingMore NOTIFY resultsChanged FINAL)
    Q_PROPERTY(QString errorMessage READ errorText NOTIFY resultsChanged FINAL)
    Q_PROPERTY(bool hasError READ hasError NOTIFY resultsChanged FINAL)
    // Chips of service records: [{id, title}].
    Q_PROPERTY(QVariantList topLevelTypeChips READ topLevelTypeChips NOTIFY facetsChanged FINAL)
    Q_PROPERTY(QVariantList subTypeChips READ subTypeChips NOTIFY choicesChanged FINAL)
    Q_PROPERTY(QVariantList categoryChips READ categoryChips NOTIFY facetsChanged FINAL)
    Q_PROPERTY(QStringList regions READ regions CONSTANT FINAL)
    Q_PROPERTY(QStringList names READ names NOTIFY peopleChanged FINAL)
    Q_PROPERTY(QStringList years READ years NOTIFY facetsChanged FINAL)
    // The choices, null while none.
    Q_PROPERTY(QVariant selectedStyle READ selectedStyleValue NOTIFY choicesChanged FINAL)
    Q_PROPERTY(QVariant selectedSubType READ selectedSubTypeValue NOTIFY choicesChanged FINAL)
    Q_PROPERTY(QVariant selectedCategoryId READ selectedCategoryValue NOTIFY choicesChanged FINAL)
    Q_PROPERTY(QVariant selectedName READ selectedNameValue NOTIFY choicesChanged FINAL)
    Q_PROPERTY(QVariant selectedCountry READ selectedCountryValue NOTIFY choicesChanged FINAL)
    Q_PROPERTY(QVariant selectedYear READ selectedYearValue NOTIFY choicesChanged FINAL)
    Q_PROPERTY(QVariant selectedCollection READ selectedCollectionValue NOTIFY choicesChanged FINAL)
public:
    enum class Kind { style, artist, date };
    static constexpr qint64 kPageSize = 60;

    MediaFilterModel(ScreenServices services, Kind kind, std::unique_ptr<MediaFilterSource> source,
                     QObject *parent = nullptr);
    ~MediaFilterModel() override;

    const ScreenServices &services() const { return m_services; }
    Kind kind() const { return m_kind; }
    QString kindRaw() const;
    qsizetype resultCount() const { return m_source->resultCount(); }
    qint64 total() const { return m_pages.total(); }
    int totalInt() const { return m_pages.totalInt(); }
    // "共 %lld 个" with the reported total.
    QString countText() const;
    bool isLoading() const { return m_loadingFacets || m_pages.isLoading(); }
    bool loadingMore() const { return m_pages.loadingMore(); }
    const std::optional<QString> &errorMessage() const { return m_pages.errorMessage(); }
    QString errorText() const { return m_pages.errorText(); }
    bool hasError() const { return m_pages.hasError(); }
    bool reachedEnd() const { return m_pages.reachedEnd(); }
    // An extra word sent with every listing (the model never changes it).
    QString keyword;

    const QList<czk::ListenType> &types() const { return m_types; }
    const QList<czk::ListenRelatedCategory> &categories() const { return m_categories; }
    const QStringList &names() const { return m_names; }
    const QHash<QString, QString> &roleByName() const { return m_roleByName; }
    const QHash<QString, QString> &initialByName() const { return m_initialByName; }
    const QStringList &years() const { return m_years; }
    const QStringList &regions() const;
    QList<czk::ListenType> topLevelTypes() const;
    QList<czk::ListenType> subTypes() const;
    QVariantList topLevelTypeChips() const;
    QVariantList subTypeChips() const;
    QVariantList categoryChips() const;
    // The person's roles joined by "/", empty when none are known.
    Q_INVOKABLE QString roleOf(const QString &name) const { return m_roleByName.value(name); }
    // A name's index letter: "A" to "Z", or "#".
    static QString initial(const QString &name);

    std::optional<qint64> selectedStyle, selectedSubType, selectedCollection;
    std::optional<QString> selectedName, selectedCountry, selectedYear;
    const std::optional<qint64> &selectedCategoryId() const { return m_selectedCategoryId; }

    bool canLoadMore() const { return m_pages.hasMore(); }

    // The first load, once per model: the choice lists, the first page, then (artist page) the
    // people without waiting for them.
    QCoro::Task<void> start();
    Q_INVOKABLE void startOnce();
    QCoro::Task<void> loadFacets();
    // A reload passes its own token, which the next reload cancels.
    QCoro::Task<void> load(bool reset, std::optional<platform::CancelToken> token = std::nullopt);
    // Cancels the last reload and starts this one.
    void reload(bool reset = true);
    Q_INVOKABLE void loadMoreIfNeeded(int currentIndex);
    QCoro::Task<void> loadPeople();
    // The people of one role category (none: everyone) and the first page for it.
    void selectCategory(std::optional<qint64> id);

    // The page's choices, each followed by a first-page reload; null or undefined clears.
    Q_INVOKABLE void chooseStyle(const QVariant &id);
    Q_INVOKABLE void chooseSubType(const QVariant &id);
    Q_INVOKABLE void chooseCategory(const QVariant &id);
    Q_INVOKABLE void chooseName(const QVariant &name);
    Q_INVOKABLE void chooseCountry(const QVariant &country);
    Q_INVOKABLE void chooseYear(const QVariant &year);
    Q_INVOKABLE void chooseCollection(const QVariant &collection);

signals:
    void resultsChanged();
    // After the results changed or the language.
    void countTextChanged();
    void facetsChanged();
    void peopleChanged();
    void choicesChanged();

protected:
    // After the entries changed (the rows follow them here).
    virtual void entriesChanged() {}
    MediaFilterSource &source() const { return *m_source; }

private:
    QVariant selectedStyleValue() const;
    QVariant selectedSubTypeValue() const;
    QVariant selectedCategoryValue() const;
    QVariant selectedNameValue() const;
    QVariant selectedCountryValue() const;
    QVariant selectedYearValue() const;
    QVariant selectedCollectionValue() const;
    void addInitials(const QStringList &names);
    // The page at the offset for the choices as they stand now.
    QCoro::Task<MediaResultPages::Writer> fetchPage(qint64 offset, platform::CancelToken token);

    ScreenServices m_services;
    Kind m_kind;
    std::unique_ptr<MediaFilterSource> m_source;
    QList<czk::ListenType> m_types;
    QList<czk::ListenRelatedCategory> m_categories;
    QStringList m_names;
    QStringList m_allNames;
    QHash<QString, QString> m_roleByName;
    QHash<QString, QString> m_initialByName;
    QStringList m_years;
    std::optional<qint64> m_selectedCategoryId;
    bool m_didStart = false;
    bool m_loadingFacets = false;
    platform::CancelToken m_searchTask;
    platform::CancelToken m_lifetime;
    MediaResultPages m_pages;
};

// The browse requests of one library, and the entries found.
template<typename Library>
class MediaFilterSourceOf final : public MediaFilterSource {
public:
    QList<typename Library::Item> results;

    qsizetype resultCount() const override { return results.size(); }
    QCoro::Task<MediaResultPages::Writer> search(czk::APIClient &client, Query query, qint64 offset, qint64 limit,
                                                 platform::CancelToken token) override;
    QCoro::Task<QList<czk::ListenType>> types(czk::APIClient &client, platform::CancelToken token) override;
    QCoro::Task<QList<czk::ListenRelatedCategory>> categories(czk::APIClient &client,
                                                              platform::CancelToken token) override;
    QCoro::Task<QStringList> dates(czk::APIClient &client, platform::CancelToken token) override;
    QCoro::Task<QList<std::pair<QString, QString>>> allPeople(czk::APIClient &client,
                                                              platform::CancelToken token) override;
    QCoro::Task<QStringList> people(czk::APIClient &client, qint64 categoryId, platform::CancelToken token) override;
};

} // namespace quorvel
