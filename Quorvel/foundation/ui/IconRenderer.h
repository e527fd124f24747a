#pragma once

#include <QCache>
#include <QColor>
#include <QHash>
#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QSvgRenderer;

namespace quorvel {

// Draws the program's SVG images into pixels: the icon assets and system symbols
// (:/icons/<name>.svg) and the loose bundle images (<name>.<ext> under :/images).
//
// A parsed file is kept for the life of the process under its path and only added to: every
// size of one image shares one parse. A file that is missing or unreadable is not kept, so the
// next request looks again. The images drawn last are kept too (a few megabytes of them, the
// least recently asked for going first): Qt Quick forgets every image no item shows whenever a
// window closes, and a view made again asks for the same symbols at the same sizes. Main
// thread only (the image provider is synchronous).
class IconRenderer {
public:
    static IconRenderer &shared();

    static QString iconPath(const QString &name);
    // The first existing file <root>/<name>.<ext> over the bundle roots; empty when none.
    QString bundlePath(const QString &name, const QString &ext) const;

    // The image at `size` pixels: the drawing scaled to fit, aspect kept, centred, on a clear
    // ground. With a tint the drawing's shape is painted in it (a template image); without, it
    // keeps its own colours. Nothing when the file is missing or unreadable. An empty size
    // draws at the file's own size.
    std::optional<QImage> render(const QString &path, QSize size, const std::optional<QColor> &tint);
    // The drawing's own size (its view box); nothing when the file is missing or unreadable.
    std::optional<QSizeF> naturalSize(const QString &path);

    // How many files have been parsed so far (tests check that sizes share one parse).
    int loadCount() const { return m_loads; }
    // Where bundle images are looked for; ":/images" unless changed. For tests: changing it
    // forgets every parsed file.
    void setBundleRoots(const QStringList &roots);

private:
    IconRenderer();
    std::shared_ptr<QSvgRenderer> load(const QString &path);

    QStringList m_bundleRoots;
    QHash<QString, std::shared_ptr<QSvgRenderer>> m_cache;
    // Drawn images by path, pixel size and tint; their cost is their size in bytes.
    QCache<QString, QImage> m_drawn{4 * 1024 * 1024};
    int m_loads = 0;
};

} // namespace quorvel
