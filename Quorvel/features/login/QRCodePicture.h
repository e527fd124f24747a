#pragma once

#include <QImage>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace quorvel {

class LoginQR;

// The login QR code of the QR sign-in (its `qrImage`), drawn over the whole item without
// smoothing (nearest-neighbour scaling): every module stays a sharp square at any size. No
// image draws nothing.
class QRCodePicture : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quorvel::LoginQR *model READ model WRITE setModel NOTIFY modelChanged FINAL)
public:
    explicit QRCodePicture(QQuickItem *parent = nullptr);

    LoginQR *model() const;
    void setModel(LoginQR *model);
    QImage image() const;

    void paint(QPainter *painter) override;

signals:
    void modelChanged();

private:
    QPointer<LoginQR> m_model;
    QMetaObject::Connection m_imageChanged;
};

} // namespace quorvel
