#pragma once

#include <QObject>

#include <memory>

class QSocketNotifier;

namespace quorvel {

// SIGTERM, SIGINT and SIGHUP as a Qt signal on the main thread, so that a quit asked by the
// system or the terminal takes the program's own quit sequence. SIGHUP follows SIGTERM at once
// as the desktop session ends (logind's session scopes send both); left to its default it ended
// the program in the middle of that quit. One per process, while it lives.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

signals:
    void terminationRequested(int signalNumber);

private:
    void read();

    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace quorvel
