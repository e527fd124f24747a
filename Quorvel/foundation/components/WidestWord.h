#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqml.h>

namespace quorvel {

// `WidestWord { text: …; size: 12 }`: the width of the widest word of `text` (widestWordWidth:
// a word, or one Chinese character) drawn at FontScaled's size of `size` points, following the
// text size level and the interface language. A text that shrinks so that no word is broken
// inside sizes itself by it: `FontScaled.size: 12 * Math.min(1, width / widest.width)`. Never
// drawn; it holds no item.
class WidestWord : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged FINAL)
    // The base size in points, as FontScaled.size takes it.
    Q_PROPERTY(double size READ size WRITE setSize NOTIFY sizeChanged FINAL)
    Q_PROPERTY(qreal width READ width NOTIFY widthChanged FINAL)
public:
    explicit WidestWord(QObject *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    double size() const { return m_size; }
    void setSize(double size);
    qreal width() const { return m_width; }

signals:
    void textChanged();
    void sizeChanged();
    void widthChanged();

private:
    void measure();

    QString m_text;
    double m_size = 0;
    qreal m_width = 0;
};

} // namespace quorvel
