#include "Quorvel/shell/app/StartupMigrations.h"

#include "Quorvel/features/settings/GeneralPreferences.h"
#include "Quorvel/foundation/chrome/HelpTooltips.h"
#include "Quorvel/foundation/components/TransferDesktopPreferences.h"
#include "Quorvel/foundation/components/filelist/FileListPreferences.h"
#include "Quorvel/foundation/log/AppLog.h"
#include "CoreZarnKit/ebook/XmlDocument.h"
#include "CoreZarnKit/support/StrictJson.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/log/Logger.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace quorvel {

namespace {

// The data folders of the container, in the order they are moved.
const QStringList kMovedItems = {
    QStringLiteral("Library/Application Support/Quorvel"),
    QStringLiteral("Library/Application Support/PlayerZarn"),
    QStringLiteral("Library/Caches/VideoStreamCache"),
    QStringLiteral("Library/Caches/preview-assets"),
    QStringLiteral("Library/Caches/com.zarn.quorvel.mac"),
};
const QString kOldPreferences = QStringLiteral("Library/Preferences/com.zarn.quorvel.mac.plist");
const QStringList kForeignKeyPrefixes = {QStringLiteral("NS"), QStringLiteral("Apple"), QStringLiteral("com.apple.")};
// The nesting depth of property-list values that is read; deeper values are left out.
constexpr int kMaxPlistDepth = 64;

std::filesystem::path fsPath(const QString &path)
{
    return std::filesystem::path(path.toStdString());
}

// Whether anything, a dangling link included, lies at the path.
bool itemExists(const QString &path)
{
    std::error_code error;
    return std::filesystem::symlink_status(fsPath(path), error).type() != std::filesystem::file_type::not_found
           && !error;
}

std::optional<QVariant> plistValue(const czk::XmlNode &node, int depth);

std::optional<QVariantMap> plistDictionary(const czk::XmlNode &node, int depth)
{
    QVariantMap map;
    std::optional<QString> key;
    for (const auto &child : node.children()) {
        if (!child.isElement())
            continue;
        if (child.localName() == QStringLiteral("key")) {
            key = child.stringValue();
            continue;
        }
        if (!key)
            return std::nullopt;
        if (auto value = plistValue(child, depth + 1))
            map.insert(*key, *value);
        key.reset();
    }
    return map;
}

// A property-list element as a preference value; nothing for an element of no known kind.
std::optional<QVariant> plistValue(const czk::XmlNode &node, int depth)
{
    if (depth > kMaxPlistDepth)
        return std::nullopt;
    const QString kind = node.localName();
    const QString text = node.stringValue();
    if (kind == QStringLiteral("string"))
        return QVariant(text);
    if (kind == QStringLiteral("integer")) {
        bool ok = false;
        const qint64 value = text.trimmed().toLongLong(&ok);
        return ok ? std::optional<QVariant>(QVariant(value)) : std::nullopt;
    }
    if (kind == QStringLiteral("real")) {
        bool ok = false;
        const double value = text.trimmed().toDouble(&ok);
        return ok ? std::optional<QVariant>(QVariant(value)) : std::nullopt;
    }
    if (kind == QStringLiteral("true") || kind == QStringLiteral("false"))
        return QVariant(kind == QStringLiteral("true"));
    if (kind == QStringLiteral("data")) {
        QByteArray compact = text.toLatin1();
        compact.replace(' ', "").replace('\n', "").replace('\t', "").replace('\r', "");
        return QVariant(QByteArray::fromBase64(compact));
    }
    if (kind == QStringLiteral("date")) {
        // Dates are kept as seconds since 2001-01-01, the stored form of this program's dates.
        const QDateTime date = QDateTime::fromString(text.trimmed(), Qt::ISODate);
        if (!date.isValid())
            return std::nullopt;
        return QVariant(czk::strict::referenceSeconds(date));
    }
    if (kind == QStringLiteral("array")) {
        QVariantList list;
        for (const auto &child : node.children()) {
            if (!child.isElement())
                continue;
            if (auto value = plistValue(child, depth + 1))
                list << *value;
        }
        return QVariant(list);
    }
    if (kind == QStringLiteral("dict")) {
        if (auto map = plistDictionary(node, depth))
            return QVariant(*map);
    }
    return std::nullopt;
}

// The top-level dictionary of an XML property list; nothing when the file is anything else.
std::optional<QVariantMap> readPropertyList(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const auto document = czk::XmlDocument::fromBytes(file.readAll());
    if (!document || document->root().localName() != QStringLiteral("plist"))
        return std::nullopt;
    for (const auto &child : document->root().children()) {
        if (child.isElement())
            return child.localName() == QStringLiteral("dict") ? plistDictionary(child, 1) : std::nullopt;
    }
    return std::nullopt;
}

} // namespace

void restoreSandboxPreferences(const QString &container, platform::UserDefaults &defaults,
                               const platform::Logger &log)
{
    const auto preferences = readPropertyList(QDir(container).filePath(kOldPreferences));
    if (!preferences)
        return;
    qint64 restored = 0;
    for (auto it = preferences->cbegin(); it != preferences->cend(); ++it) {
        const bool foreign = std::any_of(kForeignKeyPrefixes.cbegin(), kForeignKeyPrefixes.cend(),
                                         [&](const QString &prefix) { return it.key().startsWith(prefix); });
        if (foreign || defaults.contains(it.key()))
            continue;
        if (defaults.set(it.key(), it.value()))
            ++restored;
    }
    log.info(QStringLiteral("偏好设置已恢复 %ld 项"), restored);
}

int migrateSandboxContainer(std::optional<QString> sourceContainer, std::optional<QString> homeDirectory,
                            platform::UserDefaults &defaults)
{
    if (kSandboxContainerMigrated.read(defaults))
        return 0;
    const QString home = homeDirectory.value_or(QDir::homePath());
    const QString container = sourceContainer.value_or(QDir(home).filePath(kSandboxContainerDataPath));
    const platform::Logger log = AppLog::migration();
    if (!itemExists(container)) {
        kSandboxContainerMigrated.write(defaults, true);
        return 0;
    }
    restoreSandboxPreferences(container, defaults, log);

    int moved = 0;
    for (const QString &relative : kMovedItems) {
        const QString source = QDir(container).filePath(relative);
        const QString target = QDir(home).filePath(relative);
        if (!itemExists(source))
            continue;
        if (itemExists(target)) {
            log.info(QStringLiteral("跳过（目标已存在）：%{public}s"), relative);
            continue;
        }
        std::error_code error;
        std::filesystem::create_directories(fsPath(target).parent_path(), error);
        if (!error)
            std::filesystem::rename(fsPath(source), fsPath(target), error);
        if (error) {
            log.error(QStringLiteral("搬迁失败 %{public}s：%{public}s"), relative,
                      QString::fromLocal8Bit(error.message().c_str()));
            continue;
        }
        ++moved;
        log.info(QStringLiteral("已搬迁：%{public}s"), relative);
    }
    kSandboxContainerMigrated.write(defaults, true);
    log.info(QStringLiteral("沙盒容器搬迁完成，共 %ld 项"), qint64(moved));
    return moved;
}

QVariantMap applicationDefaults()
{
    return QVariantMap{
        {HelpTooltips::kDelay.key(), qint64(400)},
        {GeneralPreferences::kCloseAction.key(), GeneralPreferences::kCloseActionTray},
        {TransferDesktopKeys::floatingBallMode.key(), QStringLiteral("drag")},
        {GeneralPreferences::kAssociateDownloadLinks.key(), true},
        {FileListPreferences::kFolderNameClickAction.key(), QStringLiteral("open")},
        {TransferDesktopKeys::shutdownOnce.key(), false},
        {TransferDesktopKeys::shutdownAlways.key(), false},
    };
}

} // namespace quorvel
