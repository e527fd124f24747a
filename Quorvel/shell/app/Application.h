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

    // Loads a main window; the first call also applies the test-only network settings of the
    // environment and sets up the engine. Returns false when this window cannot be loaded.
    bool start(QuorvelApp &app);
    QQmlApplicationEngine &engine() { return m_engine; }

private:
    QQmlApplicationEngine m_engine;
    bool m_prepared = false;
};

} // namespace quorvel
