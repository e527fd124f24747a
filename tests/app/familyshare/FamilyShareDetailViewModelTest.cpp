// The contents model of one opened shared folder over HTTP: the listing with its pages, path,
// summary, sort and refresh, the rights, and the operations with their refusals, the upload
// gate and the uploads into the shared folder.
#include "tests/app/familyshare/FamilyShareFixture.h"

#include "CoreZarnKit/download/DownloadEngine.h"
#include "CoreZarnKit/download/DownloadInfo.h"
#include "CoreZarnKit/upload/UploadEngine.h"
#include "Quorvel/features/familyshare/FamilyShareDetailViewModel.h"
#include "Quorvel/foundation/ui/AppEvents.h"

#include <QDir>
#include <QFile>

using namespace std::chrono_literals;

namespace quorvel::test {
namespace {

using czk::FamilyShareKind;
using czk::FileSort;
using czk::ShareCrumb;

constexpr qint64 kGiB = qint64(1) << 30;

class FamilyShareDetailTest : public FamilyShareTest {
protected:
    void TearDown() override
    {
        // The model goes before the base fixture takes down the services it was built on.
        m_model.reset();
        FamilyShareTest::TearDown();
    }
    // The new model is built before the old one is destroyed. A reference returned by an earlier
    // call is dead after this one.
    FamilyShareDetailViewModel &open(czk::FamilyShareItem item)
    {
        m_model = std::make_unique<FamilyShareDetailViewModel>(env().familyShareServices(), std::move(item));
        return *m_model;
    }
    // Someone else's share: what the user may do here comes from the privileges that
    // loadPrivileges() reads.
    FamilyShareDetailViewModel &openFamily()
    {
        return open(shareItem(kFamily, kFamilyTop, QStringLiteral("家庭相册"), FamilyShareKind::others));
    }
    // The user's own share, where the rights are full without asking the service.
    FamilyShareDetailViewModel &openMine()
    {
        return open(shareItem(kMine, kMineTop, QStringLiteral("我的共享"), FamilyShareKind::mine));
    }
    // One of the open calls must have come first, and m_model must not have been reset since.
    FamilyShareDetailViewModel &model() { return *m_model; }
    // With no toast this is the empty string, so comparing it with an expected text fails cleanly
    // instead of reading a missing toast.
    QString toastText() { return model().toast() ? model().toast()->text() : QString(); }
    // A listing answer of `files` files and `folders` folders.
    void scriptListing(int files, int folders)
    {
        // A folder's entry has a cid and a file's has a fid. The numbers run on from a fixed
        // start, so the 41st file is 880040, an id a test can select without looking it up.
        nlohmann::json data = nlohmann::json::array();
        for (int n = 0; n < folders; ++n)
            data.push_back({{"cid", std::to_string(870000 + n)}, {"n", "dir" + std::to_string(n)}, {"fc", 0}});
        for (int n = 0; n < files; ++n)
            data.push_back({{"fid", std::to_string(880000 + n)}, {"n", "f" + std::to_string(n) + ".txt"}, {"s", 1}});
        const nlohmann::json body{{"state", true}, {"count", files + folders}, {"data", data}};
        script(QStringLiteral("/usershare/filelist"), QByteArray::fromStdString(body.dump()));
    }
    // Keeps the order of the listing, so the tests can check sorting with it.
    QStringList names()
    {
        QStringList out;
        for (const auto &file : model().files())
            out << file.name;
        return out;
    }
    // The reference points into the model's list. A caller that needs the entry after another
    // listing or open call takes a copy.
    const czk::ShareDetailFile &file(const QString &name)
    {
        for (const auto &f : model().files()) {
            if (f.name == name)
                return f;
        }
        // Static, so there is something valid to return a reference to when the name is missing.
        // The failure is recorded and the test runs on with an empty entry.
        static const czk::ShareDetailFile none;
        ADD_FAILURE() << name.toStdString();
        return none;
    }
    void waitForListing(size_t listings)
    {
        // The count is a running total and must match exactly: a test passes 1, 2, 3 in turn, and
        // one listing too many keeps the condition from coming true. The loading flag is needed as
        // well, since a request is counted before its answer has been applied.
        settleUntil([&] { return count(QStringLiteral("/usershare/filelist")) == listings && !model().isLoading(); });
    }
    void signedInAs(qint64 mark, qint64 total = qint64(1) << 50, qint64 used = 0)
    {
        setProfile(mark, std::pair{total, used});
        run(env().screenServices().account.refreshUserInfo());
        ASSERT_TRUE(env().screenServices().account.userInfo());
    }
    QUrl localFile(const QString &name, qint64 size = 4)
    {
        const QString path = QDir(m_folder.filePath(QStringLiteral("local"))).filePath(name);
        // Makes the folder above the file, which also covers a name that has folders in it.
        QDir().mkpath(QFileInfo(path).path());
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        // The length is set without writing the bytes, which is what makes a 6 GiB file practical
        // here.
        EXPECT_TRUE(out.resize(size));
        return QUrl::fromLocalFile(path);
    }
    // The pointers lead into the engine's own task list, so the tests ask again after each change
    // and don't keep them.
    std::vector<const czk::UploadTaskState *> queued()
    {
        std::vector<const czk::UploadTaskState *> out;
        for (const auto &task : env().uploadEngine().tasks())
            out.push_back(&task);
        return out;
    }
    // Null when no task has that name; callers assert on it before reading a field.
    const czk::UploadTaskState *queued(const QString &name)
    {
        for (const auto *task : queued()) {
            if (task->fileName == name)
                return task;
        }
        return nullptr;
    }
    std::unique_ptr<FamilyShareDetailViewModel> m_model;
};

TEST_F(FamilyShareDetailTest, ListsTheFolderOnViewWithItsSummary)
{
    czk::FamilyShareItem item = shareItem(kFamily, kFamilyTop, QStringLiteral("家庭相册"), FamilyShareKind::others);
    // 1.5 GiB, shown as 1.50GB in each summary below. The size comes from the share item: the
    // listed files change from case to case and the figure doesn't.
    item.totalSize = kGiB + kGiB / 2;
    open(item);
    run(model().loadFiles());
    const auto sent = lastItems(QStringLiteral("/usershare/filelist"));
    // The defaults of a first listing: from offset 0, by user_ptime descending, no type filter,
    // and up to 1000 entries in one request. The pages are cut from that answer by the model.
    for (const auto &[key, value] : std::initializer_list<std::pair<const char *, QString>>{
             {"cid", kFamilyTop}, {"share_id", kFamily}, {"offset", "0"}, {"limit", "1000"}, {"o", "user_ptime"},
             {"asc", "0"}, {"type", "0"}})
        EXPECT_EQ(sent.value(key), value) << key;
    EXPECT_EQ(names().first(), QStringLiteral("2024"));
    EXPECT_EQ(model().files().size(), 6);

    // A kind with no entries is left out of the brackets, and with neither kind the brackets go
    // too.
    const struct {
        int files, folders;
        const char *summary;
    } cases[] = {
        {10, 2, "12 个（文件 10 个，文件夹 2 个） · 1.50GB"},
        {0, 0, "0 个 · 1.50GB"},
        {0, 3, "3 个（文件夹 3 个） · 1.50GB"},
        {4, 0, "4 个（文件 4 个） · 1.50GB"},
    };
    for (const auto &c : cases) {
        scriptListing(c.files, c.folders);
        run(model().loadFiles());
        EXPECT_EQ(model().summaryText(), QString::fromUtf8(c.summary));
    }
    EXPECT_EQ(model().totalPages(), 1);

    // 41 entries make three pages; a reload that leaves 15 goes back to the first.
    scriptListing(41, 0);
    run(model().loadFiles());
    EXPECT_EQ(model().totalPages(), 3);
    // A page holds 20 entries, so 41 fall into 20, 20 and 1. Turning the page needs no request,
    // which is why nothing is waited for.
    model().setCurrentPage(3);
    EXPECT_EQ(model().pageFiles().size(), 1);
    // One selected id is on the third page and the other on the first, so the selection within the
    // page on view is 1.
    model().setSelected({QStringLiteral("880040"), QStringLiteral("880000")});
    EXPECT_EQ(model().selectedPageFiles().size(), 1);
    // A page past the end is accepted and is empty. The reload below finds page 9 beyond the
    // single page that 15 entries fill and returns to page 1, dropping the selection.
    model().setCurrentPage(9);
    EXPECT_TRUE(model().pageFiles().isEmpty());
    scriptListing(15, 0);
    run(model().loadFiles());
    EXPECT_EQ(model().currentPage(), 1);
    EXPECT_TRUE(model().selected().isEmpty());
}

TEST_F(FamilyShareDetailTest, SortAndFilterGoToTheServer)
{
    openFamily();
    run(model().loadFiles());
    // Set to another page so that the jump back to the first can be seen; it happens at once,
    // before the sorted listing has arrived.
    model().setCurrentPage(2);
    model().setSort(FileSort::Field::name, true);
    EXPECT_EQ(model().currentPage(), 1);
    // The first listing was loadFiles(), the second comes from the sort and the third from the
    // filter. Each setter starts its own.
    waitForListing(2);
    EXPECT_EQ(lastItems(QStringLiteral("/usershare/filelist")).value("o"), "file_name");
    EXPECT_EQ(lastItems(QStringLiteral("/usershare/filelist")).value("asc"), "1");
    // Leaves out the entry at position 0 and checks that the two names after it ascend.
    EXPECT_EQ(names().mid(1, 2), (QStringList{"book.epub", "notes.txt"}));
    model().setTypeFilter(czk::FileTypeFilter::image);
    waitForListing(3);
    EXPECT_EQ(lastItems(QStringLiteral("/usershare/filelist")).value("type"), "2");
    EXPECT_TRUE(model().files().isEmpty()); // no image at the top
}

TEST_F(FamilyShareDetailTest, OnlyTheLatestListingApplies)
{
    openFamily();
    // The top folder's listing arrives after the subfolder's.
    service().holdAnswers(QStringLiteral("/usershare/filelist"), 400ms);
    // loadFiles() sends its request before anyone waits for the result. The pending result is kept
    // so that the late answer can be awaited further down.
    auto first = model().loadFiles();
    ASSERT_TRUE(waitUntil([&] { return count(QStringLiteral("/usershare/filelist")) == 1; }));
    // Sent only after the first request has reached the service, so the two are certain to
    // overlap.
    model().openSubfolder(0, ShareCrumb{kYear, QStringLiteral("2024")});
    waitForListing(2);
    EXPECT_EQ(names(), (QStringList{"clip.mp4", "beach.jpg"}));
    // Now the top folder's answer has come in. It must change neither the list nor the folder, and
    // must not leave the loading flag on.
    run(std::move(first));
    EXPECT_EQ(names(), (QStringList{"clip.mp4", "beach.jpg"}));
    EXPECT_EQ(model().currentCid(), kYear);
    EXPECT_FALSE(model().isLoading());
}

TEST_F(FamilyShareDetailTest, TheBreadcrumb)
{
    openFamily();
    model().setSelected({QStringLiteral("810020")});
    // The index names the crumb the folder is placed after: 0 is the top, so the path becomes two
    // crumbs long. The selection is dropped at once, without waiting for the listing.
    model().openSubfolder(0, ShareCrumb{kYear, QStringLiteral("2024")});
    EXPECT_TRUE(model().selected().isEmpty());
    waitForListing(1);
    EXPECT_EQ(lastItems(QStringLiteral("/usershare/filelist")).value("cid"), kYear);
    const auto crumbs = model().pathStack();
    ASSERT_EQ(crumbs.size(), 2);

    // Indices outside the path, and going up from the top, change nothing and list nothing.
    for (const int index : {-1, 2})
        model().goToCrumb(index);
    model().openSubfolder(2, ShareCrumb{QStringLiteral("1"), QStringLiteral("x")});
    settle();
    EXPECT_EQ(model().pathStack(), crumbs);

    // The folder that already follows the crumb: a jump to it, selection left to the reload.
    model().setSelected({QStringLiteral("810011")});
    // Here the path stays as it is, and the selection is still there right after the call. It goes
    // when the reloaded listing is applied.
    model().openSubfolder(0, ShareCrumb{kYear, QStringLiteral("2024")});
    EXPECT_FALSE(model().selected().isEmpty());
    EXPECT_EQ(model().pathStack(), crumbs);
    waitForListing(2);
    EXPECT_TRUE(model().selected().isEmpty());

    model().goUp();
    EXPECT_EQ(model().pathStack().size(), 1);
    waitForListing(3);
    // Already at the top: the total stays at 3.
    model().goUp();
    settle();
    EXPECT_EQ(count(QStringLiteral("/usershare/filelist")), 3u);

    // Asks for a folder's listing without moving the view and returns the folders alone. The top
    // folder has six entries, one of which is a folder.
    EXPECT_EQ(run(model().subfolders(kFamilyTop)).size(), 1);
    EXPECT_EQ(lastItems(QStringLiteral("/usershare/filelist")).value("o"), "user_ptime");
}

TEST_F(FamilyShareDetailTest, RightsFollowTheStoredPrivileges)
{
    // For an own share no member request is sent at all; the three rights are simply there.
    openMine();
    run(model().loadPrivileges());
    EXPECT_EQ(count(QStringLiteral("/usershare/member")), 0u);
    EXPECT_TRUE(model().canUpload() && model().canDownload() && model().canCopy());

    // The codes are read together and not one by one: 8 alone allows downloading and copying, but
    // next to 1 it allows copying and no longer downloading.
    const struct {
        const char *privi;
        bool upload, download, copy;
    } cases[] = {{"8", false, true, true}, {"1,8", false, false, true}, {"1,2", true, false, false}, {"1,4", false, true, false}};
    for (const auto &c : cases) {
        // The stored privileges have to be in place before loadPrivileges(). Each case opens a new
        // model, so no right is left over from the case before.
        describe({{"share_id", kFamily.toStdString()}, {"privileges", {{demoId().toStdString(), c.privi}}}});
        openFamily();
        run(model().loadPrivileges());
        EXPECT_EQ(model().canUpload(), c.upload) << c.privi;
        EXPECT_EQ(model().canDownload(), c.download) << c.privi;
        EXPECT_EQ(model().canCopy(), c.copy) << c.privi;
    }
    // When the rights of a fresh model can't be read, all three stay granted and no error is
    // shown.
    openFamily();
    scriptFailure(QStringLiteral("/usershare/member"), 990102, QStringLiteral("失败"));
    run(model().loadPrivileges());
    EXPECT_TRUE(model().canUpload() && model().canDownload() && model().canCopy());
    EXPECT_FALSE(model().errorMessage());
}

TEST_F(FamilyShareDetailTest, HeaderMembersGiveTheUploadersAvatars)
{
    openFamily();
    run(model().loadHeaderMembers());
    EXPECT_EQ(model().headerMembers().size(), 3);
    // The address is looked up by user id among the loaded header members, so an id that isn't
    // among them gives none.
    EXPECT_EQ(model().avatarURL(kChen), QUrl(QStringLiteral("https://avatars.zarnimg.example/2000003.png")));
    EXPECT_EQ(model().avatarURL(QStringLiteral("1")), std::nullopt);
    // A failure keeps the header as it was.
    scriptFailure(QStringLiteral("/usershare/member"), 990102, QStringLiteral("失败"));
    run(model().loadHeaderMembers());
    EXPECT_EQ(model().headerMembers().size(), 3);
    EXPECT_FALSE(model().errorMessage());
}

TEST_F(FamilyShareDetailTest, DeletingIsForTheOwnerOrTheUploader)
{
    openFamily();
    run(model().loadFiles());
    EXPECT_TRUE(model().canDelete(file(QStringLiteral("notes.txt"))));  // the demo account's
    EXPECT_FALSE(model().canDelete(file(QStringLiteral("report.pdf")))); // Chen's

    // A refused deletion is reported in errorMessage(), a successful one in the toast.
    run(model().deleteFiles({file(QStringLiteral("report.pdf")).fid}));
    EXPECT_EQ(model().errorMessage(), QStringLiteral("只能删除自己上传的文件"));
    run(model().deleteFiles({file(QStringLiteral("notes.txt")).fid}));
    EXPECT_EQ(toastText(), QStringLiteral("已删除"));
    // The task returned by deleteFiles() ends after the folder has been listed again, so the names
    // can be checked without another wait.
    EXPECT_FALSE(names().contains(QStringLiteral("notes.txt"))); // listed again

    // A copy, because openMine() replaces the model whose list the entry is in.
    const czk::ShareDetailFile others = file(QStringLiteral("song.mp3"));
    openMine();
    // In an own share the user may delete entries that someone else uploaded; the same song is
    // used for it.
    EXPECT_TRUE(model().canDelete(others));
    openFamily();
    env().logout();
    settle();
    czk::ShareDetailFile own = others;
    // The entry now carries the demo account's id, but nobody is signed in after the logout, so
    // there is no user it could belong to.
    own.uploaderUid = demoId();
    EXPECT_FALSE(model().canDelete(own));
}

TEST_F(FamilyShareDetailTest, SettledUploadsRefreshTheFolderOnView)
{
    openFamily();
    AppEvents &events = env().events();
    // Neither a subfolder that isn't on view nor an empty id may start a listing. The settling
    // gives a wrong one time to be sent before the count is read.
    emit events.uploadDirectorySettled(kYear);
    emit events.uploadDirectorySettled(QString());
    settle(10);
    EXPECT_EQ(count(QStringLiteral("/usershare/filelist")), 0u);
    emit events.uploadDirectorySettled(kFamilyTop);
    waitForListing(1);
}

TEST_F(FamilyShareDetailTest, RefusalsBeforeAnyRequest)
{
    openFamily();
    run(model().loadFiles());
    const czk::ShareDetailFile folder = file(QStringLiteral("2024"));
    const czk::ShareDetailFile violation = file(QStringLiteral("report.pdf"));
    const czk::ShareDetailFile clean = file(QStringLiteral("song.mp3"));
    // Runs an action and returns the text of the error it raised. A blank toast that is no error
    // is shown first, so a refusal left from the call before can't pass for a new one, and there
    // is a toast to read even if the action shows none.
    const auto refusal = [&](const std::function<void()> &act) {
        model().showToast(quorvel::UiText(), false);
        act();
        return model().toast()->isError ? model().toast()->text() : QStringLiteral("(no error)");
    };

    // The stand-in's "1,4": download, no save.
    run(model().loadPrivileges());
    EXPECT_EQ(refusal([&] { model().transferToMyDrive({clean.fid}, QStringLiteral("0")); }),
              QStringLiteral("共享创建者未授予你转存权限"));
    EXPECT_EQ(refusal([&] { model().download(folder); }), QStringLiteral("暂不支持下载文件夹"));
    EXPECT_EQ(refusal([&] { model().download(violation); }), QStringLiteral("文件内含违规内容，无法下载"));
    EXPECT_EQ(refusal([&] { model().previewUnsupported(QStringLiteral("a.xyz")); }),
              QStringLiteral("暂不支持预览「a.xyz」，可下载或转存后查看"));
    // A name of spaces and a tab is empty once trimmed, so it is refused before any folder is
    // requested.
    EXPECT_EQ(refusal([&] { run(model().createFolder(QStringLiteral("  \t"))); }), QStringLiteral("请输入文件夹名称"));

    // Now the rights are the other way round: copying is allowed and downloading isn't. They have
    // to be loaded again to take effect in the open model.
    describe({{"share_id", kFamily.toStdString()}, {"privileges", {{demoId().toStdString(), "1,8"}}}});
    run(model().loadPrivileges());
    // Without the download right that refusal comes first, even for a folder.
    EXPECT_EQ(refusal([&] { model().download(folder); }), QStringLiteral("共享创建者未授予你下载权限"));
    EXPECT_EQ(refusal([&] { model().transferToMyDrive({violation.fid}, QStringLiteral("0")); }),
              QStringLiteral("文件内含违规内容，无法转存"));
    // Time for a request that should not have been sent. The counts then cover each refused save
    // and new folder above, and the empty task list covers the downloads.
    settle();
    EXPECT_EQ(count(QStringLiteral("/usershare/copy")), 0u);
    EXPECT_EQ(count(QStringLiteral("/usershare/add_folder")), 0u);
    EXPECT_TRUE(env().downloadEngine().tasks().isEmpty());

    // A mix: only the clean ids are sent, without a word about the others.
    model().setSelected({clean.fid});
    model().transferToMyDrive({violation.fid, clean.fid}, QStringLiteral("0"));
    settleUntil([&] { return model().selected().isEmpty(); });
    EXPECT_EQ(lastItems(QStringLiteral("/usershare/copy")).value("file_ids"), clean.fid);
    EXPECT_EQ(toastText(), QStringLiteral("已转存到我的网盘"));
}

TEST_F(FamilyShareDetailTest, ChangesInsideTheFolder)
{
    // Stores the codes 1, 2, 4 and 8 together, so none of the changes below is held back for want
    // of a right.
    describe({{"share_id", kFamily.toStdString()}, {"privileges", {{demoId().toStdString(), "1,2,4,8"}}}});
    openFamily();
    // The name is trimmed before it is sent and in the toast. The task ends after the new listing,
    // so the folder is in it already.
    run(model().createFolder(QStringLiteral("  新 ")));
    EXPECT_EQ(lastItems(QStringLiteral("/usershare/add_folder")).value("cname"), QStringLiteral("新"));
    EXPECT_EQ(lastItems(QStringLiteral("/usershare/add_folder")).value("pid"), kFamilyTop);
    EXPECT_EQ(toastText(), QStringLiteral("已创建文件夹「新」"));
    EXPECT_TRUE(names().contains(QStringLiteral("新")));

    run(model().addExistingFiles({QStringLiteral("1")}));
    EXPECT_EQ(lastItems(QStringLiteral("/usershare/copy")).value("copy_type"), "1");
    EXPECT_EQ(lastItems(QStringLiteral("/usershare/copy")).value("to_cid"), kFamilyTop);
    EXPECT_EQ(model().errorMessage(), QStringLiteral("文件不存在"));

    // Something has to be selected for the report to clear. With no pictures report_pic is sent
    // empty.
    model().setSelected({QStringLiteral("810020")});
    run(model().report({file(QStringLiteral("song.mp3"))}, QStringLiteral("色情"), QStringLiteral("x"), {}));
    EXPECT_EQ(lastItems(QStringLiteral("/files/report_push")).value("report_pic"), QString());
    EXPECT_EQ(toastText(), QStringLiteral("举报已提交，我们会尽快处理"));
    EXPECT_TRUE(model().selected().isEmpty());

    // A save or an upload begun just before the folder closes still goes.
    env().uploadEngine().setMaxConcurrent(0);
    model().transferToMyDrive({file(QStringLiteral("song.mp3")).fid}, QStringLiteral("0"));
    model().upload({localFile(QStringLiteral("late.txt"))});
    m_model.reset();
    // The second copy request is the save just begun; the first was the one from
    // addExistingFiles() above. The model is already gone when they are waited for.
    EXPECT_TRUE(waitUntil([&] { return count(QStringLiteral("/usershare/copy")) == 2 && queued().size() == 1; }));
}

TEST_F(FamilyShareDetailTest, DownloadsResolveThroughTheSharedFolder)
{
    openFamily();
    run(model().loadFiles());
    const czk::ShareDetailFile song = file(QStringLiteral("song.mp3"));
    // The download is queued but not started, so the task can be looked at as it was added.
    env().downloadEngine().setMaxConcurrent(0);
    model().download(song);
    ASSERT_EQ(env().downloadEngine().tasks().size(), 1);
    // The task goes by the file's pick code, which is also what the address is resolved from
    // below.
    EXPECT_EQ(env().downloadEngine().tasks()[0].id, song.pickCode);
    EXPECT_FALSE(model().toast());

    // A static function that is given the service and the file's data, so it works without an open
    // model. The share's id goes along because the file is reached through the share.
    const czk::DownloadInfo info = run(FamilyShareDetailViewModel::resolveDownload(
        std::make_shared<czk::FamilyShareService>(env().apiClient()), song.pickCode, kFamily, song.name, song.size));
    EXPECT_EQ(info.fileName, song.name);
    EXPECT_EQ(info.fileSize, song.size);
    EXPECT_FALSE(info.url.isEmpty());
    EXPECT_FALSE(info.isIntermediate);
    EXPECT_EQ(info.expectedSHA1, song.sha1);
    EXPECT_EQ(info.cdnCookies.size(), 2u);
    EXPECT_EQ(lastItems(QStringLiteral("/usershare/download")).value("share_id"), kFamily);
}

TEST_F(FamilyShareDetailTest, TheUploadGate)
{
    env().uploadEngine().setMaxConcurrent(0);
    czk::UploadEngine::UploadItem big, small;
    big.size = 6 * kGiB;
    small.size = kGiB;
    // Without user information nothing is refused.
    openFamily();
    // One item is above the 5 GB limit and one below, so the same pair shows both outcomes once an
    // account is signed in.
    auto admission = model().admitUploadItems({big, small});
    EXPECT_EQ(admission.admitted.size(), 2);
    EXPECT_FALSE(admission.prompt);

    signedInAs(0);
    admission = model().admitUploadItems({big, small});
    ASSERT_EQ(admission.admitted.size(), 1);
    // The total counts the admitted items alone: 1 GiB, without the refused 6.
    EXPECT_EQ(admission.totalBytes, kGiB);
    EXPECT_EQ(admission.prompt, MembershipGuideConfig::uploadOver5GB());

    signedInAs(12);
    // The limit itself is still allowed: exactly 15 GiB is admitted, and one byte more brings the
    // prompt.
    big.size = 15 * kGiB;
    EXPECT_EQ(model().admitUploadItems({big}).admitted.size(), 1);
    big.size = 15 * kGiB + 1;
    EXPECT_EQ(model().admitUploadItems({big}).prompt, MembershipGuideConfig::uploadOver15GB());

    // Into another's folder the items carry the share; into the user's own, none.
    signedInAs(0);
    // The same gate through upload() with files on disk. The large one brings up the guide, and
    // the small one is queued all the same.
    model().upload({localFile(QStringLiteral("big.bin"), 6 * kGiB), localFile(QStringLiteral("a.txt"))});
    ASSERT_TRUE(waitUntil([&] { return queued().size() == 1; }));
    settle();
    EXPECT_EQ(env().membershipGuide(), MembershipGuideConfig::uploadOver5GB());
    ASSERT_TRUE(queued(QStringLiteral("a.txt")));
    EXPECT_EQ(queued(QStringLiteral("a.txt"))->shareId, kFamily);
    EXPECT_EQ(queued(QStringLiteral("a.txt"))->targetDirectoryId, kFamilyTop);
    EXPECT_EQ(toastText(), QStringLiteral("已加入上传队列"));
    openMine();
    model().upload({localFile(QStringLiteral("b.txt"))});
    ASSERT_TRUE(waitUntil([&] { return queued().size() == 2; }));
    ASSERT_TRUE(queued(QStringLiteral("b.txt")));
    EXPECT_EQ(queued(QStringLiteral("b.txt"))->shareId, std::nullopt);
    EXPECT_EQ(queued(QStringLiteral("b.txt"))->targetDirectoryId, kMineTop);

    // Space short: the space prompt, nothing queued, no toast.
    advance(2.1);
    env().screenServices().membership.dismissMembershipGuide();
    env().setSpaceInfo(std::nullopt);
    // Of 100 bytes 98 are used, which leaves 2, and c.txt has 4.
    signedInAs(0, 100, 98);
    model().upload({localFile(QStringLiteral("c.txt"))});
    ASSERT_TRUE(waitUntil([&] { return env().membershipGuide().has_value(); }));
    settle();
    EXPECT_NE(env().membershipGuide(), MembershipGuideConfig::uploadOver5GB());
    // The two tasks are still a.txt and b.txt.
    EXPECT_EQ(queued().size(), 2u);
    EXPECT_FALSE(model().toast());
}

TEST_F(FamilyShareDetailTest, UploadsLandInTheSharedFolder)
{
    // Among the codes is the right to upload, which another's folder requires.
    describe({{"share_id", kFamily.toStdString()}, {"privileges", {{demoId().toStdString(), "1,2,4"}}}});
    openFamily();
    model().upload({localFile(QStringLiteral("up.txt"), 64)});
    // The upload really runs in this test, so the concurrency is left alone and the wait is given
    // 10 seconds. If it fails, the first task's status and error are printed.
    ASSERT_TRUE(waitUntil(
        [&] {
            return !queued().empty() && queued()[0]->status == czk::UploadTaskState::Status::completed;
        },
        10s)) << (queued().empty() ? std::string("none") : czk::UploadTaskState::toRaw(queued()[0]->status).toStdString() + " " + czk::UserText::worded(queued()[0]->errorMessage).toStdString());
    EXPECT_EQ(requestsTo(QStringLiteral("/4.0/initupload.php")).size(), 1u);
    // The settled folder is the one on view: it is listed again and shows the file.
    m_transferClock->advance(10);
    // The six entries the folder starts with and the new file make seven.
    ASSERT_TRUE(waitUntil([&] { return !model().isLoading() && model().files().size() == 7; }));
    // The service names the demo account as the uploader, and that is what gives the user the
    // right to delete the file in someone else's share.
    EXPECT_EQ(file(QStringLiteral("up.txt")).uploaderUid, demoId());
    EXPECT_TRUE(model().canDelete(file(QStringLiteral("up.txt"))));
}

} // namespace
} // namespace quorvel::test
