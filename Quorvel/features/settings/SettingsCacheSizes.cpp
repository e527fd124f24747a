/*
 * Names the program's cache folders and adds up the disk space they take, keeping the video, web
 * and temporary kinds apart; it holds no state, so a pool thread can measure a copied set of
 * folders.
 */
#include "Quorvel/features/settings/SettingsCacheSizes.h"

#include "CoreZarnKit/playback/StreamCacheMaintenance.h"

#include <QDir>

namespace quorvel {

namespace {

qint64 allocatedTotal(const QStringList &folders)
{
    qint64 total = 0;
    for (const QString &folder : folders)
        total += czk::StreamCacheMaintenance::allocatedSize(folder);
    return total;
}

} // namespace

CacheFolders CacheFolders::standard()
{
    using czk::StreamCacheMaintenance;
    // The web and temporary kinds are lists because a kind can span several folders;
    // allocatedTotal() sums them.
    return {
        .video = StreamCacheMaintenance::cacheFolder(),
        .web = {QDir(StreamCacheMaintenance::cachesDirectory()).filePath(QStringLiteral("QtWebEngine"))},
        .tmp = {StreamCacheMaintenance::temporaryDirectory(), StreamCacheMaintenance::legacyPlayerFolder()},
    };
}

CacheSizes measureCacheSizes(const CacheFolders &folders)
{
    return {
        .video = czk::StreamCacheMaintenance::allocatedSize(folders.video),
        .web = allocatedTotal(folders.web),
        .tmp = allocatedTotal(folders.tmp),
    };
}

} // namespace quorvel
