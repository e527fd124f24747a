#pragma once

#include "Quorvel/foundation/ui/ScreenServices.h"

#include <QObject>
#include <QtQml/qqml.h>

namespace quorvel {

// The screens' services as an object a view can be given: what a sheet shown outside any screen
// (the drive's folder picker) lists the drive through, in place of the object that owns the
// services. The services' references outlive it; the handle lives as long as the view that holds
// it. Main thread.
class ScreenServicesHandle final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the code that shows the view")
public:
    explicit ScreenServicesHandle(ScreenServices services, QObject *parent = nullptr)
        : QObject(parent), m_services(std::move(services))
    {
    }

    const ScreenServices &services() const { return m_services; }

private:
    ScreenServices m_services;
};

} // namespace quorvel
