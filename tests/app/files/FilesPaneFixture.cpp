#include "tests/app/files/FilesPaneFixture.h"
#include "tests/support/WaitUntil.h"

#include "CoreZarnKit/files/FileListCache.h"
#include "Quorvel/foundation/components/filelist/FileListPreferences.h"

#include <QJsonArray>

namespace quorvel::test {

QCoro::Task<czk::DownloadInfo> StandInTextSource::downloadInfo(const QString &pickCode)
{
    // Counted before the service is asked, so each call counts, also one that gets no usable
    // answer.
    ++requests;
    const QByteArray body = StandInService::shared().testControl(
        "POST", QStringLiteral("webapi.zarn.example"), QStringLiteral("/__test/pane/address"),
        QJsonDocument(QJsonObject{{QStringLiteral("pick_code"), pickCode}}).toJson(QJsonDocument::Compact));
    const QJsonObject answer = QJsonDocument::fromJson(body).object();
    czk::DownloadInfo info;
    info.url = QUrl(answer.value(QStringLiteral("url")).toString());
    // The cookie comes as an array of two, the name and then the value; it is kept in the map that
    // applyHeaders is later given.
    const QJsonArray cookie = answer.value(QStringLiteral("cookie")).toArray();
    info.cdnCookies[cookie.at(0).toString()] = cookie.at(1).toString();
    co_return info;
}

void StandInTextSource::applyHeaders(czk::URLRequest &request, const std::map<QString, QString> &cdnCookies) const
{
    QStringList pairs;
    for (const auto &[name, value] : cdnCookies)
        pairs << name + u'=' + value;
    // All cookies go into one header, as name=value pairs joined by a semicolon and a space.
    request.setValue(pairs.join(QStringLiteral("; ")).toUtf8(), "Cookie");
}

void FilesPaneTest::SetUp()
{
    AppEnvironmentTest::SetUp();
    makeEnvironment();
    logIn();
    settle();
    // Last, so that the requests of the sign-in lie before the mark and requestsAt leaves them
    // out.
    markRequests();
}

void FilesPaneTest::markRequests()
{
    const auto all = service().requests();
    // Ids grow along the log, so the newest one is enough as a mark: requestsAt takes ids strictly
    // above it. With an empty log the mark is 0 and every later request counts.
    m_requestMark = all.empty() ? 0 : all.back().id;
}

namespace {
const QString kRemarkGate = QStringLiteral("remark read");
} // namespace

void FilesPaneTest::holdRemarkReads()
{
    ScriptedAnswer held;
    held.method = "*";
    held.path = QStringLiteral("/category/get");
    held.body = "<html>";
    held.gate = kRemarkGate;
    service().script(held);
    m_remarkReadsHeld = true;
}

void FilesPaneTest::releaseRemarkReads()
{
    m_remarkReadsHeld = false;
    // Counted before the gate opens. Taken afterwards, the number could already include the read
    // that is awaited, and the wait would then run out.
    const size_t described = service().requestsTo(QStringLiteral("/files/desc")).size();
    service().openGate(kRemarkGate);
    EXPECT_TRUE(waitUntil([&] {
        const std::vector<LoggedRequest> reads = service().requestsTo(QStringLiteral("/files/desc"));
        return reads.size() > described && reads.back().completed;
    })) << "the held remark read did not end";
}

void FilesPaneTest::TearDown()
{
    // A test that stopped short: the read ends while the program it reads for is still there.
    if (m_remarkReadsHeld)
        releaseRemarkReads();
    // The panes work on the environment's services, so they go first; the cache's queue is flushed
    // after them, when no pane can add to it, and before the base class takes the environment
    // down.
    m_panes.clear();
    czk::FileListCache::flushQueue();
    AppEnvironmentTest::TearDown();
}

std::unique_ptr<FilesViewModel> FilesPaneTest::makePane(bool starredOnly, std::optional<FilesViewModel::HistoryKind> history,
                                                        bool calibrates, bool remembers)
{
    auto pane = std::make_unique<FilesViewModel>(env().filesServices(), starredOnly, history, calibrates, remembers);
    return pane;
}

std::unique_ptr<FilesViewModel> FilesPaneTest::paneShowing(const QString &folder, qsizetype count)
{
    auto pane = makePane(false, std::nullopt, true, false);
    pane->navigate(folder);
    // All three have to hold at once: the folder's id alone could already be the new one while the
    // entries are still on their way.
    EXPECT_TRUE(waitUntil([&] { return pane->currentDirectoryId() == folder && pane->items().size() == count
                                       && !pane->isLoading(); }));
    return pane;
}

std::unique_ptr<FilesViewModel> FilesPaneTest::paneShowing(const QString &folder)
{
    auto pane = makePane(false, std::nullopt, true, false);
    pane->navigate(folder);
    // Not for an empty folder: there the wait would run out. The overload with a count takes 0.
    EXPECT_TRUE(waitUntil([&] { return pane->currentDirectoryId() == folder && !pane->items().isEmpty()
                                       && !pane->isLoading(); }));
    return pane;
}

void FilesPaneTest::setScrollMode(bool scroll)
{
    m_defaults->set(FileListPreferences::kPagingModeKey, scroll ? QStringLiteral("scroll") : QStringLiteral("paged"));
}

std::vector<LoggedRequest> FilesPaneTest::requestsAt(const QString &path) const
{
    std::vector<LoggedRequest> matching;
    for (auto &request : service().requests()) {
        if (request.id > m_requestMark && request.path == path)
            matching.push_back(request);
    }
    return matching;
}

std::vector<QMap<QString, QString>> FilesPaneTest::listings() const
{
    std::vector<QMap<QString, QString>> queries;
    for (const auto &request : requestsAt(QStringLiteral("/files")))
        queries.push_back(request.queryItems());
    return queries;
}

QJsonObject FilesPaneTest::control(const QString &path, const QJsonObject &body)
{
    const QByteArray answer = service().testControl("POST", QStringLiteral("webapi.zarn.example"), path,
                                                    QJsonDocument(body).toJson(QJsonDocument::Compact));
    return QJsonDocument::fromJson(answer).object();
}

QString FilesPaneTest::makeFolder(const QString &parent, const QString &name, int count)
{
    const QString folder = control(QStringLiteral("/__test/pane/drive"),
                                   {{"action", "add"}, {"pid", parent}, {"name", name}, {"folder", true}})
                               .value(QStringLiteral("id"))
                               .toString();
    // The files are added by one request that carries the name pattern and the count. With a count
    // of 0 the folder stays empty.
    if (count > 0)
        control(QStringLiteral("/__test/pane/drive"),
                {{"action", "add"}, {"pid", folder}, {"name", QStringLiteral("f{n}.txt")}, {"count", count}});
    return folder;
}

bool FilesPaneTest::settled(FilesViewModel &pane)
{
    // Reports a timeout only through its result, so the caller has to check it.
    return waitUntil([&] { return !pane.isLoading() && pane.listing()->revalidatingCount() == 0; });
}

QList<czk::FileItem> FilesPaneTest::itemsIn(const QString &folder)
{
    auto pane = makePane(false, std::nullopt, true, false);
    pane->navigate(folder);
    if (!waitUntil([&] { return pane->currentDirectoryId() == folder && !pane->isLoading(); })) {
        // An entry that no folder holds, so that a failed load cannot pass for an empty folder,
        // and the comparison in the test prints the reason.
        czk::FileItem failed;
        failed.id = failed.name = QStringLiteral("<not loaded>");
        return {failed};
    }
    load(*pane);
    return pane->items();
}

QStringList FilesPaneTest::idsIn(const QString &folder)
{
    QStringList ids;
    for (const auto &item : itemsIn(folder))
        ids << item.id;
    return ids;
}

czk::FileItem FilesPaneTest::shownItem(const FilesViewModel &pane, const QString &name)
{
    for (const czk::FileItem &item : pane.items())
        if (item.name == name)
            return item;
    // The failure does not end the test: the caller goes on with an empty entry, and selectShown
    // then puts an empty id into the selection. Of several entries with the same name the first is
    // taken.
    ADD_FAILURE() << "no entry " << name.toStdString();
    return {};
}

void FilesPaneTest::selectShown(FilesViewModel &pane, const QStringList &names)
{
    QSet<QString> selection;
    for (const QString &name : names)
        selection << shownItem(pane, name).id;
    pane.setSelection(selection);
}

QStringList FilesPaneTest::names(const FilesViewModel &pane)
{
    QStringList result;
    for (const auto &item : pane.items())
        result << item.name;
    return result;
}

} // namespace quorvel::test
