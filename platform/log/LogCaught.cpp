/*
 * Turns a caught exception into one log line. The logCaught overloads pick up the exception being
 * handled and pass it to logFailure, which chooses the level and gets the text from
 * describeFailure. That text comes from the registered describers, which share one list under a
 * mutex, before what() is used.
 */
#include "platform/log/LogCaught.h"

#include "platform/async/CancelToken.h"

#include <mutex>
#include <vector>

namespace platform {

namespace {

std::mutex g_describerMutex;
std::vector<std::function<std::optional<QString>(const std::exception &)>> &describers()
{
    static std::vector<std::function<std::optional<QString>(const std::exception &)>> list;
    return list;
}

QString describe(const std::exception &error)
{
    {
        std::lock_guard lock(g_describerMutex);
        // Describers are asked in the order registered and the first answer wins, even an empty
        // string. They run under the mutex, so one must not register or describe a failure itself.
        for (const auto &describer : describers()) {
            if (auto text = describer(error))
                return *text;
        }
    }
    return QString::fromUtf8(error.what());
}

const Logger &caughtLog()
{
    static const Logger log(QStringLiteral("com.zarn.quorvel.mac"), QStringLiteral("caught"));
    return log;
}

} // namespace

void registerFailureDescriber(std::function<std::optional<QString>(const std::exception &)> describer)
{
    std::lock_guard lock(g_describerMutex);
    describers().push_back(std::move(describer));
}

QString describeFailure(const std::exception_ptr &error)
{
    if (!error)
        return {};
    try {
        // Rethrowing gives access to the exception behind the pointer, with its dynamic type kept
        // for the describers.
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return describe(e);
    } catch (...) {
        return QStringLiteral("a failure that is no std::exception");
    }
}

void logFailure(const Logger &log, std::string_view where, const std::exception_ptr &error)
{
    const LogLevel level = isCancellation(error) ? LogLevel::debug : LogLevel::notice;
    log.write(level, QString::fromUtf8(where.data(), qsizetype(where.size())) + QStringLiteral(": ") + describeFailure(error));
}

void logCaught(const Logger &log, std::string_view where)
{
    logFailure(log, where, std::current_exception());
}

void logCaught(std::string_view where)
{
    logFailure(caughtLog(), where, std::current_exception());
}

} // namespace platform
