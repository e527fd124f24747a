/*
 * Turns each launch into a flight record with a fresh id and a slightly scattered start point,
 * then has a coroutine on the clock land it after kFlightTime. Landing takes the record out by its
 * id and counts it, so the list holds just the flights under way.
 */
#include "Quorvel/features/transfers/TransferFlyCenter.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPointer>
#include <QRandomGenerator>
#include <QWindow>

namespace quorvel {

TransferFlyCenter::TransferFlyCenter(std::shared_ptr<platform::Clock> clock, platform::CancelToken lifetime,
                                     std::function<QWindow *()> mainWindow, QObject *parent)
    : QObject(parent), m_clock(clock ? std::move(clock) : platform::SystemClock::shared()), m_lifetime(lifetime.child())
{
    // The window is looked up anew at each launch: the focused one first, then whatever mainWindow
    // gives.
    window = [mainWindow = std::move(mainWindow)]() -> QWindow * {
        if (QWindow *focused = QGuiApplication::focusWindow())
            return focused;
        return mainWindow ? mainWindow() : nullptr;
    };
    pointer = [] { return QPointF(QCursor::pos()); };
    // bounded(2.0) lies in [0, 2), so this lies in [-1, 1); with kJitter 10, a start at x 100
    // falls between 90 and 110.
    jitter = [] { return QRandomGenerator::global()->bounded(2.0) - 1.0; };
}

TransferFlyCenter::~TransferFlyCenter()
{
    m_lifetime.cancel();
}

void TransferFlyCenter::launch(const QString &fileExtension)
{
    if (targetRect.isNull())
        return;
    QWindow *from = window ? window() : nullptr;
    if (!from)
        return;
    const QPointF local = from->mapFromGlobal(pointer().toPoint());
    const Flight flight{QUuid::createUuid(), fileExtension,
                        local + QPointF(jitter() * kJitter, jitter() * kJitter)};
    m_flights << flight;
    emit flightsChanged();
    emit launched(fileExtension);
    landLater(flight.id);
}

QCoro::Task<void> TransferFlyCenter::landLater(QUuid id)
{
    // The object may be gone when the sleep ends, so the guard is made before suspending and
    // tested before landing.
    QPointer<TransferFlyCenter> self(this);
    try {
        co_await m_clock->sleep(kFlightTime, m_lifetime);
    } catch (const platform::CancellationError &) {
        co_return;
    }
    if (self)
        self->land(id.toString(QUuid::WithoutBraces));
}

void TransferFlyCenter::land(const QString &flightId)
{
    const QUuid id(flightId);
    const qsizetype removed = m_flights.removeIf([&](const Flight &flight) { return flight.id == id; });
    // A flight landed both through QML and by its timer counts once: the second call finds no
    // record and stops here.
    if (removed == 0)
        return;
    ++m_landings;
    emit flightsChanged();
    emit landingsChanged();
}

QVariantList TransferFlyCenter::flightList() const
{
    QVariantList list;
    for (const Flight &flight : m_flights) {
        list << QVariantMap{{QStringLiteral("id"), flight.id.toString(QUuid::WithoutBraces)},
                            {QStringLiteral("ext"), flight.ext},
                            {QStringLiteral("fromX"), flight.from.x()},
                            {QStringLiteral("fromY"), flight.from.y()}};
    }
    return list;
}

} // namespace quorvel
