#pragma once

#include "platform/async/CancelToken.h"
#include "platform/async/Clock.h"

#include <QList>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QUuid>
#include <QVariantList>
#include <QtQml/qqml.h>

#include <functional>
#include <memory>

class QWindow;

namespace quorvel {

// The fly-to-transfers animation: each started download sends a small file icon from the pointer
// to the transfers entry of the main window. It keeps the flights under way (each lands
// kFlightTime later on its clock) and the target; TransferFlyOverlay draws them. Main thread.
class TransferFlyCenter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the composition root's transferFly")
    // Each flight as {id, ext, fromX, fromY}, in launch order.
    Q_PROPERTY(QVariantList flights READ flightList NOTIFY flightsChanged FINAL)
    Q_PROPERTY(int landings READ landings NOTIFY landingsChanged FINAL)
    Q_PROPERTY(QRectF targetRect MEMBER targetRect NOTIFY targetRectChanged FINAL)
    // Where flights end: the centre of the target.
    Q_PROPERTY(QPointF targetCenter READ targetCenter NOTIFY targetRectChanged FINAL)
public:
    static constexpr double kDuration = 0.55;     // seconds of the flight's animation
    static constexpr double kFlightTime = 0.6;    // until it lands
    static constexpr double kJitter = 10;         // px, each axis

    struct Flight {
        QUuid id;
        QString ext;
        // In the launching window's coordinates.
        QPointF from;
        bool operator==(const Flight &) const = default;
    };

    // `mainWindow`: the program's main window, where launches go without a focused window (none:
    // they are dropped then).
    explicit TransferFlyCenter(std::shared_ptr<platform::Clock> clock = nullptr, platform::CancelToken lifetime = {},
                               std::function<QWindow *()> mainWindow = {}, QObject *parent = nullptr);
    ~TransferFlyCenter() override;

    // The transfers entry in the main window's coordinates; all zero while unknown (launches are
    // dropped then, not queued). The main window writes it.
    QRectF targetRect;

    // One flight from the pointer (in the focused window, else the main window) for a file
    // extension ("" for folders); nothing without a target or a window.
    void launch(const QString &fileExtension);
    // A flight ended; an unknown id changes nothing.
    Q_INVOKABLE void land(const QString &flightId);

    const QList<Flight> &flights() const { return m_flights; }
    QPointF targetCenter() const { return targetRect.center(); }
    int landings() const { return m_landings; }

    // Where launches look for their window and the pointer (tests give their own).
    std::function<QWindow *()> window;
    std::function<QPointF()> pointer;
    // A number in [-1, 1] for the start point's jitter.
    std::function<double()> jitter;

signals:
    void flightsChanged();
    void landingsChanged();
    void targetRectChanged();
    // A flight started.
    void launched(const QString &fileExtension);

private:
    QVariantList flightList() const;
    QCoro::Task<void> landLater(QUuid id);

    std::shared_ptr<platform::Clock> m_clock;
    QList<Flight> m_flights;
    int m_landings = 0;
    platform::CancelToken m_lifetime;
};

} // namespace quorvel
