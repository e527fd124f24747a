#pragma once

#include "CoreZarnKit/upload/UploadThrottleTask.h"

#include <QIODevice>

#include <atomic>
#include <memory>

namespace czk {

// The body of an object-storage request as the HTTP client reads it: a file streamed from
// disk or bytes in memory. It is the transfer the upload throttle holds: while suspended it
// gives no bytes (the client waits for readyRead), and resuming lets the client read on.
// Lives on the thread of the request; suspend() and resume() may be called from any thread.
class UploadBodyDevice final : public QIODevice, public UploadThrottleTask {
    Q_OBJECT

public:
    // Takes an open, readable, random-access source; the device is opened for reading.
    explicit UploadBodyDevice(std::unique_ptr<QIODevice> source);
    ~UploadBodyDevice() override;

    bool isSequential() const override { return false; }
    qint64 size() const override;
    bool seek(qint64 pos) override;

    void suspend() override;
    void resume() override;
    bool isFinished() const override { return m_finished.load(); }
    bool isHeld() const { return m_held.load(); }
    // The request has ended and the device is read no more: the source (a file to close, bytes
    // to free) goes at once, although the throttle may hold the device a while longer.
    void markFinished();

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    std::unique_ptr<QIODevice> m_source;
    std::atomic<bool> m_held{false};
    std::atomic<bool> m_finished{false};
};

} // namespace czk
