#pragma once

#include "Quorvel/features/player/audio/ShownTicker.h"

#include <QQuickItem>
#include <QtQml/qqml.h>

namespace quorvel {

// One line of text that, when wider than its box by more than 1 px, scrolls left 2 px a tick
// in an endless loop of two copies `gap` apart, jumping back when the second copy has taken
// the first one's place. The view measures the text into `textWidth` and lays the copies at
// `offset`.
class MarqueeText : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged FINAL)
    Q_PROPERTY(double gap READ gap WRITE setGap NOTIFY gapChanged FINAL)
    Q_PROPERTY(double textWidth READ textWidth WRITE setTextWidth NOTIFY textWidthChanged FINAL)
    Q_PROPERTY(double offset READ offset NOTIFY offsetChanged FINAL)
    Q_PROPERTY(bool overflow READ overflow NOTIFY overflowChanged FINAL)
public:
    static constexpr double kDefaultGap = 36;
    static constexpr double kStep = 2;

    explicit MarqueeText(QQuickItem *parent = nullptr);

    const QString &text() const { return m_text; }
    void setText(const QString &text);
    double gap() const { return m_gap; }
    void setGap(double gap);
    double textWidth() const { return m_textWidth; }
    void setTextWidth(double width);
    double offset() const { return m_offset; }
    bool overflow() const { return m_textWidth > width() + 1; }
    Q_INVOKABLE void tick();

signals:
    void textChanged();
    void gapChanged();
    void textWidthChanged();
    void offsetChanged();
    void overflowChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    void setOffset(double offset);

    QString m_text;
    double m_gap = kDefaultGap;
    double m_textWidth = 0;
    double m_offset = 0;
    ShownTicker *m_ticker;
};

} // namespace quorvel
