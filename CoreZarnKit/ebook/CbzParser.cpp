#include "CoreZarnKit/ebook/CbzParser.h"

#include "CoreZarnKit/ebook/EbookParseError.h"
#include "CoreZarnKit/ebook/EbookText.h"
#include "CoreZarnKit/ebook/ZipArchive.h"

#include <QFile>

#include <algorithm>

namespace czk {

namespace {

QString lastComponent(const QString &path) { return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1); }

// The part after the last "." of the last component (empty without one).
QString pathExtension(const QString &path)
{
    const QString last = lastComponent(path);
    const qsizetype dot = last.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : last.mid(dot + 1);
}

QString withoutExtension(const QString &path)
{
    const QString last = lastComponent(path);
    const qsizetype dot = last.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? last : last.left(dot);
}

} // namespace

bool CbzParser::isPageExtension(const QString &lowerExtension)
{
    static const QStringList kPageExtensions = {
        QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"), QStringLiteral("gif"), QStringLiteral("webp"),
        QStringLiteral("bmp"), QStringLiteral("tif"), QStringLiteral("tiff"), QStringLiteral("heic"),
    };
    return kPageExtensions.contains(lowerExtension);
}

std::shared_ptr<EbookImageBook> CbzParser::parse(const QString &path, std::shared_ptr<PreviewAssetLease> lease, const QString &fileName) const
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EbookParseError::corrupted(QStringLiteral("无法读取文件：") + file.errorString());
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw EbookParseError::corrupted(QStringLiteral("无法读取文件：") + file.errorString());
    file.close();

    ZipArchive archive(std::move(bytes));
    QStringList names;
    for (const QString &name : archive.entryNames()) {
        if (name.endsWith(QLatin1Char('/')))
            continue;
        const QString last = lastComponent(name);
        if (last.startsWith(QLatin1Char('.')) || last.startsWith(QStringLiteral("__MACOSX")))
            continue;
        if (!isPageExtension(pathExtension(name).toLower()))
            continue;
        names.append(name);
    }
    std::stable_sort(names.begin(), names.end(), [](const QString &a, const QString &b) { return EbookText::naturalCompare(a, b) < 0; });
    if (names.isEmpty())
        throw EbookParseError::empty();

    QString title = withoutExtension(fileName);
    if (title.isEmpty())
        title = withoutExtension(path);
    return std::make_shared<EbookImageBook>(title, names, std::move(archive), std::move(lease));
}

} // namespace czk
