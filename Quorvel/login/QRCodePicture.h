#pragma once

#include <QImage>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace quorvel {

class LoginViewModel;

// The login QR code of a view model (its `qrImage`), drawn over the whole item without
// smoothing (nearest-neighbour scaling): every module stays a sharp square at any size. No
// image draws nothing.
class QRCodePicture : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quorvel::LoginViewModel *model READ model WRITE setModel NOTIFY modelChanged FINAL)
public:
    explicit QRCodePicture(QQuickItem *parent = nullptr);

    LoginViewModel *model() const { return m_model; }
    void setModel(LoginViewModel *model);
    QImage image() const;

    void paint(QPainter *painter) override;

signals:
    void modelChanged();

private:
    QPointer<LoginViewModel> m_model;
    QMetaObject::Connection m_imageChanged;
};

} // namespace quorvel
