// The file service's calls of the batch rename: the rename session and the saved rule
// combinations on the auxiliary host, the rename and its history on the web API.
#include "CoreZarnKit/fileops/FileService.h"

#include "CoreZarnKit/rename/RenameSessionAnswers.h"

namespace czk {

namespace {

using Form = QMap<QString, QString>;

// Shared by the five calls on saved combinations. The action field tells get, add, edit and delete
// apart; fetchCommonRenameRule sends a rid without an action.
const QString kCommonRulesPath = QStringLiteral("rename/common_rules.php");

// The slash after the host is added here, so path must come without a leading one.
QString auxiliaryURL(const APIClient &client, const QString &path)
{
    return QStringLiteral("https://") + client.hosts().auxiliary + u'/' + path;
}

} // namespace

// Flattens the list into form fields named by position: the new name of the second entry is
// file_list[1][file_new_name]. Ignored entries stay in the list with their flag set, so the
// positions match those in entries and have no gaps.
QMap<QString, QString> FileService::renameFileListForm(const QList<BatchRenameEntry> &entries)
{
    Form form;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const BatchRenameEntry &entry = entries[i];
        const FileItem &item = entry.item;
        const QString prefix = QStringLiteral("file_list[") + QString::number(i) + u']';
        // A folder is "0" and a file "1"; the same value is sent below as both file_type and
        // file_category.
        const QString fileType = item.isFolder ? QStringLiteral("0") : QStringLiteral("1");
        // A missing definition and one of 0 or less both mean no video. A definition of 4 sends a
        // set iv flag and vdi "4"; a missing one sends a cleared flag and vdi "0".
        const bool isVideo = item.videoDefinition && *item.videoDefinition > 0;
        form.insert(prefix + QStringLiteral("[file_id]"), item.id);
        form.insert(prefix + QStringLiteral("[file_name]"), item.name);
        form.insert(prefix + QStringLiteral("[file_new_name]"), entry.newName);
        form.insert(prefix + QStringLiteral("[file_type]"), fileType);
        // A folder sends an empty ico even if its item has an extension.
        form.insert(prefix + QStringLiteral("[ico]"), item.isFolder ? QString() : item.ext);
        form.insert(prefix + QStringLiteral("[iv]"), formFlag(isVideo));
        form.insert(prefix + QStringLiteral("[vdi]"), QString::number(item.videoDefinition.value_or(0)));
        form.insert(prefix + QStringLiteral("[path]"), QString());
        form.insert(prefix + QStringLiteral("[sha1]"), item.sha1.value_or(QString()));
        form.insert(prefix + QStringLiteral("[shared]"), formFlag(item.isShared));
        form.insert(prefix + QStringLiteral("[file_category]"), fileType);
        form.insert(prefix + QStringLiteral("[ignore]"), formFlag(entry.ignored));
    }
    return form;
}

// The first step of a rename session. The returned id is what previewRenames and
// closeRenameSession need, so the caller has to keep it until the session is closed.
QCoro::Task<QString> FileService::openRenameSession(QList<BatchRenameEntry> entries)
{
    const auto response = co_await m_client.send(Endpoint::post(
        auxiliaryURL(m_client, QStringLiteral("rename/set_names.php")), {}, renameFileListForm(entries)));
    co_return renamewire::sessionId(response.body);
}

QCoro::Task<BatchRenameResetResult> FileService::previewRenames(QString reqId, QList<RenameRule> rules)
{
    // The rules supply the base fields. req_id is inserted afterwards, and since insert replaces
    // an existing key, the session id holds even against a rule field of that name.
    Form form = RenameRule::formFields(rules);
    form.insert(QStringLiteral("req_id"), reqId);
    const auto response = co_await m_client.send(
        Endpoint::post(auxiliaryURL(m_client, QStringLiteral("rename/reset_names.php")), {}, form));
    co_return renamewire::resetResult(response.body);
}

// The body of the answer is not read, so a refusal written there goes unnoticed; the caller sees
// an error only if send itself throws.
QCoro::Task<void> FileService::closeRenameSession(QString reqId)
{
    co_await m_client.send(Endpoint::post(auxiliaryURL(m_client, QStringLiteral("rename/clean_names.php")), {},
                                          Form{{QStringLiteral("req_id"), reqId}}));
}

// Carries out the rename on the web API. It takes the final names directly and no session id, so
// it does not depend on an open session.
QCoro::Task<void> FileService::batchRename(QMap<QString, QString> newNames)
{
    Form form{{QStringLiteral("format"), QStringLiteral("json")}};
    // The map's key is the file id and becomes part of the field name: id "7" with "a.txt" is sent
    // as files_new_name[7]=a.txt. An empty map still sends a request, with format alone.
    for (auto it = newNames.constBegin(); it != newNames.constEnd(); ++it)
        form.insert(QStringLiteral("files_new_name[") + it.key() + u']', it.value());
    co_await perform(Endpoint::post(webAPIURL(QStringLiteral("files/batch_rename")), {}, form));
}

// Fetches one page per call, newest first by creation time. offset and limit are passed on
// unchecked, so stepping through the pages is up to the caller.
QCoro::Task<RenameHistoryPage> FileService::fetchRenameHistory(QStringList fileIds, qint64 offset, qint64 limit)
{
    const Form form{
        {QStringLiteral("file_ids"), fileIds.join(u',')},
        {QStringLiteral("type"), QStringLiteral("6")},
        {QStringLiteral("offset"), QString::number(offset)},
        {QStringLiteral("limit"), QString::number(limit)},
        {QStringLiteral("sort"), QStringLiteral("create_time")},
        {QStringLiteral("order"), QStringLiteral("desc")},
    };
    const auto response =
        co_await m_client.send(Endpoint::post(webAPIURL(QStringLiteral("history/renamelist")), {}, form));
    co_return renamewire::historyPage(response.body);
}

// Reads the raw entries first and converts them one by one, so that a single entry can be dropped
// without failing the call.
QCoro::Task<QList<BatchRenameCommonRule>> FileService::listCommonRenameRules()
{
    const Form query{
        {QStringLiteral("action"), QStringLiteral("get")},
        {QStringLiteral("offset"), QStringLiteral("0")},
        {QStringLiteral("limit"), QStringLiteral("999")},
    };
    const auto envelope = co_await m_client.request<QList<BatchRenameCommonRule::Raw>>(
        Endpoint::get(auxiliaryURL(m_client, kCommonRulesPath), query));
    QList<BatchRenameCommonRule> combinations;
    for (const auto &raw : envelope.unwrap()) {
        // An entry that fromRaw cannot turn into a combination is skipped, so the result can be
        // shorter than the service's list.
        if (auto combination = BatchRenameCommonRule::fromRaw(raw))
            combinations.append(std::move(*combination));
    }
    co_return combinations;
}

QCoro::Task<QList<RenameRule>> FileService::fetchCommonRenameRule(qint64 rid)
{
    const auto envelope = co_await m_client.request<BatchRenameCommonRule::Raw>(
        Endpoint::get(auxiliaryURL(m_client, kCommonRulesPath), Form{{QStringLiteral("rid"), QString::number(rid)}}));
    const auto combination = BatchRenameCommonRule::fromRaw(envelope.unwrap());
    // Here the one entry is the whole answer, so an unusable one is an error, where
    // listCommonRenameRules would skip it.
    if (!combination)
        throw APIError::decoding(QStringLiteral("规则不存在"));
    co_return combination->rules;
}

// The rules are stored as one JSON text in a single field, unlike in previewRenames, which spreads
// them over form fields.
QCoro::Task<void> FileService::addCommonRenameRule(QString name, QList<RenameRule> rules)
{
    const Form form{
        {QStringLiteral("action"), QStringLiteral("add")},
        {QStringLiteral("rule_name"), name},
        {QStringLiteral("rules"), RenameRule::jsonString(rules)},
    };
    co_await perform(Endpoint::post(auxiliaryURL(m_client, kCommonRulesPath), {}, form));
}

// Sends the id and the new name but no rules, so this call cannot replace the rules of a
// combination.
QCoro::Task<void> FileService::editCommonRenameRule(qint64 rid, QString name)
{
    const Form form{
        {QStringLiteral("action"), QStringLiteral("edit")},
        {QStringLiteral("rid"), QString::number(rid)},
        {QStringLiteral("rule_name"), name},
    };
    co_await perform(Endpoint::post(auxiliaryURL(m_client, kCommonRulesPath), {}, form));
}

QCoro::Task<void> FileService::deleteCommonRenameRule(qint64 rid)
{
    const Form form{{QStringLiteral("action"), QStringLiteral("delete")}, {QStringLiteral("rid"), QString::number(rid)}};
    co_await perform(Endpoint::post(auxiliaryURL(m_client, kCommonRulesPath), {}, form));
}

} // namespace czk
