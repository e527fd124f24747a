#pragma once

#include <QQmlApplicationEngine>
#include <QUrl>

#include <memory>

namespace quorvel {

class QuorvelApp;

// Loads the application's root window over the root view's logic.
class Application {
public:
    static const QUrl &mainWindowUrl();

    // Applies the test-only network settings of the environment and loads the main window.
    // Returns false when the window cannot be loaded.
    bool start(QuorvelApp &app);
    QQmlApplicationEngine &engine() { return m_engine; }

private:
    QQmlApplicationEngine m_engine;
};

} // namespace quorvel
