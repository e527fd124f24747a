#pragma once

#include <QObject>
#include <QRectF>
#include <QString>

namespace quorvel {

// The fly-to-transfers animation: each queued file batch or folder sends one icon flying to the
// transfers entry. Here the launches and the target; the animation comes with the transfer
// screens. Main thread.
class TransferFlyCenter : public QObject {
    Q_OBJECT
public:
    explicit TransferFlyCenter(QObject *parent = nullptr);

    // The transfers entry's rectangle; all zero while unknown.
    QRectF targetRect;

    // One flight for a file extension ("" for folders and batches), when the target is known.
    void launch(const QString &fileExtension);

signals:
    // A flight started.
    void launched(const QString &fileExtension);
};

} // namespace quorvel
