#pragma once

#include <QString>
#include <QStringList>

namespace quorvel {

// Where the three kinds of local cache the settings measure and clear live.
struct CacheFolders {
    // The stream cache of the players (".cache" files and their ".map" block maps).
    QString video;
    // The web engine's folder in the program's cache folder.
    QStringList web;
    // The program's own temporary folder and the earlier player's folder.
    QStringList tmp;

    // The program's: the stream cache's folders (StreamCacheMaintenance) and "QtWebEngine" in
    // its cache folder.
    static CacheFolders standard();
    bool operator==(const CacheFolders &) const = default;
};

// Allocated bytes on disk (not logical sizes: stream-cache files are sparse), hidden files not
// counted; a folder that cannot be read counts 0.
struct CacheSizes {
    qint64 video = 0;
    qint64 web = 0;
    qint64 tmp = 0;
    bool operator==(const CacheSizes &) const = default;
};

// Walks the folders; off the main thread.
CacheSizes measureCacheSizes(const CacheFolders &folders);

} // namespace quorvel
