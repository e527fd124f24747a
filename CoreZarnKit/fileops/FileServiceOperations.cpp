// The operations of the file service that change the folder tree.
#include "CoreZarnKit/fileops/FileService.h"

#include "CoreZarnKit/fileops/FileOperationAnswers.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/support/StrictJson.h"

#include <algorithm>

namespace czk {

namespace {
using Form = QMap<QString, QString>;

// The code of the service's question before deleting shared content.
constexpr qint64 kDeleteNeedsConfirmationCode = 800007;
} // namespace

// Decodes the raw body with its own answer type, because the new folder's id may stand in any of
// three members.
QCoro::Task<QString> FileService::createFolder(QString parentId, QString name)
{
    const Form form{{QStringLiteral("pid"), parentId}, {QStringLiteral("cname"), name}};
    const auto response = co_await m_client.send(Endpoint::post(webAPIURL(QStringLiteral("files/add")), {}, form));
    const auto answer = answers::AddFolderResponse::decode(strict::parseBody(response.body));
    if (answer.state) {
        // The order is a preference: cid, then fileId, then categoryId. Absent and empty values
        // are passed over, so an empty cid with fileId "42" returns "42".
        for (const auto &candidate : {answer.cid, answer.fileId, answer.categoryId}) {
            if (candidate && !candidate->isEmpty())
                co_return *candidate;
        }
        throw APIError::decoding(QStringLiteral("新建文件夹未返回 cid"));
    }
    // A refusal without a code is reported with code 0, and one without a text gets the localized
    // message.
    throw APIError::businessFailure(answer.errnoCode.value_or(0),
                                    answer.error ? *answer.error : AppLanguageBundle::localized(QStringLiteral("新建文件夹失败")));
}

QCoro::Task<void> FileService::rename(QString fileId, QString newName)
{
    const Form form{{QStringLiteral("fid"), fileId}, {QStringLiteral("file_name"), newName}};
    co_await perform(Endpoint::post(webAPIURL(QStringLiteral("files/edit")), {}, form));
}

// An error thrown by this call can be handed to requiresDeleteConfirmation. When that returns true
// and the user agrees, the same call can be repeated with ignoreWarn set.
QCoro::Task<void> FileService::deleteFiles(QStringList ids, QString parentId, bool ignoreWarn)
{
    Form form{{QStringLiteral("pid"), parentId}, {QStringLiteral("ignore_warn"), formFlag(ignoreWarn)}};
    addIndexedIds(form, ids);
    co_await perform(Endpoint::post(webAPIURL(QStringLiteral("rb/delete")), {}, form));
}

// Only an APIError of the server kind can be the question; other exceptions give false whatever
// their text says. The code is tested first, and the message text is the fallback for a server
// error that carries another code.
bool FileService::requiresDeleteConfirmation(const std::exception &error)
{
    const auto *apiError = dynamic_cast<const APIError *>(&error);
    if (!apiError || apiError->kind() != APIError::Case::server)
        return false;
    if (apiError->serverCode() == kDeleteNeedsConfirmationCode)
        return true;
    const QString &message = apiError->text();
    // These words are compared with the message of the error, so they are literals and must not be
    // run through AppLanguageBundle: a translated word would no longer match the Chinese text.
    return message.contains(QStringLiteral("共享")) || message.contains(QStringLiteral("是否确认删除"));
}

// Asks about a planned move to targetId without starting it. The ids go comma-joined in one field
// here, whereas move adds them with addIndexedIds.
QCoro::Task<MoveConflictCheck> FileService::checkMoveConflict(QStringList ids, QString targetId)
{
    const Form form{{QStringLiteral("pid"), targetId}, {QStringLiteral("move_fids"), ids.join(u',')}};
    const auto envelope = co_await m_client.request<MoveConflictCheck>(
        Endpoint::post(webAPIURL(QStringLiteral("files/move_check_conflict")), {}, form));
    co_return envelope.unwrap();
}

// moveProid ties the move to its progress: the value sent here is the one to pass to moveProgress.
// A missing or empty one is left out of the form, and so is an empty policy.
QCoro::Task<void> FileService::move(QStringList ids, QString targetId, std::optional<QString> moveProid,
                                    std::optional<QMap<QString, MoveConflictAction>> conflictPolicy)
{
    Form form{{QStringLiteral("pid"), targetId}};
    addIndexedIds(form, ids);
    if (moveProid && !moveProid->isEmpty())
        form.insert(QStringLiteral("move_proid"), *moveProid);
    if (conflictPolicy && !conflictPolicy->isEmpty()) {
        // The policy becomes a JSON object keyed by id, sent as text in one form field. An entry
        // "12" with keepBoth gives {"12":{"action":"keep_both"}}.
        nlohmann::json policy = nlohmann::json::object();
        for (auto it = conflictPolicy->cbegin(); it != conflictPolicy->cend(); ++it)
            policy[it.key().toStdString()] = nlohmann::json{{"action", toRaw(it.value()).toStdString()}};
        // dump runs before insert, so when it throws the form has no conflict_policy field at all.
        try {
            form.insert(QStringLiteral("conflict_policy"), QString::fromStdString(policy.dump()));
        } catch (const nlohmann::json::exception &) {
            // An id that is not valid UTF-8 cannot be encoded; the move goes without a policy.
        }
    }
    co_await perform(Endpoint::post(webAPIURL(QStringLiteral("files/move")), {}, form));
}

QCoro::Task<qint64> FileService::moveProgress(QString moveProid)
{
    const auto response = co_await m_client.send(
        Endpoint::get(webAPIURL(QStringLiteral("files/move_progress")), {{QStringLiteral("move_proid"), moveProid}}));
    const auto answer = answers::MoveProgressResponse::decode(strict::parseBody(response.body));
    // A refused query is raised as an error and not returned as 0, which would look like a move
    // that has not got anywhere yet.
    if (!answer.state)
        throw APIError::decoding(QStringLiteral("移动进度查询失败"));
    // Callers can rely on a percentage from 0 to 100: a missing progress gives 0, -5 gives 0 and
    // 130 gives 100.
    co_return std::clamp<qint64>(answer.progress.value_or(0), 0, 100);
}

// Builds the same base form as move, but takes neither a progress id nor a conflict policy.
QCoro::Task<void> FileService::copy(QStringList ids, QString targetId)
{
    Form form{{QStringLiteral("pid"), targetId}};
    addIndexedIds(form, ids);
    co_await perform(Endpoint::post(webAPIURL(QStringLiteral("files/copy")), {}, form));
}

} // namespace czk
