#pragma once

#include "Quorvel/mainwindow/PlaceholderScreenModel.h"

namespace quorvel {

// The recent-operations log. The main window keeps one for its whole life; the screen itself comes with its own
// subsystem, which replaces this model. Main thread.
class RecentOperationsViewModel : public PlaceholderScreenModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the main window")
public:
    explicit RecentOperationsViewModel(std::shared_ptr<platform::Clock> clock, QObject *parent = nullptr);

    // The page's first load (the recording switch is asked for with the real page).
    QCoro::Task<void> loadInitial();
};

} // namespace quorvel
