#include "CoreZarnKit/download/DownloadEngine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Status = czk::DownloadTaskState::Status;

class DownloadEngineQueueTest : public ::testing::Test {
protected:
    czk::DownloadRequest request(const QString &pickCode, std::optional<QString> relative = std::nullopt)
    {
        return czk::DownloadRequest{pickCode, pickCode + QStringLiteral(".bin"), 10, m_folder.path(), relative,
                                    std::nullopt, false};
    }
    QStringList ids() const
    {
        QStringList list;
        for (const auto &task : m_engine.tasks())
            list << task.id;
        return list;
    }
    QTemporaryDir m_folder;
    czk::DownloadEngine m_engine{m_folder.filePath(QStringLiteral("store"))};
};

TEST_F(DownloadEngineQueueTest, RequestsAreAddedOnceInOrderAtTheFront)
{
    m_engine.addFile(QStringLiteral("old"), QStringLiteral("old.bin"), 1, m_folder.path());
    m_engine.addRequests({request(QStringLiteral("a")), request(QStringLiteral("b")), request(QStringLiteral("a")),
                          request(QStringLiteral("old"))},
                         QStringLiteral("g"), QStringLiteral("G"), false);
    EXPECT_EQ(ids(), (QStringList{"a", "b", "old"})) << "repeats and listed pick codes are skipped";
    EXPECT_EQ(m_engine.task(QStringLiteral("a"))->groupName, QStringLiteral("G"));
    EXPECT_EQ(m_engine.task(QStringLiteral("a"))->status, Status::waiting);
    m_engine.addRequests({}, std::nullopt, std::nullopt, true);
    EXPECT_EQ(ids().size(), 3);
}

TEST_F(DownloadEngineQueueTest, AddingRemovesAStalePartialFile)
{
    const QString partial = m_folder.filePath(QStringLiteral("x.bin.part"));
    QFile file(partial);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    m_engine.addRequests({request(QStringLiteral("x"))}, std::nullopt, std::nullopt, true);
    EXPECT_FALSE(QFile::exists(partial));
}

TEST_F(DownloadEngineQueueTest, PlaceholdersAreKeptWhileActiveAndSealedOrFailed)
{
    m_engine.addFolderPlaceholder(QStringLiteral("g"), QStringLiteral("Folder"), m_folder.path());
    m_engine.addFolderPlaceholder(QStringLiteral("g"), QStringLiteral("Other"), m_folder.path());
    ASSERT_EQ(ids(), QStringList{QStringLiteral("__folder_download__g")});
    const auto placeholder = *m_engine.task(QStringLiteral("__folder_download__g"));
    EXPECT_EQ(placeholder.fileName, QStringLiteral("Folder")) << "an active placeholder stays";
    EXPECT_EQ(placeholder.status, Status::preparing);
    EXPECT_TRUE(placeholder.isFolderPlaceholder());
    EXPECT_EQ(placeholder.destinationPath, m_folder.filePath(QStringLiteral("Folder")));

    m_engine.failFolderEnumeration(QStringLiteral("g"), QStringLiteral("文件列表计算失败：x"));
    EXPECT_EQ(m_engine.task(QStringLiteral("__folder_download__g"))->status, Status::failed);
    EXPECT_TRUE(m_engine.isGroupSealed(QStringLiteral("g")));
    m_engine.addFolderPlaceholder(QStringLiteral("g"), QStringLiteral("Again"), m_folder.path());
    EXPECT_EQ(m_engine.task(QStringLiteral("__folder_download__g"))->fileName, QStringLiteral("Again"))
        << "a failed placeholder is replaced";
    EXPECT_FALSE(m_engine.isGroupSealed(QStringLiteral("g")));

    m_engine.addRequests({request(QStringLiteral("m"), QStringLiteral("m.bin"))}, QStringLiteral("g"),
                         QStringLiteral("Again"), false);
    m_engine.sealGroup(QStringLiteral("g"));
    EXPECT_EQ(ids(), QStringList{QStringLiteral("m")}) << "a group with members drops its placeholder";

    m_engine.addFolderPlaceholder(QStringLiteral("e"), QStringLiteral("Empty"), m_folder.path());
    m_engine.sealGroup(QStringLiteral("e"));
    EXPECT_EQ(m_engine.task(QStringLiteral("__folder_download__e"))->status, Status::completed);
    EXPECT_TRUE(QFileInfo(m_folder.filePath(QStringLiteral("Empty"))).isDir());

    m_engine.resume({QStringLiteral("__folder_download__e")});
    EXPECT_EQ(m_engine.task(QStringLiteral("__folder_download__e"))->status, Status::completed)
        << "only paused and failed tasks resume";
    m_engine.switchStore(m_folder.filePath(QStringLiteral("other")));
    EXPECT_TRUE(m_engine.tasks().isEmpty());
}

} // namespace
