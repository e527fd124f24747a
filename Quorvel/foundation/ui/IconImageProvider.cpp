/*
 * Answers an image address by splitting it into kind, name and optional tint, finding the file and
 * having the shared renderer draw it. When the renderer gives nothing, a transparent image takes
 * its place.
 */
#include "Quorvel/foundation/ui/IconImageProvider.h"

#include "Quorvel/foundation/ui/ClientIconAsset.h"
#include "Quorvel/foundation/ui/IconRenderer.h"

#include <QUrlQuery>

namespace quorvel {

namespace {

// The side of the clear image given for a missing file when no size was asked.
constexpr int kFallbackSide = 16;

} // namespace

IconImageProvider::IconImageProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

QImage IconImageProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    // Without a "?" the index is -1, and left(-1) returns the whole text.
    const qsizetype queryStart = id.indexOf(QLatin1Char('?'));
    const QString path = id.left(queryStart);
    const QUrlQuery query(queryStart < 0 ? QString() : id.mid(queryStart + 1));
    std::optional<QColor> tint;
    if (query.hasQueryItem(QStringLiteral("tint"))) {
        bool ok = false;
        // Hexadecimal with alpha first: "80FF0000" is half-transparent red. Text that does not
        // parse leaves the image untinted.
        const uint argb = query.queryItemValue(QStringLiteral("tint")).toUInt(&ok, 16);
        if (ok)
            tint = QColor::fromRgba(argb);
    }

    const qsizetype slash = path.indexOf(QLatin1Char('/'));
    const QString kind = path.left(slash);
    const QString name = path.mid(slash + 1);
    auto &renderer = IconRenderer::shared();
    QString file;
    if (kind == QLatin1String("icon")) {
        file = IconRenderer::iconPath(name);
        if (auto asset = clientIconAssetFromRaw(name); asset && !isTemplate(*asset))
            tint.reset();
    } else if (kind == QLatin1String("bundle")) {
        // Split at the last dot, so "a.b.svg" gives "a.b" and "svg"; without a dot the extension
        // is empty.
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        file = renderer.bundlePath(name.left(dot), dot < 0 ? QString() : name.mid(dot + 1));
    }

    std::optional<QImage> image = renderer.render(file, requestedSize, tint);
    if (!image) {
        // isEmpty holds when either side is zero or less, so a request of 24×0 also becomes 16×16.
        const QSize side = requestedSize.isEmpty() ? QSize(kFallbackSide, kFallbackSide) : requestedSize;
        image = QImage(side, QImage::Format_ARGB32_Premultiplied);
        // A new QImage starts with uninitialised pixels, so it has to be cleared.
        image->fill(Qt::transparent);
    }
    if (size)
        *size = image->size();
    return *image;
}

} // namespace quorvel
