#pragma once

#include "Quorvel/mainwindow/PlaceholderScreenModel.h"

namespace quorvel {

// The video library home's state. The main window keeps one for its whole life; the screen itself comes with its own
// subsystem, which replaces this model. Main thread.
class WatchShelfViewModel : public PlaceholderScreenModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the main window")
public:
    explicit WatchShelfViewModel(std::shared_ptr<platform::Clock> clock, QObject *parent = nullptr);
};

} // namespace quorvel
