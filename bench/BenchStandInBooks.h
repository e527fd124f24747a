// Shared pieces of the reader benchmarks: book files served by the stand-in service's CDN host
// at one address, and a wait that spins the event loop.
#pragma once

#include "CoreZarnKit/download/DownloadAddressSource.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QUrl>

#include <functional>

namespace bench {

// Hands out the one address the book was put at on the stand-in's CDN host.
class StandInAddresses : public czk::DownloadAddressSource {
public:
    StandInAddresses(QUrl url, qint64 size) : m_url(std::move(url)), m_size(size) {}
    QCoro::Task<czk::DownloadInfo> downloadInfo(const QString &) override
    {
        czk::DownloadInfo info;
        info.url = m_url;
        info.fileSize = m_size;
        co_return info;
    }
    void applyHeaders(czk::URLRequest &, const std::map<QString, QString> &) const override {}

private:
    QUrl m_url;
    qint64 m_size;
};

// Spins the event loop until `done` holds; false after `seconds`.
inline bool spinUntil(const std::function<bool()> &done, int seconds = 120)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > seconds * 1000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

} // namespace bench
