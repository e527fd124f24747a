/*
 * Stores and reads each user's view mode as text in the user defaults. Both save() and load() go
 * through defaultsKey() and the raw-text pair, so a saved mode reads back as the same mode; the
 * overloads without a store use the standard one.
 */
#include "CoreZarnKit/files/FilesViewModePreference.h"

#include "platform/defaults/UserDefaults.h"

namespace czk {

QString toRaw(FileListViewMode mode)
{
    return mode == FileListViewMode::grid ? QStringLiteral("grid") : QStringLiteral("list");
}

std::optional<FileListViewMode> fileListViewModeFromRaw(const QString &raw)
{
    if (raw == QLatin1String("list"))
        return FileListViewMode::list;
    if (raw == QLatin1String("grid"))
        return FileListViewMode::grid;
    return std::nullopt;
}

namespace FilesViewModePreference {

QString defaultsKey(qint64 userId)
{
    // User 42 gets "filesViewMode_42"; changing the pattern would leave saved choices unread.
    return QStringLiteral("filesViewMode_%1").arg(userId);
}

std::optional<FileListViewMode> load(qint64 userId, platform::UserDefaults &defaults)
{
    // Only a stored text counts: a number or a flag under the key is no mode.
    const QVariant value = defaults.object(defaultsKey(userId));
    // toString() would turn a number into text, so the type is tested first.
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return fileListViewModeFromRaw(value.toString());
}

std::optional<FileListViewMode> load(qint64 userId)
{
    return load(userId, platform::UserDefaults::standard());
}

void save(FileListViewMode mode, qint64 userId, platform::UserDefaults &defaults)
{
    defaults.set(defaultsKey(userId), toRaw(mode));
}

void save(FileListViewMode mode, qint64 userId)
{
    save(mode, userId, platform::UserDefaults::standard());
}

} // namespace FilesViewModePreference
} // namespace czk
