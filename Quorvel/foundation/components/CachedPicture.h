#pragma once

#include <QImage>
#include <QQuickItem>
#include <QString>

#include <functional>

namespace quorvel {

// What items whose look is one picture shared by many items of a long list (the covers of a
// grid) have in common: the picture is drawn once per look (its key), size and pixel ratio, kept
// in a process-wide cache, and shown as an image node that the renderer only copies. The item
// calls `refresh` from its updatePolish with its look's key (empty: nothing to draw) and how to
// draw it into a clear image of the item's size, and `node` from its updatePaintNode. Main
// thread, but for `node`, which runs while the main thread waits.
class CachedPicture {
public:
    using Draw = std::function<void(QPainter &, const QSizeF &)>;

    // Whether the item's picture changed (it then asks for a new paint).
    bool refresh(QQuickItem &item, const QString &key, const Draw &draw);
    QSGNode *node(QQuickItem &item, QSGNode *old);

    // The picture of `key` at `size` and `ratio`, drawn into a clear image on first use and then
    // taken from the cache: for items that paint several shared pictures into one of their own.
    static QImage picture(const QString &key, const QSizeF &size, qreal ratio, const Draw &draw);

    // How many pictures were drawn so far (tests check that looks are shared).
    static int drawCount();

private:
    QImage m_image;
    bool m_imageChanged = false;
};

} // namespace quorvel
