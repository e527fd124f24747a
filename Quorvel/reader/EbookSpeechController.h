#pragma once

#include <QObject>

namespace quorvel {

class EbookReaderModel;

// Read-aloud of a reader model. This form never starts: it stays idle, so following a relayout
// and shutting down have nothing to do. Main thread.
class EbookSpeechController : public QObject {
    Q_OBJECT
public:
    enum class State { idle, speaking, paused };

    explicit EbookSpeechController(EbookReaderModel *model, QObject *parent = nullptr);

    State state() const { return State::idle; }
    // Rebuilds the sentence queue while reading aloud or paused; nothing while idle.
    void resyncAfterRelayout() {}
    void stop() {}
    void shutdown() { m_shutDown = true; }
    bool isShutDown() const { return m_shutDown; }

private:
    bool m_shutDown = false;
};

} // namespace quorvel
