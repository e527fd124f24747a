#pragma once

#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace quorvel {

// The QR code of a text (a share link), made anew whenever it is drawn and scaled without
// smoothing, so every module stays a sharp square. A text that makes no code draws nothing.
class ShareQRCode : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged FINAL)
public:
    explicit ShareQRCode(QQuickItem *parent = nullptr);

    const QString &text() const { return m_text; }
    void setText(const QString &text);

    void paint(QPainter *painter) override;

signals:
    void textChanged();

private:
    QString m_text;
};

} // namespace quorvel
