#include "CoreZarnKit/log/RollingTextLogger.h"

#include "CoreZarnKit/support/KitDefaults.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

namespace czk {

namespace {

QString joinPath(const QString &directory, const QString &name)
{
    return QDir(directory).filePath(name);
}

std::filesystem::path nativePath(const QString &path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

QString qtPath(const std::filesystem::path &path)
{
    return QFile::decodeName(QByteArray::fromStdString(path.string()));
}

// Names of a folder's entries, or nothing when it cannot be listed.
std::optional<QStringList> listEntries(const QString &directory)
{
    std::error_code error;
    std::filesystem::directory_iterator it(nativePath(directory), error);
    if (error)
        return std::nullopt;
    QStringList names;
    for (const std::filesystem::directory_iterator end; it != end; it.increment(error)) {
        if (error)
            return std::nullopt;
        names << qtPath(it->path().filename());
    }
    if (error)
        return std::nullopt;
    return names;
}

bool entryExists(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

} // namespace

// The file work of one logger; only its queue touches it.
struct RollingTextLogger::State {
    QString filePath;
    qint64 maxBytes = 1;
    qint64 maxRolled = 1;

    void append(const QByteArray &bytes)
    {
        rollIfNeeded(bytes.size());
        QFile file(filePath);
        if (!QFileInfo::exists(filePath)) {
            if (file.open(QIODevice::WriteOnly))
                file.write(bytes);
            return;
        }
        if (file.open(QIODevice::WriteOnly | QIODevice::Append)) {
            file.write(bytes);
            return;
        }
        QFile replacement(filePath);
        if (replacement.open(QIODevice::WriteOnly | QIODevice::Truncate))
            replacement.write(bytes);
    }

    void rollIfNeeded(qint64 incoming)
    {
        const QFileInfo info(filePath);
        if (!info.exists())
            return;
        const qint64 size = info.size();
        if (size <= 0 || size + incoming <= maxBytes)
            return;
        QFile::remove(rolledFilePath(filePath, maxRolled));
        for (qint64 i = maxRolled - 1; i >= 1; --i) {
            const QString from = rolledFilePath(filePath, i);
            if (!QFileInfo::exists(from))
                continue;
            const QString to = rolledFilePath(filePath, i + 1);
            QFile::remove(to);
            QFile::rename(from, to);
        }
        QFile::rename(filePath, rolledFilePath(filePath, 1));
        QFile fresh(filePath);
        if (fresh.open(QIODevice::WriteOnly))
            fresh.close();
    }
};

RollingTextLogger::RollingTextLogger(const QString &directory, const QString &fileName, qint64 maxBytes,
                                     qint64 maxRolled, bool timestamped)
    : m_directory(directory),
      m_filePath(joinPath(directory, fileName)),
      m_maxBytes(maxBytes < 2 ? 1 : maxBytes),
      m_maxRolled(maxRolled < 2 ? 1 : maxRolled),
      m_timestamped(timestamped),
      m_queue(QueueLabels::kRollingLogPrefix + QFileInfo(m_filePath).completeBaseName(),
              platform::SerialQueue::Holds::storesWrites),
      m_state(std::make_shared<State>())
{
    m_state->filePath = m_filePath;
    m_state->maxBytes = m_maxBytes;
    m_state->maxRolled = m_maxRolled;
    QDir().mkpath(m_directory);
    KitLog::rollingTextLog().info(QStringLiteral("诊断日志：%{public}s"), m_filePath);
}

RollingTextLogger::~RollingTextLogger() = default;

void RollingTextLogger::write(const QString &message)
{
    QString line = m_timestamped
        ? QLatin1Char('[') + KitDateFormats::rollingLogStamp(QDateTime::currentDateTimeUtc()) + QStringLiteral("] ") + message
        : message;
    if (!line.endsWith(QLatin1Char('\n')))
        line += QLatin1Char('\n');
    m_queue.async([weak = std::weak_ptr<State>(m_state), bytes = line.toUtf8()] {
        if (const auto state = weak.lock())
            state->append(bytes);
    });
}

void RollingTextLogger::flush()
{
    m_queue.flush();
}

QString RollingTextLogger::rolledFilePath(const QString &filePath, qint64 n)
{
    const QFileInfo info(filePath);
    return info.dir().filePath(info.completeBaseName() + QLatin1Char('-') + QString::number(n) + QLatin1Char('.')
                               + info.suffix());
}

void RollingTextLogger::migrateDirectory(const QString &oldDirectory, const QString &newDirectory)
{
    if (!QFileInfo(oldDirectory).isDir())
        return;
    const auto entries = listEntries(oldDirectory);
    if (!entries)
        return;
    QDir().mkpath(newDirectory);
    for (const QString &name : *entries) {
        const QString target = joinPath(newDirectory, name);
        if (entryExists(target))
            continue;
        std::error_code ignored;
        std::filesystem::rename(nativePath(joinPath(oldDirectory, name)), nativePath(target), ignored);
    }
    const auto left = listEntries(oldDirectory);
    if (left && left->isEmpty())
        QDir().rmdir(oldDirectory);
}

void RollingTextLogger::migrateFile(const QString &oldFile, const QString &newFile)
{
    if (!QFileInfo::exists(oldFile) || QFileInfo::exists(newFile))
        return;
    QDir().mkpath(QFileInfo(newFile).absolutePath());
    QFile::rename(oldFile, newFile);
}

} // namespace czk
