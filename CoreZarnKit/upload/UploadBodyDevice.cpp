/*
 * Passes the client's reads on to the wrapped source: a held device answers 0 bytes, one whose
 * source is gone answers -1.
 */
#include "CoreZarnKit/upload/UploadBodyDevice.h"

namespace czk {

UploadBodyDevice::UploadBodyDevice(std::unique_ptr<QIODevice> source) : m_source(std::move(source))
{
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

UploadBodyDevice::~UploadBodyDevice() = default;

qint64 UploadBodyDevice::size() const
{
    return m_source ? m_source->size() : 0;
}

bool UploadBodyDevice::seek(qint64 pos)
{
    // Both positions must move together, since readData() reads from wherever the source stands.
    return m_source && QIODevice::seek(pos) && m_source->seek(pos);
}

qint64 UploadBodyDevice::readData(char *data, qint64 maxSize)
{
    if (!m_source)
        return -1;
    if (m_held.load())
        return 0;
    return m_source->read(data, maxSize);
}

void UploadBodyDevice::markFinished()
{
    m_finished.store(true);
    m_source.reset();
}

void UploadBodyDevice::suspend()
{
    m_held.store(true);
}

void UploadBodyDevice::resume()
{
    // Cleared before the signal is queued, so the read it prompts finds no hold; queuing emits it
    // on the device's own thread.
    m_held.store(false);
    // The client waits for readyRead after a read that gave nothing.
    QMetaObject::invokeMethod(this, [this] { emit readyRead(); }, Qt::QueuedConnection);
}

} // namespace czk
