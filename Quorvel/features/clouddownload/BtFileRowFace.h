#pragma once

#include <QFont>
#include <QPointer>
#include <QQuickItem>
#include <QTextLayout>
#include <QtQml/qqml.h>

#include <memory>

namespace quorvel {

class Colors;

// `BtFileRowFace`: one file row of the BT sheet drawn as one item, as the sheet opens with a
// screenful of them: the fill (the sheet's surface, under the accent at 7 % while `selected`), the check box symbol
// ("checkmark.square.fill" in the accent, "square" in the secondary colour) centred in the
// check column (40 points, or as wide as the sheet's heading needs for its title), the `path` on one line cut in its middle, `sizeText` trailing in its
// 90-point column, the divider under the row at half its colour, and the keyboard's ring while
// the row has the focus. Columns are inset 12 as the sheet's heading places its titles. Colours
// follow the scheme of the row's window; the texts AppFontScale and the interface language, as
// FontScaled's do. The software renderer has the row drawn straight into the window's picture
// (no picture of its own to make, fill and copy for every row); other renderers show it as a
// picture drawn alike. Main thread, but for updatePaintNode, which runs while the main thread
// waits.
class BtFileRowFace : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString path READ path WRITE setPath NOTIFY pathChanged FINAL)
    Q_PROPERTY(QString sizeText READ sizeText WRITE setSizeText NOTIFY sizeTextChanged FINAL)
    Q_PROPERTY(bool selected READ selected WRITE setSelected NOTIFY selectedChanged FINAL)
    Q_PROPERTY(qreal checkColumn READ checkColumn WRITE setCheckColumn NOTIFY checkColumnChanged FINAL)
public:
    static constexpr qreal kInset = 12;
    static constexpr qreal kCheckColumn = 40;
    static constexpr qreal kSizeColumn = 90;
    static constexpr qreal kMark = 14;

    explicit BtFileRowFace(QQuickItem *parent = nullptr);

    QString path() const { return m_path; }
    void setPath(const QString &path);
    QString sizeText() const { return m_sizeText; }
    void setSizeText(const QString &text);
    bool selected() const { return m_selected; }
    void setSelected(bool selected);
    qreal checkColumn() const { return m_checkColumn; }
    void setCheckColumn(qreal width);

    // The path as drawn: cut in its middle to the file name column.
    QString drawnPath();

signals:
    void pathChanged();
    void sizeTextChanged();
    void selectedChanged();
    void checkColumnChanged();

protected:
    void componentComplete() override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    QSGNode *updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *data) override;

private:
    void restyle();
    qreal pathWidth() const { return width() - 2 * kInset - m_checkColumn - kSizeColumn; }
    // The texts laid out for the columns' widths, each shaped once (and once more when cut).
    void layOut();

    QString m_path;
    QString m_sizeText;
    bool m_selected = false;
    qreal m_checkColumn = kCheckColumn;
    QFont m_font;
    // The lines as drawn, laid out for `m_laidOutWidth`; made anew (never changed: the drawing
    // of the last frame may still hold them) when a text, the font or the width change.
    std::shared_ptr<const QTextLayout> m_pathLine;
    std::shared_ptr<const QTextLayout> m_sizeLine;
    QString m_drawnPath;
    qreal m_laidOutWidth = -1;
    QPointer<Colors> m_colors;
};

} // namespace quorvel
