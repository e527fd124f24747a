// The launch resumer over recording engines.
#include "tests/kit/transfer/RecordingEngines.h"

#include "CoreZarnKit/transfercontrol/TransferLaunchResumer.h"
#include "CoreZarnKit/transfercontrol/TransferPreferences.h"

#include <gtest/gtest.h>

using czk::DownloadTaskState;
using czk::TransferLaunchResumer;
using czk::TransferPreferences;
using Status = czk::DownloadTaskState::Status;
using Summary = czk::UploadEngineInterface::TaskSummary;
using namespace transfertest;

namespace {

// Without a group the task stands alone; the group is what marks it as part of a folder.
DownloadTaskState download(const QString &id, Status status, std::optional<QString> group = std::nullopt)
{
    DownloadTaskState task;
    task.id = id;
    task.status = status;
    task.groupId = std::move(group);
    return task;
}

TransferPreferences resumeOn(bool on)
{
    TransferPreferences preferences;
    preferences.resumeUnfinishedTransfersOnLaunch = on;
    return preferences;
}

class TransferLaunchResumerTest : public ::testing::Test {
protected:
    // Both engines record into this one list, so a test sees the order of calls across them. It
    // must be declared before them, because their initializers use it.
    QStringList calls;
    RecordingDownloadEngine downloads{calls};
    RecordingUploadEngine uploads{calls};
    TransferLaunchResumer resumer;
};

} // namespace

TEST_F(TransferLaunchResumerTest, ResumesPausedAndFailedTasksInListOrder)
{
    const QString placeholder = DownloadTaskState::kFolderPlaceholderPrefix + QStringLiteral("g1");
    // The placeholder is failed like c but is skipped for its id prefix, while g, a real task of
    // the same group, is resumed. Completed, running, waiting and preparing tasks are left alone.
    downloads.taskList = {download("a", Status::paused), download("b", Status::completed), download(placeholder, Status::failed, "g1"),
                          download("c", Status::failed), download("d", Status::running), download("e", Status::waiting),
                          download("f", Status::preparing), download("g", Status::paused, "g1")};
    // u2 and u3 are both failed and grouped and differ in the last field: the empty one is left
    // out. u1 has it empty too but belongs to no group, so it is resumed.
    uploads.summaries = {Summary{"u1", "paused", std::nullopt, ""}, Summary{"u2", "failed", "g", ""},
                         Summary{"u3", "failed", "g", "42"}, Summary{"u4", "hashing", std::nullopt, "1"},
                         Summary{"u5", "completed", std::nullopt, "1"}};
    resumer.resumeIfNeeded(true, resumeOn(true), downloads, uploads);
    EXPECT_EQ(calls, (QStringList{"download.resume=[a,c,g]", "upload.resume=[u1,u3]"}));
    EXPECT_TRUE(resumer.hasHandledLaunch);

    // Once per run, whatever is unfinished later.
    downloads.taskList.append(download("h", Status::failed));
    // h would qualify, but hasHandledLaunch is already set, so the engines are not called again.
    resumer.resumeIfNeeded(true, resumeOn(true), downloads, uploads);
    EXPECT_EQ(calls.size(), 2);
}

TEST_F(TransferLaunchResumerTest, SwitchedOffUsesUpTheRun)
{
    downloads.taskList = {download("a", Status::paused)};
    // The switch is off, yet the launch counts as handled, so turning it on later in the same run
    // resumes nothing.
    resumer.resumeIfNeeded(true, resumeOn(false), downloads, uploads);
    EXPECT_TRUE(resumer.hasHandledLaunch);
    resumer.resumeIfNeeded(true, resumeOn(true), downloads, uploads);
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(TransferLaunchResumerTest, WaitsForASessionAndCallsBothEnginesEvenWithNothingToResume)
{
    // Without a session the launch is not used up, which lets the later call with one do the work.
    resumer.resumeIfNeeded(false, resumeOn(true), downloads, uploads);
    EXPECT_FALSE(resumer.hasHandledLaunch);
    EXPECT_TRUE(calls.isEmpty());
    resumer.resumeIfNeeded(true, resumeOn(true), downloads, uploads);
    // The engines are called even with empty lists, downloads first.
    EXPECT_EQ(calls, (QStringList{"download.resume=[]", "upload.resume=[]"}));
}
