#pragma once

#include "Quorvel/mainwindow/PlaceholderScreenModel.h"

namespace quorvel {

// The tags page's label list. The main window keeps one for its whole life; the screen itself comes with its own
// subsystem, which replaces this model. Main thread.
class TagsViewModel : public PlaceholderScreenModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the main window")
public:
    explicit TagsViewModel(std::shared_ptr<platform::Clock> clock, QObject *parent = nullptr);
};

} // namespace quorvel
