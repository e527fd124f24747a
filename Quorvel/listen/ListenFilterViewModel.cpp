#include "Quorvel/listen/ListenFilterViewModel.h"

#include "CoreZarnKit/medialibrary/MediaLibraryService.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/support/LatinIndexLetter.h"
#include "Quorvel/app/AppEnvironment.h"
#include "Quorvel/listen/ListenResultPages.h"
#include "Quorvel/pickers/PickerSearch.h"

#include <QSet>

namespace quorvel {

namespace {

QVariant optionalValue(const std::optional<qint64> &value)
{
    return value ? QVariant(*value) : QVariant();
}

QVariant optionalValue(const std::optional<QString> &value)
{
    return value ? QVariant(*value) : QVariant();
}

std::optional<qint64> optionalNumber(const QVariant &value)
{
    bool ok = false;
    const qint64 number = value.toLongLong(&ok);
    return value.isValid() && !value.isNull() && ok ? std::optional<qint64>(number) : std::nullopt;
}

std::optional<QString> optionalText(const QVariant &value)
{
    return value.isValid() && !value.isNull() ? std::optional<QString>(value.toString()) : std::nullopt;
}

QVariantList chipsOf(const auto &records)
{
    QVariantList chips;
    for (const auto &record : records)
        chips << QVariantMap{{QStringLiteral("id"), record.id}, {QStringLiteral("title"), record.name}};
    return chips;
}

} // namespace

ListenFilterViewModel::ListenFilterViewModel(AppEnvironment &env, Kind kind, QObject *parent)
    : QObject(parent), m_env(&env), m_kind(kind), m_rows(new ListenItemRows(this))
{
}

AppEnvironment *ListenFilterViewModel::env() const
{
    return m_env;
}

ListenFilterViewModel::~ListenFilterViewModel()
{
    m_lifetime.cancel();
}

QString ListenFilterViewModel::kindRaw() const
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

QString ListenFilterViewModel::countText() const
{
    return czk::AppLanguageBundle::localizedFormat(QStringLiteral("共 %lld 个"), m_total);
}

const QStringList &ListenFilterViewModel::regions() const
{
    static const QStringList all{QStringLiteral("大陆"), QStringLiteral("香港"), QStringLiteral("台湾"),
                                 QStringLiteral("欧美"), QStringLiteral("日本"), QStringLiteral("韩国"),
                                 QStringLiteral("其他")};
    return all;
}

QList<czk::ListenType> ListenFilterViewModel::topLevelTypes() const
{
    QList<czk::ListenType> found;
    for (const czk::ListenType &type : m_types) {
        if (type.parentId == 0)
            found.append(type);
    }
    return found;
}

QList<czk::ListenType> ListenFilterViewModel::subTypes() const
{
    QList<czk::ListenType> found;
    for (const czk::ListenType &type : m_types) {
        if (selectedStyle ? type.parentId == *selectedStyle : type.parentId != 0)
            found.append(type);
    }
    return found;
}

QVariantList ListenFilterViewModel::topLevelTypeChips() const
{
    return chipsOf(topLevelTypes());
}

QVariantList ListenFilterViewModel::subTypeChips() const
{
    return chipsOf(subTypes());
}

QVariantList ListenFilterViewModel::categoryChips() const
{
    return chipsOf(m_categories);
}

QString ListenFilterViewModel::initial(const QString &name)
{
    return czk::latinIndexLetter(name);
}

QVariant ListenFilterViewModel::selectedStyleValue() const { return optionalValue(selectedStyle); }
QVariant ListenFilterViewModel::selectedSubTypeValue() const { return optionalValue(selectedSubType); }
QVariant ListenFilterViewModel::selectedCategoryValue() const { return optionalValue(m_selectedCategoryId); }
QVariant ListenFilterViewModel::selectedNameValue() const { return optionalValue(selectedName); }
QVariant ListenFilterViewModel::selectedCountryValue() const { return optionalValue(selectedCountry); }
QVariant ListenFilterViewModel::selectedYearValue() const { return optionalValue(selectedYear); }
QVariant ListenFilterViewModel::selectedCollectionValue() const { return optionalValue(selectedCollection); }

void ListenFilterViewModel::startOnce()
{
    auto task = start();
    Q_UNUSED(task);
}

QCoro::Task<void> ListenFilterViewModel::start()
{
    if (m_didStart)
        co_return;
    m_didStart = true;
    QPointer<ListenFilterViewModel> self(this);
    co_await loadFacets();
    if (!self)
        co_return;
    co_await self->load(true);
    if (!self || self->m_kind != Kind::artist)
        co_return;
    auto people = self->loadPeople();
    Q_UNUSED(people);
}

QCoro::Task<void> ListenFilterViewModel::loadFacets()
{
    if (!m_env)
        co_return;
    QPointer<ListenFilterViewModel> self(this);
    czk::ListenService service(m_env->apiClient());
    const platform::CancelToken token = m_lifetime.child();
    switch (m_kind) {
    case Kind::style: {
        QList<czk::ListenType> types;
        try {
            types = co_await service.fetchTypes(std::nullopt, token);
        } catch (...) {
        }
        if (!self)
            co_return;
        self->m_types = types;
        break;
    }
    case Kind::artist: {
        auto categoriesTask = service.fetchRelatedCategories(token);
        auto typesTask = service.fetchTypes(std::nullopt, token);
        QList<czk::ListenRelatedCategory> categories;
        QList<czk::ListenType> types;
        try {
            categories = co_await categoriesTask;
        } catch (...) {
        }
        try {
            types = co_await typesTask;
        } catch (...) {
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
            years = co_await service.fetchDates(0, 1000, token);
        } catch (...) {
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

QCoro::Task<void> ListenFilterViewModel::load(bool reset, std::optional<platform::CancelToken> token)
{
    if (!m_env)
        co_return;
    QPointer<ListenFilterViewModel> self(this);
    if (reset) {
        ++m_firstPageGeneration;
        m_isLoading = true;
        m_reachedEnd = false;
        emit resultsChanged();
    }
    const quint64 generation = m_firstPageGeneration;
    const qint64 offset = reset ? 0 : m_results.size();
    std::optional<qint64> typeId;
    std::optional<QString> relatedName, country, date;
    std::optional<qint64> collection;
    switch (m_kind) {
    case Kind::style:
        typeId = selectedSubType ? selectedSubType : selectedStyle;
        break;
    case Kind::artist:
        relatedName = selectedName;
        country = selectedCountry;
        break;
    case Kind::date:
        date = selectedYear;
        collection = selectedCollection;
        break;
    }
    czk::ListenService service(m_env->apiClient());
    czk::ListenPage page;
    std::exception_ptr failure;
    try {
        page = co_await service.search(keyword, typeId, relatedName, date, country, collection, std::nullopt, 0, false,
                                       offset, kPageSize, token ? *token : m_lifetime.child());
    } catch (...) {
        failure = std::current_exception();
    }
    // A newer first-page load has begun: this answer belongs to choices no longer shown.
    if (!self || generation != self->m_firstPageGeneration)
        co_return;
    if (failure) {
        if (!platform::isCancellation(failure))
            self->m_errorMessage = pickerErrorText(failure);
    } else {
        ListenResultPages pages{self->m_results, self->m_total, self->m_reachedEnd};
        pages.apply(page, reset, kPageSize);
        self->m_results = std::move(pages.items);
        self->m_total = pages.total;
        self->m_reachedEnd = pages.reachedEnd;
        self->m_errorMessage.reset();
        self->m_rows->setItems(self->m_results);
    }
    self->m_isLoading = false;
    emit self->resultsChanged();
}

void ListenFilterViewModel::reload(bool reset)
{
    m_searchTask.cancel();
    m_searchTask = m_lifetime.child();
    auto task = load(reset, m_searchTask);
    Q_UNUSED(task);
}

void ListenFilterViewModel::loadMoreIfNeeded(int currentIndex)
{
    if (!canLoadMore() || m_loadingMore || m_isLoading)
        return;
    if (m_results.isEmpty() || currentIndex != m_results.size() - 1)
        return;
    m_loadingMore = true;
    emit resultsChanged();
    [](QPointer<ListenFilterViewModel> self) -> QCoro::Task<void> {
        co_await self->load(false);
        if (!self)
            co_return;
        self->m_loadingMore = false;
        emit self->resultsChanged();
    }(this);
}

void ListenFilterViewModel::addInitials(const QStringList &names)
{
    for (const QString &name : names) {
        if (!m_initialByName.contains(name))
            m_initialByName.insert(name, initial(name));
    }
}

QCoro::Task<void> ListenFilterViewModel::loadPeople()
{
    if (!m_env)
        co_return;
    QPointer<ListenFilterViewModel> self(this);
    czk::ListenService service(m_env->apiClient());
    QList<czk::ListenService::PersonAndRole> pairs;
    bool failed = false;
    try {
        pairs = co_await service.fetchAllRelatedPeople(m_lifetime.child());
    } catch (...) {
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

void ListenFilterViewModel::selectCategory(std::optional<qint64> id)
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
    [](QPointer<ListenFilterViewModel> self, qint64 id) -> QCoro::Task<void> {
        czk::ListenService service(self->m_env->apiClient());
        QStringList names;
        try {
            names = co_await service.fetchRelatedPeople(id, self->m_lifetime.child());
        } catch (...) {
        }
        if (!self)
            co_return;
        self->m_names = names;
        self->addInitials(names);
        emit self->peopleChanged();
        co_await self->load(true);
    }(this, *id);
}

void ListenFilterViewModel::chooseStyle(const QVariant &id)
{
    selectedStyle = optionalNumber(id);
    selectedSubType.reset();
    emit choicesChanged();
    reload(true);
}

void ListenFilterViewModel::chooseSubType(const QVariant &id)
{
    selectedSubType = optionalNumber(id);
    emit choicesChanged();
    reload(true);
}

void ListenFilterViewModel::chooseCategory(const QVariant &id)
{
    selectCategory(optionalNumber(id));
}

void ListenFilterViewModel::chooseName(const QVariant &name)
{
    selectedName = optionalText(name);
    emit choicesChanged();
    reload(true);
}

void ListenFilterViewModel::chooseCountry(const QVariant &country)
{
    selectedCountry = optionalText(country);
    emit choicesChanged();
    reload(true);
}

void ListenFilterViewModel::chooseYear(const QVariant &year)
{
    selectedYear = optionalText(year);
    emit choicesChanged();
    reload(true);
}

void ListenFilterViewModel::chooseCollection(const QVariant &collection)
{
    selectedCollection = optionalNumber(collection);
    emit choicesChanged();
    reload(true);
}

} // namespace quorvel
