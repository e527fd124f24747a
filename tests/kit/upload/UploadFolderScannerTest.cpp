// The local folder walk of folder uploads, over real trees in a temporary folder.
#include "CoreZarnKit/upload/UploadFolderScanner.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace scanner = czk::UploadFolderScanner;
using scanner::Entry;

namespace {

class UploadFolderScannerTest : public ::testing::Test {
protected:
    QString path(const QString &rel) const { return m_dir.filePath(rel); }

    void makeFile(const QString &rel, const QByteArray &content = {})
    {
        QDir().mkpath(QFileInfo(path(rel)).path());
        QFile file(path(rel));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << rel.toStdString();
        file.write(content);
    }
    void makeFolder(const QString &rel) { ASSERT_TRUE(QDir().mkpath(path(rel))); }
    void makeLink(const QString &target, const QString &rel)
    {
        QDir().mkpath(QFileInfo(path(rel)).path());
        ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(path(rel)).constData()), 0);
    }
    // Empty files f0, f1, ... in one folder, made and removed with one system call each (the
    // file limit needs tens of thousands).
    void makeEmptyFiles(const QString &folder, int count)
    {
        makeFolder(folder);
        eachName(folder, count, [](int fd, const QByteArray &name) {
            return ::mknodat(fd, name.constData(), S_IFREG | 0644, 0);
        });
    }
    void removeEmptyFiles(const QString &folder, int count)
    {
        eachName(folder, count, [](int fd, const QByteArray &name) { return ::unlinkat(fd, name.constData(), 0); });
    }
    template<typename Call>
    void eachName(const QString &folder, int count, Call call)
    {
        const int fd = ::open(QFile::encodeName(path(folder)).constData(), O_DIRECTORY | O_RDONLY);
        ASSERT_GE(fd, 0);
        for (int n = 0; n < count; ++n)
            ASSERT_EQ(call(fd, "f" + QByteArray::number(n)), 0) << n;
        ::close(fd);
    }

    scanner::ScanResult scan(const QString &rel = {}, std::function<bool(const QString &)> skip = {},
                             std::optional<qsizetype> stopAt = std::nullopt)
    {
        auto result = scanner::scan(rel.isEmpty() ? m_dir.path() : path(rel), skip, stopAt);
        EXPECT_TRUE(result.has_value());
        return result.value_or(scanner::ScanResult{});
    }
    static QStringList rels(const scanner::ScanResult &result)
    {
        QStringList list;
        for (const Entry &entry : result.files)
            list << entry.rel;
        return list;
    }
    // The subfolders as paths below the temporary folder.
    QStringList subdirs(const scanner::ScanResult &result) const
    {
        QStringList list;
        for (const QString &folder : result.subdirs)
            list << QDir(m_dir.path()).relativeFilePath(folder);
        return list;
    }

    // In memory where the system offers it: the file limit's tens of thousands of files are made
    // and read several times faster there.
    static QString temporaryTemplate()
    {
        const QFileInfo shm(QStringLiteral("/dev/shm"));
        if (shm.isDir() && shm.isWritable())
            return QStringLiteral("/dev/shm/quorvel-scan-XXXXXX");
        return QDir::temp().filePath(QStringLiteral("quorvel-scan-XXXXXX"));
    }

    QTemporaryDir m_dir{temporaryTemplate()};
};

} // namespace

TEST_F(UploadFolderScannerTest, FilesAndFoldersWithTheirPathsBelowTheFolder)
{
    makeFolder("root");
    const auto empty = scan("root");
    EXPECT_EQ(empty, scanner::ScanResult{});

    makeFile("root/a.txt", "abc");
    makeFile("root/sub/b.txt", "hello");
    makeFile("root/中文 目录/文件.md", "x");
    const auto result = scan("root");
    EXPECT_EQ(result.files, (QList<Entry>{{path("root/a.txt"), "a.txt", 3},
                                          {path("root/sub/b.txt"), "sub/b.txt", 5},
                                          {path("root/中文 目录/文件.md"), "中文 目录/文件.md", 1}}));
    EXPECT_EQ(subdirs(result), (QStringList{"root/sub", "root/中文 目录"}));
    EXPECT_EQ(result.maxDirDepth, 1);
    EXPECT_EQ(result.filteredCount, 0);
    EXPECT_EQ(result.symlinkCount, 0);

    // The folder given with a trailing slash reads the same.
    EXPECT_EQ(scanner::scan(path("root") + "/", {}), result);
}

TEST_F(UploadFolderScannerTest, SubfoldersComeShallowestFirst)
{
    makeFile("a/b/c/deep.txt");
    makeFolder("a/x");
    makeFolder("z/y");
    const auto result = scan();
    // Walked a, a/b, a/b/c, a/x, z, z/y; handed out by depth, walk order within a depth.
    EXPECT_EQ(subdirs(result), (QStringList{"a", "z", "a/b", "a/x", "z/y", "a/b/c"}));
    EXPECT_EQ(result.maxDirDepth, 3);
    EXPECT_EQ(rels(result), QStringList{"a/b/c/deep.txt"});
}

TEST_F(UploadFolderScannerTest, LinksAreCountedAndNeverFollowed)
{
    makeFile("elsewhere/inside.txt");
    makeFile("elsewhere/folder/more.txt");
    makeFile("root/real.txt", "12");
    makeLink(path("elsewhere"), "root/linked folder");
    makeLink(path("elsewhere/inside.txt"), "root/linked file");
    makeLink(path("nothing here"), "root/dangling");
    // A loop back to the folder itself cannot trap the walk.
    makeLink(path("root"), "root/sub/loop");
    const auto result = scan("root");
    EXPECT_EQ(result.symlinkCount, 4);
    EXPECT_EQ(result.files, (QList<Entry>{{path("root/real.txt"), "real.txt", 2}}));
    EXPECT_EQ(subdirs(result), QStringList{"root/sub"});
    EXPECT_EQ(result.specialCount, 0);
}

// What is neither a folder, a link nor a regular file (a named pipe, a socket) cannot be
// uploaded: counted, and never listed as a file.
TEST_F(UploadFolderScannerTest, SpecialFilesAreCountedAndLeftOut)
{
    makeFile("root/real.txt", "12");
    makeFile("root/sub/keep.txt");
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("root/pipe")).constData(), 0600), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("root/sub/another pipe")).constData(), 0600), 0);
    QLocalServer listening;
    ASSERT_TRUE(listening.listen(path("root/sub/socket")));
    const auto result = scan("root");
    EXPECT_EQ(result.specialCount, 3);
    EXPECT_EQ(rels(result), (QStringList{"real.txt", "sub/keep.txt"}));
    EXPECT_EQ(result.filteredCount, 0);
    EXPECT_EQ(result.symlinkCount, 0);
}

TEST_F(UploadFolderScannerTest, DotNamesAreListedAndEntered)
{
    makeFile("root/.env", "KEY=1");
    makeFile("root/.git/objects/ab/cdef");
    makeFile("root/.git/HEAD", "ref");
    makeFile("root/Photos.app/Contents/Info.plist");
    const auto result = scan("root");
    EXPECT_EQ(rels(result), (QStringList{".env", ".git/HEAD", ".git/objects/ab/cdef", "Photos.app/Contents/Info.plist"}));
    EXPECT_EQ(result.maxDirDepth, 3);
    EXPECT_TRUE(subdirs(result).contains("root/.git/objects/ab"));
}

TEST_F(UploadFolderScannerTest, SkipTestFiltersFilesNeverFolders)
{
    makeFile("root/keep.txt");
    makeFile("root/.DS_Store");
    makeFile("root/sub/.DS_Store");
    makeFile("root/sub/cache.tmp");
    QStringList asked;
    const auto byName = [&asked](const QString &file) {
        asked << file;
        const QString name = file.section('/', -1);
        return name == ".DS_Store" || name.endsWith(".tmp");
    };
    const auto result = scan("root", byName);
    EXPECT_EQ(rels(result), QStringList{"keep.txt"});
    EXPECT_EQ(result.filteredCount, 3);
    EXPECT_EQ(subdirs(result), QStringList{"root/sub"});
    // The test sees whole file paths, and only files.
    EXPECT_EQ(asked.size(), 4);
    EXPECT_TRUE(asked.contains(path("root/sub/cache.tmp")));

    const auto none = scan("root", [](const QString &) { return true; });
    EXPECT_TRUE(none.files.isEmpty());
    EXPECT_EQ(none.filteredCount, 4);
    EXPECT_EQ(none.subdirs.size(), 1);
}

TEST_F(UploadFolderScannerTest, FolderReachedThroughALinkGivesPathsBelowIt)
{
    makeFile("real/folder/sub/a.txt", "a");
    makeLink(path("real"), "alias");
    const auto result = scan("alias/folder");
    EXPECT_EQ(result.files, (QList<Entry>{{path("alias/folder/sub/a.txt"), "sub/a.txt", 1}}));
    EXPECT_EQ(result.maxDirDepth, 1);
}

TEST_F(UploadFolderScannerTest, UnreadableFolders)
{
    makeFile("plain.txt");
    EXPECT_FALSE(scanner::scan(path("missing"), {}).has_value());
    EXPECT_FALSE(scanner::scan(path("plain.txt"), {}).has_value());

    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not hold for root";
    makeFile("root/locked/secret.txt");
    makeFile("root/open.txt");
    ASSERT_EQ(::chmod(QFile::encodeName(path("root/locked")).constData(), 0), 0);
    const auto result = scan("root");
    ::chmod(QFile::encodeName(path("root/locked")).constData(), 0755);
    EXPECT_EQ(rels(result), QStringList{"open.txt"});
    EXPECT_EQ(subdirs(result), QStringList{"root/locked"});
    ::chmod(QFile::encodeName(path("root")).constData(), 0);
    EXPECT_FALSE(scanner::scan(path("root"), {}).has_value());
    ::chmod(QFile::encodeName(path("root")).constData(), 0755);
}

TEST_F(UploadFolderScannerTest, StopCountEndsTheWalk)
{
    makeFile("root/a/1");
    makeFile("root/a/2");
    makeFile("root/a/skip.tmp");
    makeFile("root/b/3");
    makeFile("root/b/4");
    const auto skipTmp = [](const QString &file) { return file.endsWith(".tmp"); };
    // Filtered files do not count towards the stop.
    EXPECT_EQ(rels(scan("root", skipTmp, 3)), (QStringList{"a/1", "a/2", "b/3"}));
    EXPECT_EQ(rels(scan("root", skipTmp, 5)).size(), 4);
    EXPECT_EQ(rels(scan("root", skipTmp)).size(), 4);
}

// 50,000 files are accepted, 50,001 refused; the intake's stop count (the limit + 1) ends the
// walk exactly where the refusal is decided.
TEST_F(UploadFolderScannerTest, FileLimit)
{
    EXPECT_FALSE(scanner::exceedsFileLimit(scanner::maxFileCount));
    EXPECT_TRUE(scanner::exceedsFileLimit(scanner::maxFileCount + 1));

    makeEmptyFiles("root/a", 50000);
    makeEmptyFiles("root/b", 2);
    const auto withoutB = [](const QString &file) { return file.contains("/b/"); };
    const auto limit = scan("root", withoutB, scanner::maxFileCount + 1);
    EXPECT_EQ(limit.files.size(), 50000);
    EXPECT_FALSE(scanner::exceedsFileLimit(limit.files.size()));
    EXPECT_EQ(limit.files.front().size, 0);

    const auto over = scan("root", {}, scanner::maxFileCount + 1);
    EXPECT_EQ(over.files.size(), 50001);
    EXPECT_EQ(over.files.back().rel, "b/f0");
    EXPECT_TRUE(scanner::exceedsFileLimit(over.files.size()));

    removeEmptyFiles("root/a", 50000);
}

TEST_F(UploadFolderScannerTest, ResolvesDroppedPaths)
{
    makeFile("real/file.txt");
    makeLink(path("real"), "to folder");
    makeLink(path("real/file.txt"), "to file");
    makeLink(path("gone"), "dangling");
    // Links in the path of the link itself are resolved too.
    makeLink(path("to folder"), "to link");

    using scanner::Resolved;
    EXPECT_EQ(scanner::resolve(path("to folder")), (Resolved{path("real"), true}));
    EXPECT_EQ(scanner::resolve(path("to link")), (Resolved{path("real"), true}));
    EXPECT_EQ(scanner::resolve(path("to file")), (Resolved{path("real/file.txt"), false}));
    EXPECT_EQ(scanner::resolve(path("real")), (Resolved{path("real"), true}));
    EXPECT_EQ(scanner::resolve(path("dangling")), std::nullopt);
    EXPECT_EQ(scanner::resolve(path("missing")), std::nullopt);
}
