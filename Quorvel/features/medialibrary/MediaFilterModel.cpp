/*
 * Runs a media library's filter page in one of three kinds: it loads the choices that kind offers,
 * turns the current selection into a search, and has the results paged. start() loads the choices
 * first, then the first page, and for the artist kind the people last. The choose methods store a
 * selection, announce it and restart the search, and fetchPage() reads those stored selections
 * when a page is requested. The requests go through a MediaFilterSource, whose per-library
 * template is defined at the end. Coroutines here outlive the calls that begin them, so each one
 * checks a QPointer to the model after waiting, before it writes to it.
 */
#include "Quorvel/features/medialibrary/MediaFilterModel.h"

#include "CoreZarnKit/medialibrary/MediaLibraryService.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/support/LatinIndexLetter.h"
#include "Quorvel/foundation/ui/ScreenServices.h"
#include "Quorvel/foundation/ui/UiLanguage.h"
#include "platform/log/LogCaught.h"

#include <QSet>

namespace quorvel {

namespace {

// Nothing chosen becomes an invalid QVariant, which optionalNumber() and optionalText() read back
// as nothing chosen, so a value survives the round trip.
QVariant optionalValue(const std::optional<qint64> &value)
{
    return value ? QVariant(*value) : QVariant();
}

QVariant optionalValue(const std::optional<QString> &value)
{
    return value ? QVariant(*value) : QVariant();
}

// Text that is a number is accepted: "12" gives 12, while "abc", a null or an invalid variant
// gives no choice. 0 is a real choice here, not an absent one.
std::optional<qint64> optionalNumber(const QVariant &value)
{
    bool ok = false;
    const qint64 number = value.toLongLong(&ok);
    return value.isValid() && !value.isNull() && ok ? std::optional<qint64>(number) : std::nullopt;
}

// An empty but non-null string still counts as a choice; only an invalid or null variant clears
// it.
std::optional<QString> optionalText(const QVariant &value)
{
    return value.isValid() && !value.isNull() ? std::optional<QString>(value.toString()) : std::nullopt;
}

// Works for any list whose records have an id and a name, so types and categories share it.
QVariantList chipsOf(const auto &records)
{
    QVariantList chips;
    for (const auto &record : records)
        chips << QVariantMap{{QStringLiteral("id"), record.id}, {QStringLiteral("title"), record.name}};
    return chips;
}

} // namespace

MediaFilterModel::MediaFilterModel(ScreenServices services, Kind kind, std::unique_ptr<MediaFilterSource> source,
                                   QObject *parent)
    : QObject(parent), m_services(services), m_kind(kind), m_source(std::move(source)),
      m_pages(kPageSize, MediaResultPages::End::atShortPage, [this] { return resultCount(); },
              [this](qint64 offset) { return fetchPage(offset, m_lifetime.child()); })
{
    connect(&m_pages, &MediaResultPages::changed, this, &MediaFilterModel::resultsChanged);
    connect(&m_pages, &MediaResultPages::written, this, [this] { entriesChanged(); });
    // The count text depends on both the results and the interface language, so either change has
    // to announce it.
    connect(this, &MediaFilterModel::resultsChanged, this, &MediaFilterModel::countTextChanged);
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, &MediaFilterModel::countTextChanged);
}

MediaFilterModel::~MediaFilterModel()
{
    // The requests take child tokens of this one, so destroying the model cancels what is still
    // running. A coroutine that resumes afterwards finds its QPointer null and stops.
    m_lifetime.cancel();
}

QString MediaFilterModel::kindRaw() const
{
    switch (m_kind) {
    case Kind::style:
        return QStringLiteral("style");
    case Kind::artist:
        return QStringLiteral("artist");
    case Kind::date:
        break;
    }
    return QStringLiteral("date");
}

QString MediaFilterModel::countText() const
{
    return czk::AppLanguageBundle::localizedFormat(QStringLiteral("共 %lld 个"), total());
}

const QStringList &MediaFilterModel::regions() const
{
    static const QStringList all{QStringLiteral("大陆"), QStringLiteral("香港"), QStringLiteral("台湾"),
                                 QStringLiteral("欧美"), QStringLiteral("日本"), QStringLiteral("韩国"),
                                 QStringLiteral("其他")};
    return all;
}

QList<czk::ListenType> MediaFilterModel::topLevelTypes() const
{
    QList<czk::ListenType> found;
    for (const czk::ListenType &type : m_types) {
        if (type.parentId == 0)
            found.append(type);
    }
    return found;
}

// With a style chosen, these are its direct children; with none, every type that has a parent. For
// types 1 (parent 0), 2 (parent 1) and 5 (parent 4), choosing style 1 gives 2, and choosing none
// gives 2 and 5.
QList<czk::ListenType> MediaFilterModel::subTypes() const
{
    QList<czk::ListenType> found;
    for (const czk::ListenType &type : m_types) {
        if (selectedStyle ? type.parentId == *selectedStyle : type.parentId != 0)
            found.append(type);
    }
    return found;
}

QVariantList MediaFilterModel::topLevelTypeChips() const
{
    return chipsOf(topLevelTypes());
}

QVariantList MediaFilterModel::subTypeChips() const
{
    return chipsOf(subTypes());
}

QVariantList MediaFilterModel::categoryChips() const
{
    return chipsOf(m_categories);
}

QString MediaFilterModel::initial(const QString &name)
{
    return czk::latinIndexLetter(name);
}

QVariant MediaFilterModel::selectedStyleValue() const { return optionalValue(selectedStyle); }
QVariant MediaFilterModel::selectedSubTypeValue() const { return optionalValue(selectedSubType); }
QVariant MediaFilterModel::selectedCategoryValue() const { return optionalValue(m_selectedCategoryId); }
QVariant MediaFilterModel::selectedNameValue() const { return optionalValue(selectedName); }
QVariant MediaFilterModel::selectedCountryValue() const { return optionalValue(selectedCountry); }
QVariant MediaFilterModel::selectedYearValue() const { return optionalValue(selectedYear); }
QVariant MediaFilterModel::selectedCollectionValue() const { return optionalValue(selectedCollection); }

void MediaFilterModel::startOnce()
{
    // A QCoro task begins running when called and goes on after its handle is destroyed, so
    // dropping the handle does not stop the load.
    auto task = start();
    Q_UNUSED(task);
}

QCoro::Task<void> MediaFilterModel::start()
{
    if (m_didStart)
        co_return;
    // Set before the first wait, so a second call made while the choices are still loading returns
    // at once. It is not reset in this function, so a failed load is not repeated by calling it
    // again.
    m_didStart = true;
    QPointer<MediaFilterModel> self(this);
    m_loadingFacets = true;
    emit resultsChanged();
    co_await loadFacets();
    if (!self)
        co_return;
    // The first page's load raises its own flag before it first waits: no turn reads the page idle.
    self->m_loadingFacets = false;
    co_await self->load(true);
    // The pointer is tested first because the kind is read through it, and the model may have gone
    // during the page load.
    if (!self || self->m_kind != Kind::artist)
        co_return;
    auto people = self->loadPeople();
    Q_UNUSED(people);
}

// A failed request is logged and leaves its list empty; the signals are still sent and start()
// goes on to the results. Answers land in locals first, because the members may no longer exist
// when the wait ends.
QCoro::Task<void> MediaFilterModel::loadFacets()
{
    QPointer<MediaFilterModel> self(this);
    czk::APIClient &client = m_services.api;
    MediaFilterSource &source = *m_source;
    const platform::CancelToken token = m_lifetime.child();
    switch (m_kind) {
    case Kind::style: {
        QList<czk::ListenType> types;
        try {
            types = co_await source.types(client, token);
        } catch (...) {
            platform::logCaught("MediaFilterModel：读取类型");
        }
        if (!self)
            co_return;
        self->m_types = types;
        break;
    }
    case Kind::artist: {
        // Both requests are begun before either is awaited, so they overlap. Each is awaited in
        // its own try block, so a failure of one keeps the other's answer.
        auto categoriesTask = source.categories(client, token);
        auto typesTask = source.types(client, token);
        QList<czk::ListenRelatedCategory> categories;
        QList<czk::ListenType> types;
        try {
            categories = co_await categoriesTask;
        } catch (...) {
            platform::logCaught("MediaFilterModel：读取分类");
        }
        try {
            types = co_await typesTask;
        } catch (...) {
            platform::logCaught("MediaFilterModel：读取类型");
        }
        if (!self)
            co_return;
        self->m_categories = categories;
        self->m_types = types;
        break;
    }
    case Kind::date: {
        QStringList years;
        try {
            years = co_await source.dates(client, token);
        } catch (...) {
            platform::logCaught("MediaFilterModel：读取年份");
        }
        if (!self)
            co_return;
        self->m_years = years;
        break;
    }
    }
    emit self->facetsChanged();
    emit self->choicesChanged();
}

// Not a coroutine itself: it builds the query from the selections as they stand at the call and
// hands back the source's task. Only the fields of the current kind are filled; the keyword
// applies to all three.
QCoro::Task<MediaResultPages::Writer> MediaFilterModel::fetchPage(qint64 offset, platform::CancelToken token)
{
    MediaFilterSource::Query query{keyword, {}, {}, {}, {}, {}};
    switch (m_kind) {
    case Kind::style:
        // The narrower choice wins: style 3 with sub type 7 searches for 7, style 3 alone for 3,
        // and neither leaves the type open.
        query.typeId = selectedSubType ? selectedSubType : selectedStyle;
        break;
    case Kind::artist:
        query.relatedName = selectedName;
        query.country = selectedCountry;
        break;
    case Kind::date:
        query.date = selectedYear;
        query.collection = selectedCollection;
        break;
    }
    return m_source->search(m_services.api, std::move(query), offset, kPageSize, std::move(token));
}

QCoro::Task<void> MediaFilterModel::load(bool reset, std::optional<platform::CancelToken> token)
{
    MediaResultPages::Fetch fetch;
    // The token is copied into the callable, so every offset requested through it shares one token
    // and can be cancelled together.
    if (token)
        fetch = [this, token = *token](qint64 offset) { return fetchPage(offset, token); };
    co_await m_pages.load(reset, std::move(fetch));
}

void MediaFilterModel::reload(bool reset)
{
    // The previous token must be cancelled before it is replaced, since this member is what
    // reload() uses to reach the earlier search. With quick successive choices, each new search
    // thus cancels the one reload() began before it.
    m_searchTask.cancel();
    m_searchTask = m_lifetime.child();
    auto task = load(reset, m_searchTask);
    Q_UNUSED(task);
}

void MediaFilterModel::loadMoreIfNeeded(int currentIndex)
{
    m_pages.loadMoreAt(currentIndex);
}

// Keeps initials already worked out, so a name that appears both in the full list and in a
// category is computed once.
void MediaFilterModel::addInitials(const QStringList &names)
{
    for (const QString &name : names) {
        if (!m_initialByName.contains(name))
            m_initialByName.insert(name, initial(name));
    }
}

// Groups the (name, role) pairs by name, keeping first-seen order and dropping repeated roles. The
// pairs (A, singer), (A, writer), (A, singer), (B, empty) give the names A and B, with
// "singer/writer" for A and an empty text for B. On failure all the lists end up empty, and the
// change is still announced.
QCoro::Task<void> MediaFilterModel::loadPeople()
{
    QPointer<MediaFilterModel> self(this);
    QList<std::pair<QString, QString>> pairs;
    bool failed = false;
    try {
        pairs = co_await m_source->allPeople(m_services.api, m_lifetime.child());
    } catch (...) {
        platform::logCaught("MediaFilterModel：读取人物");
        failed = true;
    }
    if (!self)
        co_return;
    self->m_allNames.clear();
    self->m_roleByName.clear();
    self->m_initialByName.clear();
    if (!failed) {
        QHash<QString, QStringList> roles;
        for (const auto &[name, role] : pairs) {
            // This test has to come before roles[name] below, because that operator inserts the
            // missing key and the name would then never be listed.
            if (!roles.contains(name))
                self->m_allNames.append(name);
            QStringList &known = roles[name];
            if (!known.contains(role))
                known.append(role);
        }
        for (const QString &name : std::as_const(self->m_allNames)) {
            const QStringList &known = roles[name];
            QStringList shown;
            for (const QString &role : known) {
                // Empty roles are left out of the join, which would otherwise show stray slashes
                // such as "singer/".
                if (!role.isEmpty())
                    shown.append(role);
            }
            self->m_roleByName.insert(name, shown.join(u'/'));
        }
        self->addInitials(self->m_allNames);
    }
    self->m_names = self->m_allNames;
    emit self->peopleChanged();
}

// The chosen name is dropped because the list it came from is replaced. Clearing the category
// restores the full list without a request; choosing one fetches its names first and searches
// afterwards, even if that fetch failed and left the list empty.
void MediaFilterModel::selectCategory(std::optional<qint64> id)
{
    m_selectedCategoryId = id;
    selectedName.reset();
    emit choicesChanged();
    if (!id) {
        m_names = m_allNames;
        emit peopleChanged();
        reload(true);
        return;
    }
    // The model and id are passed as parameters rather than captured: parameters are copied into
    // the coroutine's frame, while captures live in the lambda object, which is destroyed at the
    // end of this statement.
    [](QPointer<MediaFilterModel> self, qint64 id) -> QCoro::Task<void> {
        QStringList names;
        try {
            names = co_await self->m_source->people(self->m_services.api, id, self->m_lifetime.child());
        } catch (...) {
            platform::logCaught("MediaFilterModel：读取分类下的人物");
        }
        if (!self)
            co_return;
        self->m_names = names;
        self->addInitials(names);
        emit self->peopleChanged();
        co_await self->load(true);
    }(this, *id);
}

void MediaFilterModel::chooseStyle(const QVariant &id)
{
    selectedStyle = optionalNumber(id);
    // A sub type left from the former style would take precedence in fetchPage() and hide the new
    // one.
    selectedSubType.reset();
    emit choicesChanged();
    reload(true);
}

void MediaFilterModel::chooseSubType(const QVariant &id)
{
    selectedSubType = optionalNumber(id);
    emit choicesChanged();
    reload(true);
}

void MediaFilterModel::chooseCategory(const QVariant &id)
{
    selectCategory(optionalNumber(id));
}

void MediaFilterModel::chooseName(const QVariant &name)
{
    selectedName = optionalText(name);
    emit choicesChanged();
    reload(true);
}

void MediaFilterModel::chooseCountry(const QVariant &country)
{
    selectedCountry = optionalText(country);
    emit choicesChanged();
    reload(true);
}

void MediaFilterModel::chooseYear(const QVariant &year)
{
    selectedYear = optionalText(year);
    emit choicesChanged();
    reload(true);
}

void MediaFilterModel::chooseCollection(const QVariant &collection)
{
    selectedCollection = optionalNumber(collection);
    emit choicesChanged();
    reload(true);
}


// ---- the requests of each library

template<typename Library>
QCoro::Task<MediaResultPages::Writer> MediaFilterSourceOf<Library>::search(czk::APIClient &client, Query query,
                                                                          qint64 offset, qint64 limit,
                                                                          platform::CancelToken token)
{
    // The service lives in this frame: the model may be gone before the answer is.
    czk::MediaLibraryService<Library> service(client);
    const auto page = co_await service.search(query.keyword, query.typeId, query.relatedName, query.date, query.country,
                                              query.collection, std::nullopt, 0, false, offset, limit, token);
    // The answer is not stored here but returned as a function that stores it when called. With 30
    // results held and a page of 10, a reset leaves 10 and an append leaves 40; either way it
    // reports 10 received along with the service's total. It holds a plain pointer to this source,
    // so it may only be called while the source exists.
    co_return [this, page](bool reset) {
        if (reset)
            results = page.items;
        else
            results.append(page.items);
        return MediaResultPages::Written{page.items.size(), page.totalCount};
    };
}

template<typename Library>
QCoro::Task<QList<czk::ListenType>> MediaFilterSourceOf<Library>::types(czk::APIClient &client,
                                                                      platform::CancelToken token)
{
    czk::MediaLibraryService<Library> service(client);
    // Awaited here rather than returned as a task, so that the local service stays alive until the
    // answer arrives. The requests below follow the same pattern.
    co_return co_await service.fetchTypes(std::nullopt, token);
}

template<typename Library>
QCoro::Task<QList<czk::ListenRelatedCategory>> MediaFilterSourceOf<Library>::categories(czk::APIClient &client,
                                                                                      platform::CancelToken token)
{
    czk::MediaLibraryService<Library> service(client);
    co_return co_await service.fetchRelatedCategories(token);
}

template<typename Library>
QCoro::Task<QStringList> MediaFilterSourceOf<Library>::dates(czk::APIClient &client, platform::CancelToken token)
{
    czk::MediaLibraryService<Library> service(client);
    co_return co_await service.fetchDates(0, 1000, token);
}

template<typename Library>
QCoro::Task<QList<std::pair<QString, QString>>> MediaFilterSourceOf<Library>::allPeople(czk::APIClient &client,
                                                                                      platform::CancelToken token)
{
    czk::MediaLibraryService<Library> service(client);
    co_return co_await service.fetchAllRelatedPeople(token);
}

template<typename Library>
QCoro::Task<QStringList> MediaFilterSourceOf<Library>::people(czk::APIClient &client, qint64 categoryId,
                                                            platform::CancelToken token)
{
    czk::MediaLibraryService<Library> service(client);
    co_return co_await service.fetchRelatedPeople(categoryId, token);
}

// The template's members are defined in this source file, so each library used elsewhere must be
// instantiated here; another library needs its own line or linking fails.
template class MediaFilterSourceOf<czk::ListenLibrary>;
template class MediaFilterSourceOf<czk::WatchLibrary>;

} // namespace quorvel
