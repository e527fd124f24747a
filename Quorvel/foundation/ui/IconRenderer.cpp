/*
 * Turns SVG files into images of a requested pixel size, optionally recoloured. One shared
 * instance holds two stores: parsed files by path, and finished images by path, size and tint. A
 * render request first gets its parsed file through load, then either copies a finished image or
 * paints a new one and stores it.
 */
#include "Quorvel/foundation/ui/IconRenderer.h"

#include <QFileInfo>
#include <QPainter>
#include <QSvgRenderer>

namespace quorvel {

IconRenderer &IconRenderer::shared()
{
    static IconRenderer instance;
    return instance;
}

IconRenderer::IconRenderer() : m_bundleRoots{QStringLiteral(":/images")} {}

QString IconRenderer::iconPath(const QString &name)
{
    return QStringLiteral(":/icons/") + name + QStringLiteral(".svg");
}

QString IconRenderer::bundlePath(const QString &name, const QString &ext) const
{
    for (const QString &root : m_bundleRoots) {
        const QString path = root + QLatin1Char('/') + name + QLatin1Char('.') + ext;
        if (QFileInfo(path).isFile())
            return path;
    }
    return {};
}

void IconRenderer::setBundleRoots(const QStringList &roots)
{
    m_bundleRoots = roots;
    m_cache.clear();
    m_drawn.clear();
}

std::shared_ptr<QSvgRenderer> IconRenderer::load(const QString &path)
{
    if (path.isEmpty())
        return nullptr;
    if (auto it = m_cache.constFind(path); it != m_cache.cend())
        return *it;
    if (!QFileInfo(path).isFile())
        return nullptr;
    auto renderer = std::make_shared<QSvgRenderer>(path);
    ++m_loads;
    if (!renderer->isValid())
        return nullptr;
    m_cache.insert(path, renderer);
    return renderer;
}

std::optional<QSizeF> IconRenderer::naturalSize(const QString &path)
{
    auto renderer = load(path);
    if (!renderer)
        return std::nullopt;
    return renderer->viewBoxF().size();
}

std::optional<QImage> IconRenderer::render(const QString &path, QSize size, const std::optional<QColor> &tint)
{
    auto renderer = load(path);
    if (!renderer)
        return std::nullopt;
    const QSizeF natural = renderer->viewBoxF().size();
    // Empty means either side is zero or less, so 32x0 also takes the natural size. Doing this
    // before the key is built lets such a request share its entry with an explicit natural size.
    if (size.isEmpty())
        size = natural.toSize().expandedTo(QSize(1, 1));
    QString key = path + QLatin1Char('@') + QString::number(size.width()) + QLatin1Char('x') + QString::number(size.height());
    if (tint)
        key += QLatin1Char('#') + QString::number(tint->rgba(), 16);
    if (const QImage *drawn = m_drawn.object(key))
        return *drawn;
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // A 24x24 drawing asked for at 100x50 is fitted to 50x50 and placed at (25, 0); an empty view
    // box fills the whole image.
    QSizeF fitted = natural.isEmpty() ? QSizeF(size) : natural.scaled(QSizeF(size), Qt::KeepAspectRatio);
    const QRectF box((size.width() - fitted.width()) / 2, (size.height() - fitted.height()) / 2, fitted.width(),
                     fitted.height());
    renderer->render(&painter, box);
    if (tint) {
        // SourceIn keeps the alpha already drawn and replaces the colour, so filling the whole
        // image leaves clear pixels clear.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), *tint);
    }
    painter.end();
    // The cache owns this copy and deletes it at once if its cost exceeds the limit, so the local
    // image is what gets returned.
    m_drawn.insert(key, new QImage(image), std::max<qsizetype>(1, image.sizeInBytes()));
    return image;
}

} // namespace quorvel
