// Shared pieces of the reader benchmarks: book files served by the stand-in service's CDN host
// at one address, a wait that spins the event loop, and the machine's load.
#pragma once

#include "CoreZarnKit/download/DownloadAddressSource.h"
#include "tests/support/StandInService.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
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

// Serves `bytes` at `path` of the stand-in's CDN host (`times` requests) and gives the addresses
// that hand it out.
inline std::shared_ptr<StandInAddresses> serveBook(const QString &path, const QByteArray &bytes, int times = 1)
{
    quorvel::test::ScriptedAnswer answer;
    answer.host = QStringLiteral("cdn.zarncdn.example");
    answer.path = path;
    answer.body = bytes;
    answer.times = times;
    quorvel::test::StandInService::shared().script(answer);
    return std::make_shared<StandInAddresses>(QUrl(QStringLiteral("https://cdn.zarncdn.example") + path), bytes.size());
}

// The machine's load as /proc/loadavg gives it, printed beside each figure.
inline QString loadAverageLine()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()).trimmed() : QString();
}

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
