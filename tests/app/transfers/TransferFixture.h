/*
 * Prepares a test environment holding download and upload engines, and a transfer view model that
 * runs on a separate manual clock. A test builds task states with download() and upload(), hands
 * them to loadDownloads() or loadUploads(), calls refresh() and then reads the rows through
 * visibleIds() or the model. Tasks reach the engines through stores on disk, so an engine picks up
 * a list by switching to the store's directory.
 */
#pragma once

// The transfer model over the environment's real engines, whose task lists the tests write as
// stores and load; the model's refreshes sleep on a clock of their own.
#include "tests/app/AppEnvironmentFixture.h"

#include "CoreZarnKit/download/DownloadEngine.h"
#include "CoreZarnKit/download/TransferStore.h"
#include "CoreZarnKit/upload/UploadEngine.h"
#include "CoreZarnKit/upload/UploadStore.h"
#include "Quorvel/features/transfers/TransferViewModel.h"

namespace quorvel::test {

using TransferDownStatus = czk::DownloadTaskState::Status;
using TransferUpStatus = czk::UploadTaskState::Status;

// The demo drive's folder "文档" (its files are listed by the dedicated listing).
inline const QString kTransferFolder = QStringLiteral("9007199254740993");
inline const QString kTransferFolderPickCode = QStringLiteral("pc54740993");

// Lets resumed waits and deferred deletions run, for tests without the environment's fixture.
inline void settleEvents(int turns = 5)
{
    for (int i = 0; i < turns; ++i) {
        QCoreApplication::processEvents();
        // processEvents() does not deliver deferred deletions by itself, so they are sent
        // explicitly; repeating both steps lets work posted in one turn run in the next.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

class TransferModelTest : public AppEnvironmentTest {
protected:
    void SetUp() override
    {
        AppEnvironmentTest::SetUp();
        storeSession();
        makeEnvironment();
        // The model is built from the environment's services, so the environment must exist by
        // now.
        m_model = std::make_unique<TransferViewModel>(env().transferServices(), m_modelClock);
    }
    void TearDown() override
    {
        // The model goes first, while the environment whose services it was given is still up.
        m_model.reset();
        AppEnvironmentTest::TearDown();
    }

    czk::DownloadEngine &downloads() { return env().downloadEngine(); }
    czk::UploadEngine &uploads() { return env().uploadEngine(); }

    czk::DownloadTaskState download(const QString &id, TransferDownStatus status, double added = 0,
                                    std::optional<QString> groupId = std::nullopt)
    {
        czk::DownloadTaskState t;
        t.id = id;
        t.fileName = id + QStringLiteral(".bin");
        t.totalBytes = 100;
        t.status = status;
        t.receivedBytes = status == TransferDownStatus::completed ? 100 : 0;
        t.destinationPath = m_downloads + QLatin1Char('/') + t.fileName;
        // The last argument is an offset in seconds from one fixed moment, so tasks given 0 and 10
        // have a known order of age.
        t.addedAt = czk::ReferenceDate::fromReferenceSeconds(700'000'000 + added).value();
        t.groupId = groupId;
        if (groupId) {
            t.groupName = QStringLiteral("Lab 资料");
            t.relativePath = QStringLiteral("Lab 资料/") + t.fileName;
            // A grouped file lands inside the group's folder, so this replaces the flat path set
            // above.
            t.destinationPath = m_downloads + QStringLiteral("/Lab 资料/") + t.fileName;
        }
        return t;
    }
    czk::UploadTaskState upload(const QString &id, TransferUpStatus status, std::optional<QString> groupId = std::nullopt)
    {
        czk::UploadTaskState t;
        t.id = id;
        t.fileName = id + QStringLiteral(".txt");
        t.sourcePath = m_folder.filePath(t.fileName);
        t.sourceBookmark = t.sourcePath.toUtf8();
        t.targetDirectoryId = QStringLiteral("0");
        t.totalBytes = 10;
        t.status = status;
        t.addedAt = czk::ReferenceDate::fromReferenceSeconds(700'000'000).value();
        t.groupId = groupId;
        if (groupId)
            t.groupName = QStringLiteral("Folder");
        return t;
    }
    void loadDownloads(const QList<czk::DownloadTaskState> &tasks)
    {
        // The counter is shared with loadUploads() and raised before use, so each load gets a
        // fresh directory and a second load in one test cannot mix with the first.
        const QString dir = m_folder.filePath(QStringLiteral("store-d%1").arg(++m_stores));
        czk::TransferStore store(dir);
        // The save has to finish before the switch, or the engine could be pointed at a directory
        // without the tasks.
        run(store.saveAndWait(tasks));
        downloads().switchStore(dir);
    }
    void loadUploads(const QList<czk::UploadTaskState> &tasks)
    {
        const QString dir = m_folder.filePath(QStringLiteral("store-u%1").arg(++m_stores));
        czk::UploadStore store(dir);
        run(store.saveAndWait(tasks));
        uploads().switchStore(dir);
    }
    // Lets a pending refresh fire.
    void refresh()
    {
        // This clock stands still until it is advanced, so a delayed refresh waits for this call;
        // settle() then lets the resulting work run.
        m_modelClock->advance(5);
        settle();
    }
    QStringList visibleIds()
    {
        QStringList ids;
        for (const TransferItem &row : m_model->items())
            ids << row.id;
        return ids;
    }

    // Declared before the model and made with the fixture, so it is ready when SetUp() passes it
    // on.
    std::shared_ptr<platform::ManualClock> m_modelClock = std::make_shared<platform::ManualClock>();
    std::unique_ptr<TransferViewModel> m_model;
    int m_stores = 0;
};

} // namespace quorvel::test
