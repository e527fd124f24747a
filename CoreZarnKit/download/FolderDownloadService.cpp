/*
 * Lists the folders and files below a shared or stored folder, named by its pick code, through the
 * web API. fetchPage sends one request, decodes the answer and turns an unreadable or refused one
 * into an APIError, so its callers see only successful answers. fetchFolderTree walks all pages
 * itself and returns the whole folder list, while fetchFiles returns one page and leaves the
 * paging to its caller. Both skip entries that lack the fields they need.
 */
#include "CoreZarnKit/download/FolderDownloadService.h"

#include "CoreZarnKit/support/StrictJson.h"

namespace czk {

// One entry type serves both lists, so every member is optional here. fetchFolderTree needs fid,
// fn and pid, fetchFiles needs pid and pc, and each checks for its own.
FolderDownloadService::Entry FolderDownloadService::Entry::decode(const nlohmann::json &json)
{
    using namespace strict;
    requireObject(json, "list entry");
    Entry e;
    e.fid = decodeOptionalMember<FlexibleID>(json, "fid");
    e.fn = optionalString(json, "fn");
    e.pid = decodeOptionalMember<FlexibleID>(json, "pid");
    e.pc = optionalString(json, "pc");
    e.fs = decodeOptionalMember<FlexibleInt>(json, "fs");
    e.sha = optionalString(json, "sha");
    e.sha1 = optionalString(json, "sha1");
    e.fileSha1 = optionalString(json, "file_sha1");
    return e;
}

FolderDownloadService::Root FolderDownloadService::Root::decode(const nlohmann::json &json)
{
    using namespace strict;
    requireObject(json, "root");
    Root r;
    const auto *fid = optionalMember(json, "fid");
    // A root may be absent from the data, but one that is there must have its fid; without it the
    // whole answer fails to decode.
    if (!fid)
        throw JsonDecodingError("member \"fid\" of \"root\" is missing");
    r.fid = FlexibleID::decode(*fid);
    r.fn = optionalString(json, "fn");
    return r;
}

FolderDownloadService::DataBox FolderDownloadService::DataBox::decode(const nlohmann::json &json)
{
    using namespace strict;
    requireObject(json, "data");
    DataBox d;
    if (const auto *root = optionalMember(json, "root"))
        d.root = Root::decode(*root);
    d.list = optionalArray<Entry>(json, "list");
    d.hasNextPage = optionalBool(json, "has_next_page");
    return d;
}

FolderDownloadService::Response FolderDownloadService::Response::decode(const nlohmann::json &json)
{
    using namespace strict;
    requireObject(json, "answer");
    Response r;
    // The only required member: without it success and refusal could not be told apart. A refusal
    // without data still decodes, so fetchPage can report its message.
    r.state = requiredBool(json, "state");
    r.msg = optionalString(json, "msg");
    r.error = optionalString(json, "error");
    r.errNo = optionalInteger(json, "errno");
    if (const auto *data = optionalMember(json, "data"))
        r.data = DataBox::decode(*data);
    return r;
}

FolderDownloadService::FolderDownloadService(APIClient &client) : m_client(client) {}

// The arguments are taken by value because the coroutine is suspended while the request runs, when
// references to a caller's temporaries could dangle.
QCoro::Task<FolderDownloadService::Response> FolderDownloadService::fetchPage(QString path, QString pickCode,
                                                                               qint64 page, qint64 perPage,
                                                                               platform::CancelToken token)
{
    const QString url = QStringLiteral("https://") + m_client.hosts().webAPI + QStringLiteral("/files/") + path;
    const Endpoint endpoint = Endpoint::get(url, {{QStringLiteral("pickcode"), pickCode},
                                                  {QStringLiteral("page"), QString::number(page)},
                                                  {QStringLiteral("per_page"), QString::number(perPage)}});
    const auto response = co_await m_client.send(endpoint, {}, token);
    Response answer;
    // Only decoding is wrapped. Errors thrown by the send above, cancellation included, reach the
    // caller unchanged.
    try {
        answer = Response::decode(strict::parseBody(response.body));
    } catch (const std::exception &e) {
        throw APIError::decoding(QString::fromUtf8(e.what()));
    }
    if (!answer.state)
        throw APIError::businessFailure(answer.errNo.value_or(0), answer.msg ? *answer.msg : answer.error.value_or(QString()));
    co_return answer;
}

QCoro::Task<FolderDownloadService::FolderTree> FolderDownloadService::fetchFolderTree(QString pickCode,
                                                                                       platform::CancelToken token)
{
    FolderTree tree;
    // Pages count from 1. A page that fails or is cancelled throws out of the loop, so a caller
    // never takes a partly read tree for a complete one.
    for (qint64 page = 1;; ++page) {
        token.throwIfCancelled();
        const Response answer = co_await fetchPage(QStringLiteral("downfolders"), pickCode, page, kFolderPageSize, token);
        if (!answer.data)
            co_return tree;
        // A page without a root leaves the id from an earlier page in place.
        if (answer.data->root)
            tree.rootId = answer.data->root->fid.value;
        for (const Entry &entry : answer.data->list.value_or(QList<Entry>())) {
            // A folder without its id, name or parent cannot be placed in the tree.
            if (entry.fid && entry.fn && entry.pid)
                tree.folders.append(DownFolder{entry.fid->value, *entry.fn, entry.pid->value});
        }
        // A missing flag counts as the last page, which keeps the loop from asking on without end.
        if (!answer.data->hasNextPage.value_or(false))
            co_return tree;
    }
}

QCoro::Task<FolderDownloadService::FilePage> FolderDownloadService::fetchFiles(QString pickCode, qint64 page,
                                                                               qint64 perPage, platform::CancelToken token)
{
    const Response answer = co_await fetchPage(QStringLiteral("downfiles"), pickCode, page, perPage, token);
    FilePage result;
    if (!answer.data)
        co_return result;
    for (const Entry &entry : answer.data->list.value_or(QList<Entry>())) {
        if (!entry.pid || !entry.pc)
            continue;
        // The first hash present wins, in the order sha, sha1, file_sha1. With none the file is
        // still listed, just without a hash, as a missing size is listed as 0.
        std::optional<QString> sha1 = entry.sha ? entry.sha : entry.sha1 ? entry.sha1 : entry.fileSha1;
        result.files.append(DownFile{entry.pid->value, *entry.pc, entry.fs ? entry.fs->value : 0, sha1});
    }
    // Skipped entries can make a page shorter than perPage, or empty, while more follow, so this
    // flag and not the number of files tells whether to go on.
    result.hasNextPage = answer.data->hasNextPage.value_or(false);
    co_return result;
}

} // namespace czk
