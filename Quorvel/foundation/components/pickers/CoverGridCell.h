#pragma once

#include "Quorvel/foundation/components/filelist/CachedThumbImage.h"
#include "Quorvel/foundation/components/filelist/FileThumbIcon.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPointer>
#include <QQmlComponent>
#include <QtQml/qqml.h>

namespace quorvel {

// `CoverGridLook`: what every cell of one grid shows alike (its name's `font`, `color` and
// `nameTop`, the `fill`, the `overlay` component), held once for the grid: a cell given it as its
// `look` takes these from it and follows its changes (the scheme, the text size), instead of
// binding each in every cell that scrolls in. Attach FontScaled to it like to a Text. Main thread.
class CoverGridLook : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QFont font READ font WRITE setFont NOTIFY changed FINAL)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY changed FINAL)
    Q_PROPERTY(qreal nameTop READ nameTop WRITE setNameTop NOTIFY changed FINAL)
    Q_PROPERTY(QColor fill READ fill WRITE setFill NOTIFY changed FINAL)
    Q_PROPERTY(QQmlComponent *overlay READ overlay WRITE setOverlay NOTIFY changed FINAL)
public:
    explicit CoverGridLook(QObject *parent = nullptr) : QObject(parent) {}

    QFont font() const { return m_font; }
    void setFont(const QFont &font);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    qreal nameTop() const { return m_nameTop; }
    void setNameTop(qreal top);
    QColor fill() const { return m_fill; }
    void setFill(const QColor &fill);
    QQmlComponent *overlay() const { return m_overlay; }
    void setOverlay(QQmlComponent *overlay);

signals:
    void changed();

private:
    QFont m_font;
    QColor m_color = Qt::black;
    qreal m_nameTop = 0;
    QColor m_fill = Qt::transparent;
    QPointer<QQmlComponent> m_overlay;
};

// `CoverGridCell`: a cell of the cover picker's grid, drawn while a folder of a thousand pictures
// scrolls past as at most three nodes the renderer only copies: the `fill`, the cover and the
// name. The cover (`thumb`) is drawn only when it is a plain picture (no badges, not pinned)
// that the thumbnail cache has, as an image node of the cached picture itself; `plainCover` and
// `hasImage` tell the view when to show its own items instead (a badged thumbnail, the type's
// picture meanwhile). The name (`text`, plain, one line) lies `nameTop` below the cell's top,
// centred and cut in the middle as a Text of the same `font` and `color` would be; it is shaped
// and drawn once per look into a picture that every cell showing that name again reuses. An
// empty text draws nothing (the view marks a searched name with its own Text). An opaque `fill`
// (the colour behind the grid) gives the name the very pixels of a Text and lets the renderer
// skip what lies under the cell.
//
// The rarer parts of a cell (a badged thumbnail, the type's picture while the cover loads, the
// focus and selection rings, a marked name) are one item made from `overlay` only while
// `overlayShown` holds, above what the cell draws, and destroyed when it no longer does: the grid
// makes a cell anew for every entry that scrolls in, so a plain cell makes no item of its own.
// The overlay's required property `cell` is the cell.
//
// A `look` sets the name's font, colour and top, the fill and the overlay for the cell; without
// one the cell's own properties hold. Main thread.
class CoverGridCell : public quorvel::CachedThumbImage {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quorvel::FileThumb thumb READ thumb WRITE setThumb NOTIFY thumbChanged FINAL)
    Q_PROPERTY(bool plainCover READ plainCover NOTIFY thumbChanged FINAL)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged FINAL)
    Q_PROPERTY(QFont font READ font WRITE setFont NOTIFY fontChanged FINAL)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged FINAL)
    Q_PROPERTY(qreal nameTop READ nameTop WRITE setNameTop NOTIFY nameTopChanged FINAL)
    Q_PROPERTY(QColor fill READ fill WRITE setFill NOTIFY fillChanged FINAL)
    Q_PROPERTY(bool selected READ selected WRITE setSelected NOTIFY selectedChanged FINAL)
    Q_PROPERTY(QQmlComponent *overlay READ overlay WRITE setOverlay NOTIFY overlayChanged FINAL)
    Q_PROPERTY(bool overlayShown READ overlayShown WRITE setOverlayShown NOTIFY overlayShownChanged FINAL)
    Q_PROPERTY(QQuickItem *overlayItem READ overlayItem NOTIFY overlayItemChanged FINAL)
    Q_PROPERTY(quorvel::CoverGridLook *look READ look WRITE setLook NOTIFY lookChanged FINAL)
public:
    explicit CoverGridCell(QQuickItem *parent = nullptr);

    FileThumb thumb() const { return m_thumb; }
    void setThumb(const FileThumb &thumb);
    bool plainCover() const;
    QString text() const { return m_text; }
    void setText(const QString &text);
    QFont font() const { return m_font; }
    void setFont(const QFont &font);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    qreal nameTop() const { return m_nameTop; }
    void setNameTop(qreal top);
    QColor fill() const { return m_fill; }
    void setFill(const QColor &fill);
    bool selected() const { return m_selected; }
    void setSelected(bool selected);
    QQmlComponent *overlay() const { return m_overlay; }
    void setOverlay(QQmlComponent *overlay);
    bool overlayShown() const { return m_overlayShown; }
    void setOverlayShown(bool shown);
    QQuickItem *overlayItem() const { return m_overlayItem; }
    CoverGridLook *look() const { return m_look; }
    void setLook(CoverGridLook *look);

    void componentComplete() override;

signals:
    void thumbChanged();
    void textChanged();
    void fontChanged();
    void colorChanged();
    void nameTopChanged();
    void fillChanged();
    void selectedChanged();
    void overlayChanged();
    void overlayShownChanged();
    void overlayItemChanged();
    void lookChanged();

protected:
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void updatePolish() override;
    QSGNode *updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *data) override;

private:
    // The name's picture is looked up (or drawn) anew before the next frame.
    void dropLine();
    // The look's values taken as the cell's own.
    void takeLook();
    // Makes or destroys the overlay item as `overlayShown` says.
    void syncOverlay();

    FileThumb m_thumb;
    QString m_text;
    QFont m_font;
    QColor m_color = Qt::black;
    qreal m_nameTop = 0;
    QColor m_fill = Qt::transparent;
    bool m_selected = false;
    QPointer<QQmlComponent> m_overlay;
    bool m_overlayShown = false;
    QPointer<QQuickItem> m_overlayItem;
    QPointer<CoverGridLook> m_look;
    QMetaObject::Connection m_lookWatch;
    // The name as drawn and where it lies in the cell (null: no name).
    QImage m_name;
    QPointF m_nameAt;
};

} // namespace quorvel
