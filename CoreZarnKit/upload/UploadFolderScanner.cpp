#include "CoreZarnKit/upload/UploadFolderScanner.h"

#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace czk::UploadFolderScanner {

namespace {

// One name of a folder, examined without following it.
struct Item {
    QByteArray name;
    bool examined = false;
    mode_t mode = 0;
    qint64 size = 0;
};

// The entries of a folder sorted by name, or nothing when it cannot be opened. An error while
// reading ends the listing with what was read.
std::optional<std::vector<Item>> readFolder(const QByteArray &path)
{
    std::unique_ptr<DIR, int (*)(DIR *)> dir(::opendir(path.constData()), &::closedir);
    if (!dir)
        return std::nullopt;
    const int fd = ::dirfd(dir.get());
    std::vector<Item> items;
    while (const dirent *entry = ::readdir(dir.get())) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        Item item;
        item.name = QByteArray(entry->d_name);
        struct stat info {};
        if (::fstatat(fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0) {
            item.examined = true;
            item.mode = info.st_mode;
            item.size = qint64(info.st_size);
        }
        items.push_back(std::move(item));
    }
    std::sort(items.begin(), items.end(), [](const Item &a, const Item &b) { return a.name < b.name; });
    return items;
}

qsizetype componentCount(const QString &path)
{
    return path.split(QLatin1Char('/'), Qt::SkipEmptyParts).size();
}

// The path below the scanned folder: cut by the first root prefix it begins with, else its
// last component.
QString relativePath(const QString &path, const QStringList &prefixes)
{
    for (const QString &prefix : prefixes) {
        if (path.startsWith(prefix))
            return path.mid(prefix.size());
    }
    return path.section(QLatin1Char('/'), -1);
}

QString withSlash(QString path)
{
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

} // namespace

bool exceedsFileLimit(qsizetype count)
{
    return count > maxFileCount;
}

std::optional<ScanResult> scan(const QString &folder, const std::function<bool(const QString &path)> &skip,
                               std::optional<qsizetype> stopAtFileCount)
{
    QByteArray rootPath = QFile::encodeName(folder);
    while (rootPath.size() > 1 && rootPath.endsWith('/'))
        rootPath.chop(1);
    auto rootItems = readFolder(rootPath);
    if (!rootItems)
        return std::nullopt;

    // The walk reaches every item through the folder's path as given; the real path (links of
    // the folder's own path resolved) is the second prefix.
    QStringList prefixes{withSlash(QFile::decodeName(rootPath))};
    if (char *real = ::realpath(rootPath.constData(), nullptr)) {
        prefixes << withSlash(QFile::decodeName(real));
        std::free(real);
    }

    ScanResult result;
    struct Frame {
        QByteArray path;
        std::vector<Item> items;
        size_t next = 0;
    };
    std::vector<Frame> stack;
    stack.push_back({rootPath, std::move(*rootItems)});
    while (!stack.empty()) {
        if (stack.back().next == stack.back().items.size()) {
            stack.pop_back();
            continue;
        }
        Frame &frame = stack.back();
        const Item item = std::move(frame.items[frame.next++]);
        const QByteArray path = (frame.path == "/" ? frame.path : frame.path + '/') + item.name;
        const QString pathText = QFile::decodeName(path);

        if (item.examined && S_ISLNK(item.mode)) {
            ++result.symlinkCount;
            continue;
        }
        if (item.examined && S_ISDIR(item.mode)) {
            result.subdirs << pathText;
            result.maxDirDepth = std::max(result.maxDirDepth, qint64(componentCount(relativePath(pathText, prefixes))));
            // Entered at once, so its contents come before its next sibling.
            if (auto items = readFolder(path))
                stack.push_back({path, std::move(*items)});
            continue;
        }
        if (item.examined && !S_ISREG(item.mode)) {
            ++result.specialCount;
            continue;
        }
        if (skip && skip(pathText)) {
            ++result.filteredCount;
            continue;
        }
        result.files.push_back({pathText, relativePath(pathText, prefixes), item.examined ? item.size : 0});
        if (stopAtFileCount && result.files.size() >= *stopAtFileCount)
            break;
    }

    // Shallowest first; a folder always after its parent.
    std::vector<std::pair<qsizetype, QString>> byDepth;
    byDepth.reserve(size_t(result.subdirs.size()));
    for (QString &path : result.subdirs)
        byDepth.emplace_back(componentCount(path), std::move(path));
    std::stable_sort(byDepth.begin(), byDepth.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    result.subdirs.clear();
    for (auto &[depth, path] : byDepth)
        result.subdirs << std::move(path);
    return result;
}

std::optional<Resolved> resolve(const QString &path)
{
    QByteArray target = QFile::encodeName(path);
    struct stat info {};
    if (::lstat(target.constData(), &info) == 0 && S_ISLNK(info.st_mode)) {
        char *real = ::realpath(target.constData(), nullptr);
        if (!real)
            return std::nullopt;
        target = QByteArray(real);
        std::free(real);
    }
    if (::stat(target.constData(), &info) != 0)
        return std::nullopt;
    return Resolved{QFile::decodeName(target), S_ISDIR(info.st_mode)};
}

} // namespace czk::UploadFolderScanner
