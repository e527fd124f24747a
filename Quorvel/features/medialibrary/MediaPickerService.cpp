/*
 * Adapts the library-typed czk::MediaLibraryService to the untyped interface the pickers use. A
 * MediaPickerLibrary's makeService can point to an instance of serviceOf, which builds the adapter
 * for one library; from then on each call is forwarded with its token, and exceptions pass through
 * to the awaiting caller.
 */
#include "Quorvel/features/medialibrary/MediaPickerService.h"

#include "CoreZarnKit/medialibrary/MediaLibraryService.h"

namespace quorvel {
namespace {

// Every caller of the pickers saves nodes at sort position 0.
constexpr qint64 kTypeSort = 0;

template<typename Library>
class LibraryPickerService final : public MediaPickerService {
public:
    // The client is taken by reference and stays with the caller, not with this adapter.
    explicit LibraryPickerService(czk::APIClient &client) : m_service(client) {}

    QCoro::Task<QList<czk::ListenRelatedCategory>> fetchRelatedCategories(platform::CancelToken token) override
    {
        // The coroutine reaches m_service through this object, so the adapter must live until the
        // call ends; the person picker's load() holds a shared pointer for that reason.
        co_return co_await m_service.fetchRelatedCategories(std::move(token));
    }
    QCoro::Task<QStringList> fetchRelatedPeople(qint64 relatedId, platform::CancelToken token) override
    {
        co_return co_await m_service.fetchRelatedPeople(relatedId, std::move(token));
    }
    QCoro::Task<qint64> saveRelatedCategory(QString name, std::optional<qint64> id,
                                            platform::CancelToken token) override
    {
        // An empty id creates a role and a given one renames it; the returned id is what the
        // picker files the new role under.
        co_return co_await m_service.saveRelatedCategory(std::move(name), id, std::move(token));
    }
    QCoro::Task<void> deleteRelatedCategory(qint64 id, platform::CancelToken token) override
    {
        co_await m_service.deleteRelatedCategory(id, std::move(token));
    }
    QCoro::Task<void> renameRelatedValue(qint64 relatedId, QString value, QString newValue,
                                         platform::CancelToken token) override
    {
        co_await m_service.updateRelatedValue(relatedId, std::move(value), std::move(newValue), std::move(token));
    }
    QCoro::Task<void> deleteRelatedValue(qint64 relatedId, QString value, platform::CancelToken token) override
    {
        co_await m_service.deleteRelatedValue(relatedId, std::move(value), std::move(token));
    }
    QCoro::Task<QList<czk::ListenType>> fetchTypes(platform::CancelToken token) override
    {
        // No filter is given here, as the picker wants the whole tree.
        co_return co_await m_service.fetchTypes(std::nullopt, std::move(token));
    }
    QCoro::Task<qint64> saveType(QString name, qint64 parentId, std::optional<qint64> typeId,
                                 platform::CancelToken token) override
    {
        // The sort position is sent on renames as well as on creation, so both carry 0.
        co_return co_await m_service.saveType(std::move(name), parentId, typeId, kTypeSort, std::move(token));
    }
    QCoro::Task<void> deleteType(qint64 id, platform::CancelToken token) override
    {
        co_await m_service.deleteType(id, std::move(token));
    }

private:
    czk::MediaLibraryService<Library> m_service;
};

} // namespace

template<typename Library>
std::unique_ptr<MediaPickerService> MediaPickerLibrary::serviceOf(czk::APIClient &client)
{
    // The concrete type ends here: callers own the adapter through the interface, whose virtual
    // destructor lets them delete it.
    return std::make_unique<LibraryPickerService<Library>>(client);
}
// The template's body is visible only in this source file, so each library used elsewhere needs an
// instantiation here; without one, its use fails to link.
template std::unique_ptr<MediaPickerService> MediaPickerLibrary::serviceOf<czk::ListenLibrary>(czk::APIClient &);
template std::unique_ptr<MediaPickerService> MediaPickerLibrary::serviceOf<czk::WatchLibrary>(czk::APIClient &);

} // namespace quorvel
