/*
 * Turns a caught failure into text, one form for the user and one for the log. For the user, an
 * exception pointer is rethrown to recover its type, the error is tried against the known types,
 * and the caller's sentence or the generic one serves for the rest. The log form skips those
 * sentences and takes the exception's own description.
 */
#include "Quorvel/foundation/ui/ErrorText.h"

#include "CoreZarnKit/api/APIError.h"
#include "CoreZarnKit/ebook/BookReaderRecords.h"
#include "CoreZarnKit/ebook/EbookParseError.h"
#include "CoreZarnKit/ebook/LocatorError.h"
#include "CoreZarnKit/preview/PreviewAssetError.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/foundation/log/AppLog.h"

namespace quorvel {

namespace {

// The sentence of a failure the user is told of, for a failure that has one of its own.
std::optional<QString> ownSentence(const std::exception &error)
{
    if (const auto *api = dynamic_cast<const czk::APIError *>(&error))
        return api->userMessage();
    if (const auto *asset = dynamic_cast<const czk::PreviewAssetError *>(&error))
        return asset->errorDescription();
    if (const auto *book = dynamic_cast<const czk::BookReaderError *>(&error))
        return book->errorDescription();
    if (const auto *parse = dynamic_cast<const czk::EbookParseError *>(&error))
        return parse->errorDescription();
    if (const auto *locator = dynamic_cast<const czk::LocatorError *>(&error))
        return locator->errorDescription();
    return std::nullopt;
}

QString otherwiseOrGeneric(const QString &otherwise)
{
    return otherwise.isEmpty() ? czk::AppLanguageBundle::localized(QStringLiteral("操作失败")) : otherwise;
}

} // namespace

QString errorText(const std::exception_ptr &error, const QString &otherwise)
{
    if (!error)
        return {};
    try {
        // An exception_ptr gives no direct access to its object, so it is rethrown and caught by
        // type.
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return errorText(e, otherwise);
    } catch (...) {
    }
    // Reached only for a thrown value that is no std::exception; it has no text to log.
    return otherwiseOrGeneric(otherwise);
}

QString errorText(const std::exception &error, const QString &otherwise)
{
    if (std::optional<QString> sentence = ownSentence(error))
        return *sentence;
    // Logged only when no own sentence was found, because the user's text then says nothing of the
    // cause.
    AppLog::quick().notice(QStringLiteral("失败（用户读到的是程序的文字）：%{public}s"), QString::fromUtf8(error.what()));
    return otherwiseOrGeneric(otherwise);
}

QString errorDescription(const std::exception_ptr &error, const QString &otherwise)
{
    try {
        // Needs a non-null pointer. Handlers are tried in order, so the service error stands
        // before std::exception to keep its fuller description.
        std::rethrow_exception(error);
    } catch (const czk::APIError &e) {
        return e.description();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return otherwise;
}

} // namespace quorvel
