#pragma once

#include "CoreZarnKit/files/FileItem.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqml.h>

namespace quorvel {

// The square type icon of a cloud file or folder: one SVG image of the bundle per asset name
// (resources/filetypes, drawn by resources/make-file-type-icons.py), chosen by the rules below.
// The rules are pure and read tables built once on first use; any thread.
namespace FileTypeIcon {

// Multi-file entries, then folders (shared, special names, plain), then a known video
// definition, then the extension.
QString assetName(const czk::FileItem &item);
// A folder is "folder"; an extension (no trimming, a leading dot kept) is its own icon, an
// alias, one of the four group icons, else "unknow".
QString assetName(bool isFolder, const QString &ext);
// Every name the two rules can return, each once.
QStringList allAssetNames();

} // namespace FileTypeIcon

// The rules for QML: `FileTypeIcons.assetName(isFolder, ext)`; views showing an entry get its
// asset name from their row.
class FileTypeIcons : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    Q_INVOKABLE static QString assetName(bool isFolder, const QString &ext) { return FileTypeIcon::assetName(isFolder, ext); }
};

} // namespace quorvel
