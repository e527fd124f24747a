#pragma once

#include "platform/text/Format.h"

#include <QLoggingCategory>
#include <QString>
#include <QStringList>

#include <vector>

namespace platform {

enum class LogLevel { debug, info, notice, warning, error, fault };

struct LogRecord {
    QString subsystem;
    QString category;
    LogLevel level = LogLevel::info;
    QString message;
    bool operator==(const LogRecord &) const = default;
};

// A logger of one subsystem and category, over the Qt logging category
// "<subsystem>.<category>" (for example com.zarn.quorvel.mac.api). Debug lines are off unless
// QT_LOGGING_RULES turns them on. Cheap to copy; safe to use from any thread.
//
// With arguments the message is a format (platform::format: "%{public}s", "%{public}ld",
// "%@"...); without arguments it is written as it stands.
class Logger {
public:
    Logger(const QString &subsystem, const QString &category);

    const QString &subsystem() const { return m_subsystem; }
    const QString &category() const { return m_category; }
    const QLoggingCategory &loggingCategory() const { return *m_loggingCategory; }

    void write(LogLevel level, const QString &message) const;

    template<typename... Args>
    void debug(const QString &message, const Args &...args) const { log(LogLevel::debug, message, args...); }
    template<typename... Args>
    void info(const QString &message, const Args &...args) const { log(LogLevel::info, message, args...); }
    template<typename... Args>
    void notice(const QString &message, const Args &...args) const { log(LogLevel::notice, message, args...); }
    template<typename... Args>
    void warning(const QString &message, const Args &...args) const { log(LogLevel::warning, message, args...); }
    template<typename... Args>
    void error(const QString &message, const Args &...args) const { log(LogLevel::error, message, args...); }
    template<typename... Args>
    void fault(const QString &message, const Args &...args) const { log(LogLevel::fault, message, args...); }

    template<typename... Args>
    void log(LogLevel level, const QString &message, const Args &...args) const
    {
        if constexpr (sizeof...(Args) == 0)
            write(level, message);
        else
            write(level, platform::format(message, args...));
    }

private:
    QString m_subsystem;
    QString m_category;
    const QLoggingCategory *m_loggingCategory;
};

// While alive, receives a copy of every line written by any Logger (for tests).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    std::vector<LogRecord> records() const;
    // Messages, optionally of one category only, in the order written.
    QStringList messages(const QString &category = {}) const;
    bool contains(const QString &fragment) const;
    void clear();

private:
    friend class Logger;
    void append(const LogRecord &record);
    struct Impl;
    Impl *m_impl;
};

} // namespace platform
