/*
 * Answers folder names from a map that fills as lookups return. The intended path is to ask
 * `missing` for the ids without a name, pass them to `fetch`, and read `name` or `location` again
 * on each `changed`. The root is never looked up or stored; its name comes from the interface
 * language.
 */
#include "Quorvel/features/files/model/FilesFolderNames.h"

#include "CoreZarnKit/fileops/FileService.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "platform/log/LogCaught.h"

#include <QPointer>

#include <vector>

namespace quorvel {

namespace {
const QString kRoot = QStringLiteral("0");
} // namespace

FilesFolderNames::FilesFolderNames(std::shared_ptr<czk::FileService> service, QObject *parent)
    : QObject(parent), m_service(std::move(service))
{
}

std::optional<QString> FilesFolderNames::name(const QString &folderId) const
{
    if (folderId.isEmpty())
        return std::nullopt;
    if (folderId == kRoot)
        return czk::AppLanguageBundle::localized(QStringLiteral("根目录"));
    if (m_names.contains(folderId))
        return m_names.value(folderId);
    return std::nullopt;
}

std::optional<QString> FilesFolderNames::location(const czk::FileItem &item) const
{
    // The root by the interface's name for it, not the service's.
    if (item.parentId == kRoot)
        return name(item.parentId);
    // A name of blanks only counts as none and falls through to the names looked up.
    if (item.parentName) {
        const QString trimmed = item.parentName->trimmed();
        if (!trimmed.isEmpty())
            return trimmed;
    }
    return name(item.parentId);
}

QSet<QString> FilesFolderNames::missing(const QList<czk::FileItem> &items) const
{
    QSet<QString> missing;
    for (const auto &item : items) {
        // The set merges records of the same folder: three records in folder 7 lead to one lookup.
        const QString &id = item.parentId;
        if (!id.isEmpty() && id != kRoot && !m_names.contains(id))
            missing.insert(id);
    }
    return missing;
}

QCoro::Task<void> FilesFolderNames::fetch(QSet<QString> ids)
{
    if (!m_service)
        co_return;
    QPointer<FilesFolderNames> self(this);
    // Each lookup catches its own failure, so one bad folder does not stop the others. The service
    // is passed as a shared pointer and outlives this object if need be.
    auto lookup = [](QPointer<FilesFolderNames> self, std::shared_ptr<czk::FileService> service,
                     QString id) -> QCoro::Task<void> {
        std::optional<QString> name;
        try {
            name = (co_await service->fetchProperties(id, true)).name;
        } catch (...) {
            platform::logCaught("FilesFolderNames：读取文件夹名称");
        }
        if (self && name && !name->isEmpty()) {
            self->m_names.insert(id, *name);
            emit self->changed();
        }
    };
    // Tasks start when they are created, so this loop sets all lookups going and the next one only
    // waits for them to end.
    std::vector<QCoro::Task<void>> running;
    for (const auto &id : ids)
        running.push_back(lookup(self, m_service, id));
    for (auto &task : running)
        co_await task;
}

} // namespace quorvel
