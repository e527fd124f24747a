#pragma once

#include <QQmlApplicationEngine>
#include <QUrl>

#include <memory>

namespace quorvel {

// Loads the application's root window. For now the window is empty; the start-up sequence
// and the root view switch replace it.
class Application {
public:
    static const QUrl &mainWindowUrl();

    // Applies the test-only network settings of the environment and loads the main window.
    // Returns false when the window cannot be loaded.
    bool start();
    QQmlApplicationEngine &engine() { return m_engine; }

private:
    QQmlApplicationEngine m_engine;
};

} // namespace quorvel
