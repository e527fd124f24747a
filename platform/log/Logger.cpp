/*
 * Sends log lines to Qt's logging categories and copies them to the live LogCapture objects. A
 * Logger looks up its category once, when constructed, and then writes through the stored pointer.
 * Captures enter themselves in a shared list on construction and leave it on destruction; write
 * walks that list first, so they also receive lines that the category filters out.
 */
#include "platform/log/Logger.h"

#include <QByteArray>
#include <QHash>
#include <QMessageLogger>

#include <memory>
#include <mutex>
#include <vector>

namespace platform {

namespace {

std::mutex g_categoryMutex;

// Categories live as long as the process: QLoggingCategory keeps a pointer to its name.
const QLoggingCategory *categoryFor(const QString &subsystem, const QString &category)
{
    struct Entry {
        QByteArray name;
        std::unique_ptr<QLoggingCategory> category;
    };
    // Entries are held by pointer, so growing the vector moves neither the name nor the category
    // that Loggers point to. Nothing is ever erased from it.
    static std::vector<std::unique_ptr<Entry>> entries;
    const QByteArray name = (subsystem + QLatin1Char('.') + category).toUtf8();
    std::lock_guard lock(g_categoryMutex);
    for (const auto &entry : entries) {
        if (entry->name == name)
            return entry->category.get();
    }
    auto entry = std::make_unique<Entry>();
    entry->name = name;
    // The name must be set in the entry first, since the category keeps the pointer to those
    // bytes. QtInfoMsg is the lowest level enabled by default, which leaves debug off.
    entry->category = std::make_unique<QLoggingCategory>(entry->name.constData(), QtInfoMsg);
    entries.push_back(std::move(entry));
    return entries.back()->category.get();
}

std::mutex g_captureMutex;
std::vector<LogCapture *> &captures()
{
    static std::vector<LogCapture *> list;
    return list;
}

} // namespace

Logger::Logger(const QString &subsystem, const QString &category)
    : m_subsystem(subsystem), m_category(category), m_loggingCategory(categoryFor(subsystem, category))
{
}

void Logger::write(LogLevel level, const QString &message) const
{
    {
        // Held during the whole walk, so a capture cannot be destroyed while a line is being
        // appended to it. The order is this mutex, then the capture's own; the reading methods
        // take only the second.
        std::lock_guard lock(g_captureMutex);
        for (auto *capture : captures())
            capture->append({m_subsystem, m_category, level, message});
    }
    const QLoggingCategory &category = *m_loggingCategory;
    switch (level) {
    case LogLevel::debug:
        if (category.isDebugEnabled())
            QMessageLogger(nullptr, 0, nullptr, category.categoryName()).debug().noquote() << message;
        break;
    // Qt has no notice level, so notice shares info's switch and output, as fault shares error's
    // below. Captures still see the original level.
    case LogLevel::info:
    case LogLevel::notice:
        if (category.isInfoEnabled())
            QMessageLogger(nullptr, 0, nullptr, category.categoryName()).info().noquote() << message;
        break;
    case LogLevel::warning:
        if (category.isWarningEnabled())
            QMessageLogger(nullptr, 0, nullptr, category.categoryName()).warning().noquote() << message;
        break;
    case LogLevel::error:
    case LogLevel::fault:
        if (category.isCriticalEnabled())
            QMessageLogger(nullptr, 0, nullptr, category.categoryName()).critical().noquote() << message;
        break;
    }
}

struct LogCapture::Impl {
    mutable std::mutex mutex;
    std::vector<LogRecord> records;
};

LogCapture::LogCapture() : m_impl(new Impl)
{
    std::lock_guard lock(g_captureMutex);
    captures().push_back(this);
}

LogCapture::~LogCapture()
{
    {
        // Once this block ends no write can reach the capture, so m_impl can be deleted.
        std::lock_guard lock(g_captureMutex);
        auto &list = captures();
        std::erase(list, this);
    }
    delete m_impl;
}

void LogCapture::append(const LogRecord &record)
{
    std::lock_guard lock(m_impl->mutex);
    m_impl->records.push_back(record);
}

std::vector<LogRecord> LogCapture::records() const
{
    std::lock_guard lock(m_impl->mutex);
    return m_impl->records;
}

QStringList LogCapture::messages(const QString &category) const
{
    std::lock_guard lock(m_impl->mutex);
    QStringList list;
    for (const auto &record : m_impl->records) {
        // An empty category matches every record; otherwise the match is on the category alone,
        // such as "caught", without the subsystem.
        if (category.isEmpty() || record.category == category)
            list << record.message;
    }
    return list;
}

bool LogCapture::contains(const QString &fragment) const
{
    std::lock_guard lock(m_impl->mutex);
    for (const auto &record : m_impl->records) {
        if (record.message.contains(fragment))
            return true;
    }
    return false;
}

void LogCapture::clear()
{
    std::lock_guard lock(m_impl->mutex);
    m_impl->records.clear();
}

} // namespace platform
