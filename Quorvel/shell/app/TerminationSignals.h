#pragma once

#include <QObject>

#include <memory>

class QSocketNotifier;

namespace quorvel {

// SIGTERM and SIGINT as a Qt signal on the main thread, so that a quit asked by the system or
// the terminal takes the program's own quit sequence. One per process, while it lives.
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
