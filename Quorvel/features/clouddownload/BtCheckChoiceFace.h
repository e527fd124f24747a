#pragma once

#include <QFont>
#include <QPointer>
#include <QQuickItem>
#include <QTextLayout>
#include <QtQml/qqml.h>

#include <memory>

namespace quorvel {

class Colors;

// `BtCheckChoiceFace`: a bulk choice of the BT sheet ("全选", a file category) drawn as one item,
// as the sheet opens with one for every category: the check box symbol ("checkmark.square.fill"
// in the accent while `isOn`, "square" in the secondary colour), 14 points square and centred on
// the line, then `title` 4 points after it, 12 regular in the primary colour. Its implicit size is
// that of a Text of the title padded on the left by the symbol and the gap. Tab reaches it; Space
// and a tap (the bulk row's one handler) emit `clicked`; the bulk row's ring shows the keyboard's
// focus around it. Colours follow the scheme of its window; the title AppFontScale and the
// interface language, as FontScaled's do.
class BtCheckChoiceFace : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged FINAL)
    Q_PROPERTY(bool isOn READ isOn WRITE setIsOn NOTIFY isOnChanged FINAL)
public:
    static constexpr qreal kMark = 14;
    static constexpr qreal kGap = 4;

    explicit BtCheckChoiceFace(QQuickItem *parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    bool isOn() const { return m_isOn; }
    void setIsOn(bool on);

signals:
    void titleChanged();
    void isOnChanged();
    void clicked();

protected:
    void componentComplete() override;
    void keyPressEvent(QKeyEvent *event) override;
    QSGNode *updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *data) override;

private:
    // The title laid out anew (shaped once) for its text and font, and the implicit size with it.
    void layOut();

    QString m_title;
    bool m_isOn = false;
    QFont m_font;
    // Never changed once made: the drawing of the last frame may still hold it.
    std::shared_ptr<const QTextLayout> m_line;
    QPointer<Colors> m_colors;
};

} // namespace quorvel
