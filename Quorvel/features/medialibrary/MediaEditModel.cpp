/*
 * Holds the form that edits one media library entry: the constructor fills it from the entry's
 * detail, setters change it, and save checks and sends it. What the user can change is also kept
 * as a snapshot, and hasEdits compares the current form with it. Changes are announced through the
 * single signal changed, which names no field, so listeners compare values themselves. The two
 * coroutines, loadOptions and save, may outlive the object: they hold a QPointer to it and test it
 * after waiting, before they touch a member again.
 */
#include "Quorvel/features/medialibrary/MediaEditModel.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/support/Blanks.h"
#include "Quorvel/foundation/components/PickerSearch.h"
#include "Quorvel/features/medialibrary/MediaLibraryCall.h"
#include "Quorvel/foundation/ui/ErrorText.h"
#include "Quorvel/foundation/ui/ScreenServices.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"
#include "platform/log/LogCaught.h"

#include <algorithm>
#include <cmath>

namespace quorvel {

namespace {

using czk::AppLanguageBundle;

// A rating text as a score: the whole text one finite decimal number.
std::optional<double> scoreOf(const QString &text)
{
    const QStringView trimmed = czk::trimmedBlanks(text);
    if (trimmed.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double value = trimmed.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Turns a failed query into an empty optional, so that one failing query in loadOptions neither
// throws nor costs the other its result. The exception, a cancellation included, is logged and
// goes no further. The task is taken by value, so this coroutine keeps it alive while waiting.
template<typename T>
QCoro::Task<std::optional<T>> orNothing(QCoro::Task<T> task)
{
    try {
        co_return co_await std::move(task);
    } catch (...) {
        platform::logCaught("MediaEditModel：为编辑器查询");
    }
    co_return std::nullopt;
}

} // namespace

QStringList ratingScoreLabels(double from, double through, double by)
{
    QStringList texts;
    // A step of zero would never pass `through`, and a NaN bound would never end the loop, because
    // its comparisons are false.
    if (by == 0 || !std::isfinite(from) || !std::isfinite(through) || !std::isfinite(by))
        return texts;
    for (qint64 i = 0;; ++i) {
        // From 10 through 0 by -0.5: i = 1 gives 9.5, i = 20 gives 0, which is not below `through`
        // and is kept, and i = 21 gives -0.5 and ends the loop, so 21 labels result. A step that
        // leads away from `through` ends at once with an empty list.
        const double value = std::fma(double(i), by, from);
        if (by < 0 ? value < through : value > through)
            break;
        const double whole = std::round(value);
        texts << (value == whole ? QString::number(qint64(whole)) : QString::asprintf("%.1f", value));
    }
    return texts;
}

// The types of the detail also start m_allTypes, so the selected types have names before
// loadOptions has answered.
MediaEditModel::MediaEditModel(ScreenServices services, const czk::ListenDetail &detail, qint64 channelId, QObject *parent)
    : QObject(parent), m_services(services), m_channelId(channelId), m_multimediaId(detail.id), m_parentId(detail.parentId), m_title(detail.title),
      m_description(detail.description.value_or(QString())), m_country(detail.country.value_or(QString())),
      m_language(detail.language.value_or(QString())), m_releaseDate(detail.releaseDate.value_or(QString())),
      m_version(detail.extra.version.value_or(QString())), m_timbre(detail.extra.timbre.value_or(QString())),
      m_track(detail.extra.track.value_or(QString())), m_scene(detail.extra.scene.value_or(QString())),
      m_coverPickCode(detail.cover), m_coverThumbURL(detail.coverURL), m_allTypes(detail.types)
{
    for (const czk::ListenType &type : detail.types)
        m_selectedTypeIds.insert(type.id);
    // Every person its own entry, so two of the same name and role stay two.
    for (const czk::ListenRelatedPerson &person : detail.relatedPeople)
        m_people.append({QUuid::createUuid(), person.relatedId, person.value});
    // A platform listed twice keeps its first score.
    for (const czk::ListenRating &rating : detail.ratings) {
        if (!m_ratings.contains(rating.platformId))
            m_ratings.insert(rating.platformId, czk::medialibrary::scoreText(rating.rating));
    }
    // Has to come last: a field filled after this snapshot would count as an edit the user never
    // made.
    m_initial = form();
}

// The comparable state behind hasEdits. Types are a set, so their order does not count, while the
// people are a list, so reordering them is an edit. The cover is compared by its pick code; the
// thumbnail's address is left out.
MediaEditModel::Form MediaEditModel::form() const
{
    Form form{{m_title, m_description, m_country, m_language, m_releaseDate, m_version, m_timbre, m_track, m_scene},
              m_selectedTypeIds,
              {},
              {},
              m_coverPickCode};
    // A rating typed and then emptied again is none (the save drops it).
    for (auto rating = m_ratings.cbegin(); rating != m_ratings.cend(); ++rating) {
        if (!rating.value().isEmpty())
            form.ratings.insert(rating.key(), rating.value());
    }
    for (const PersonEntry &person : m_people)
        form.people.append({person.categoryId, person.name});
    return form;
}

MediaEditModel::~MediaEditModel()
{
    // loadOptions and save give their requests children of this token, so closing the sheet
    // cancels what is still running.
    m_lifetime.cancel();
}

std::optional<QString> MediaEditModel::trimmedOrNil(const QString &text)
{
    const QStringView trimmed = czk::trimmedBlanks(text);
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed.toString();
}

QString MediaEditModel::errorText(const std::exception_ptr &failure)
{
    return quorvel::errorText(failure);
}

// The path of all the plain text setters. Writing back the text already held emits nothing, which
// keeps a two-way binding from going round in circles.
void MediaEditModel::assign(QString &field, const QString &value)
{
    if (setIfChanged(field, value))
        emit changed();
}

void MediaEditModel::setSelectedTypeIds(QSet<qint64> ids)
{
    if (m_selectedTypeIds == ids)
        return;
    m_selectedTypeIds = std::move(ids);
    emit changed();
}

void MediaEditModel::setPeople(QList<PersonEntry> people)
{
    m_people = std::move(people);
    emit changed();
}

void MediaEditModel::setRating(qint64 platform, const QString &text)
{
    // The contains test matters for an empty text: value() also returns an empty string for a
    // platform without an entry, and the two cases would look alike.
    if (m_ratings.contains(platform) && m_ratings.value(platform) == text)
        return;
    m_ratings.insert(platform, text);
    emit changed();
}

void MediaEditModel::removeRating(qint64 platform)
{
    if (m_ratings.remove(platform) > 0)
        emit changed();
}

// The two values belong together: hasCover and the preview read the thumbnail, while the snapshot
// and the payload read the pick code.
void MediaEditModel::setCover(std::optional<QString> pickCode, std::optional<QUrl> thumbURL)
{
    m_coverPickCode = std::move(pickCode);
    m_coverThumbURL = std::move(thumbURL);
    emit changed();
}

void MediaEditModel::clearValidationMessage()
{
    // Without a message nothing is emitted, so a listener may call this in answer to changed
    // without starting a loop.
    if (!m_validationMessage)
        return;
    m_validationMessage.reset();
    emit changed();
}

QCoro::Task<void> MediaEditModel::loadOptions()
{
    QPointer<MediaEditModel> self(this);
    // Each call takes the next number. If a second call starts while the first waits, the first
    // comes back with 1 against a current 2 and writes nothing, even if the second one fails.
    const quint64 generation = ++m_optionsGeneration;
    const platform::CancelToken token = m_lifetime.child();
    czk::APIClient &client = m_services.api;
    // A QCoro task starts when it is created, so both queries are under way before the first
    // co_await below, and waiting for them in turn costs no extra time.
    auto typesTask = orNothing(overLibrary<QList<czk::ListenType>>(
        m_channelId, client, [token](auto &service) { return service.fetchTypes(std::nullopt, token); }));
    auto categoriesTask = orNothing(overLibrary<QList<czk::ListenRelatedCategory>>(
        m_channelId, client, [token](auto &service) { return service.fetchRelatedCategories(token); }));
    std::optional<QList<czk::ListenType>> types = co_await std::move(typesTask);
    std::optional<QList<czk::ListenRelatedCategory>> categories = co_await std::move(categoriesTask);
    // The pointer is tested first, since the generation is read from the object itself.
    if (!self || generation != self->m_optionsGeneration)
        co_return;
    if (types)
        self->m_allTypes = self->mergeTypes(*types);
    if (categories)
        self->m_categories = std::move(*categories);
    if (types || categories)
        emit self->changed();
}

void MediaEditModel::startLoadOptions()
{
    // Dropping the task does not stop the coroutine; QCoro lets it run to its end detached.
    auto task = loadOptions();
    Q_UNUSED(task);
}

QList<czk::ListenType> MediaEditModel::mergeTypes(const QList<czk::ListenType> &fetched) const
{
    // The service's copy of a type replaces the detail's; types only known before stay.
    QList<czk::ListenType> merged;
    // The order of the concatenation decides who wins: with 3 "A" known and 3 "B" fetched, the
    // later "B" overwrites "A" in its place.
    for (const czk::ListenType &type : m_allTypes + fetched) {
        const auto same = std::find_if(merged.begin(), merged.end(),
                                       [&](const czk::ListenType &known) { return known.id == type.id; });
        if (same != merged.end())
            *same = type;
        else
            merged.append(type);
    }
    std::stable_sort(merged.begin(), merged.end(),
                     [](const czk::ListenType &a, const czk::ListenType &b) { return a.id < b.id; });
    return merged;
}

// The numbered fallback also serves while the categories have not been loaded yet.
QString MediaEditModel::categoryName(qint64 id) const
{
    for (const czk::ListenRelatedCategory &category : m_categories) {
        if (category.id == id)
            return category.name;
    }
    return AppLanguageBundle::localizedFormat(QStringLiteral("分类%lld"), id);
}

QString MediaEditModel::typeDisplayName(qint64 id) const
{
    const auto find = [this](qint64 wanted) {
        return std::find_if(m_allTypes.begin(), m_allTypes.end(),
                            [&](const czk::ListenType &type) { return type.id == wanted; });
    };
    const auto type = find(id);
    if (type == m_allTypes.end())
        return QStringLiteral("#") + QString::number(id);
    // A parent id of 0 marks a top-level type. For others one level is looked up, so a deeper tree
    // still shows just the direct parent.
    if (type->parentId == 0)
        return type->name;
    const auto parent = find(type->parentId);
    if (parent != m_allTypes.end() && !parent->name.isEmpty())
        return parent->name + QLatin1Char('/') + type->name;
    return type->name;
}

// Builds the request from the current fields; title and description come in already trimmed and
// checked by save. Optional texts that are blank go out as nothing.
czk::ListenDetailEdit MediaEditModel::payload(const QString &title, const QString &description) const
{
    czk::ListenDetailEdit edit;
    edit.multimediaId = m_multimediaId;
    edit.parentId = m_parentId;
    edit.title = title;
    edit.description = description;
    edit.country = trimmedOrNil(m_country);
    edit.language = trimmedOrNil(m_language);
    edit.releaseDate = trimmedOrNil(m_releaseDate);
    edit.cover = m_coverPickCode;
    edit.typeIds = QList<qint64>(m_selectedTypeIds.begin(), m_selectedTypeIds.end());
    // A set has no defined order; sorting makes equal selections give equal requests.
    std::sort(edit.typeIds.begin(), edit.typeIds.end());
    for (const PersonEntry &person : m_people)
        edit.relatedPeople.append({person.categoryId, person.name});
    for (auto it = m_ratings.begin(); it != m_ratings.end(); ++it) {
        // A rating whose text is no number is left out: "8.5" is sent as 8.5, while an empty text
        // or "abc" sends no rating for that platform.
        if (const std::optional<double> score = scoreOf(it.value()))
            edit.ratings.append({it.key(), *score});
    }
    edit.extra = czk::ListenExtraInfo{trimmedOrNil(m_version), trimmedOrNil(m_timbre), trimmedOrNil(m_track),
                                      trimmedOrNil(m_scene)};
    return edit;
}

QString MediaEditModel::validationText() const
{
    return m_validationMessage ? AppLanguageBundle::localized(*m_validationMessage) : QString();
}

QCoro::Task<void> MediaEditModel::save(std::function<void()> onSaved)
{
    m_validationMessage.reset();
    // QString::trimmed also removes line breaks, unlike trimmedOrNil, so a title or description of
    // nothing but line breaks counts as empty.
    const QString title = m_title.trimmed();
    const QString description = m_description.trimmed();
    if (title.isEmpty())
        m_validationMessage = QStringLiteral("名称不能为空");
    else if (m_selectedTypeIds.isEmpty())
        m_validationMessage = QStringLiteral("请至少选择一个类型");
    else if (description.isEmpty())
        m_validationMessage = QStringLiteral("简介不能为空");
    if (m_validationMessage) {
        emit changed();
        co_return;
    }
    QPointer<MediaEditModel> self(this);
    m_isSaving = true;
    emit changed();
    std::exception_ptr failure;
    try {
        // The payload is built before the coroutine first waits, so edits made during the save do
        // not reach the request.
        co_await overLibrary<qint64>(m_channelId, m_services.api,
                                     [edit = payload(title, description), token = m_lifetime.child()](auto &service) {
                                         return service.saveDetail(edit, token);
                                     });
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        // A cancelled save is no error to show: the form just becomes editable again.
        if (platform::isCancellation(failure)) {
            self->m_isSaving = false;
            emit self->changed();
            co_return;
        }
        self->m_errorMessage = errorText(failure);
    } else if (onSaved) {
        onSaved();
        // onSaved may close the sheet and with it delete this model, so the pointer is tested
        // again before the flag is cleared.
        if (!self)
            co_return;
    }
    self->m_isSaving = false;
    emit self->changed();
}

} // namespace quorvel
