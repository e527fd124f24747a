#pragma once

#include "Quorvel/foundation/components/CachedPicture.h"

#include <QColor>
#include <QQuickItem>
#include <QtQml/qqml.h>

#include <utility>

namespace quorvel {

// What the covers' items share (CoverBackdrop, CoverBadge): an item whose look is one picture
// shared by every item of that look (CachedPicture), drawn again when the look, the size, the
// window or the pixel ratio changes. A subclass holds its look, says its key and draws it, and
// changes a field of it through `changeLook`. A subclass names this base qualified
// (`public quorvel::CachedPictureItem`), as QML's type registration asks. Main thread.
class CachedPictureItem : public QQuickItem {
    Q_OBJECT
    // Known to QML as the covers' base, so that a cover goes where an Item is taken.
    QML_ANONYMOUS
public:
    explicit CachedPictureItem(QQuickItem *parent = nullptr);

    // A look's rounded fill over the whole of `size`, as a Rectangle draws it (its radius at
    // most half the shorter side); nothing for a clear fill.
    static void drawRoundedFill(QPainter &painter, const QSizeF &size, qreal radius, const QColor &fill);

protected:
    // The shared picture's key; empty when there is nothing to draw.
    virtual QString pictureKey() const = 0;
    virtual void drawPicture(QPainter &painter, const QSizeF &size) const = 0;
    // After a field of the look changed, before the item is polished and the change announced.
    virtual void lookDidChange() {}

    // Stores `value` in `field` and, when that changed the look, draws it again and sends `notice`.
    template<typename T, typename Item>
    void changeLook(T &field, T value, void (Item::*notice)())
    {
        if (sameLook(field, value))
            return;
        field = std::move(value);
        lookDidChange();
        polish();
        emit(static_cast<Item *>(this)->*notice)();
    }

    void updatePolish() override;
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    template<typename T>
    static bool sameLook(const T &a, const T &b)
    {
        return a == b;
    }
    static bool sameLook(qreal a, qreal b) { return qFuzzyCompare(a + 1, b + 1); }

    CachedPicture m_picture;
};

} // namespace quorvel
