/*
 * Checks which files QuickUploadHandOff picks up from its folder below Downloads and what it
 * agrees to delete there. Each test builds a tree in a temporary folder with write and copy, calls
 * files or removeCopy, and looks at what is left on disk. Copies sit one level down, in a
 * subfolder per hand-off, for example one/a.txt. Paths outside the folder and links leading out of
 * it must survive every call.
 */
#include "Quorvel/shell/app/QuickUploadHandOff.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quorvel::test {
namespace {

class QuickUploadHandOffTest : public ::testing::Test {
protected:
    QString downloads() const { return m_folder.filePath(QStringLiteral("Downloads")); }
    // folder gives an empty optional when there is no downloads folder; here there is a path, so
    // it can be dereferenced.
    QString handOff() const { return *QuickUploadHandOff::folder(downloads()); }
    QString write(const QString &path)
    {
        // Makes the missing parent folders first, as opening a file for writing does not create
        // them.
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("copy");
        return path;
    }
    QString copy(const QString &handOffId, const QString &name)
    {
        // The hand-off's id is the name of the subfolder, so copies with the same id share one.
        return write(QDir(handOff()).filePath(handOffId + QLatin1Char('/') + name));
    }

    QTemporaryDir m_folder;
};

TEST_F(QuickUploadHandOffTest, PicksUpRegularFilesBelowTheFolderWithoutHiddenOnes)
{
    EXPECT_EQ(QuickUploadHandOff::folder(std::nullopt), std::nullopt);
    EXPECT_TRUE(QuickUploadHandOff::files(downloads()).isEmpty()) << "no folder yet";
    const QString report = copy(QStringLiteral("A1B2"), QStringLiteral("报告 report.pdf"));
    write(QDir(handOff()).filePath(QStringLiteral(".DS_Store")));
    // The file's own name is not hidden; its folder's is, and that is enough to leave it out.
    copy(QStringLiteral(".hidden-hand-off"), QStringLiteral("inside.txt"));
    // The link's target is written on the next line, so by the time files runs the link leads to a
    // real file and is still left out.
    QFile::link(m_folder.filePath(QStringLiteral("elsewhere.txt")), QDir(handOff()).filePath(QStringLiteral("A1B2/link.txt")));
    write(m_folder.filePath(QStringLiteral("elsewhere.txt")));
    EXPECT_EQ(QuickUploadHandOff::files(downloads()), (QList<QUrl>{QUrl::fromLocalFile(report)}));
}

TEST_F(QuickUploadHandOffTest, DeletesOnlyCopiesAndTheirEmptiedFolders)
{
    const QString first = copy(QStringLiteral("one"), QStringLiteral("a.txt"));
    const QString second = copy(QStringLiteral("one"), QStringLiteral("b.txt"));
    const QString outside = write(QDir(downloads()).filePath(QStringLiteral("mine.txt")));

    QuickUploadHandOff::removeCopy(downloads(), outside);
    // This path begins with the hand-off folder's but resolves to Downloads/mine.txt, so comparing
    // the beginnings of the paths is not enough.
    QuickUploadHandOff::removeCopy(downloads(), handOff() + QStringLiteral("/../mine.txt"));
    QuickUploadHandOff::removeCopy(downloads(), handOff());
    EXPECT_TRUE(QFileInfo::exists(outside)) << "nothing outside the hand-off folder is touched";
    EXPECT_TRUE(QFileInfo(handOff()).isDir());

    // The first removal leaves b.txt in the folder "one"; the second empties it, and the folder
    // goes too.
    QuickUploadHandOff::removeCopy(downloads(), first);
    EXPECT_FALSE(QFileInfo::exists(first));
    EXPECT_TRUE(QFileInfo(handOff() + QStringLiteral("/one")).isDir()) << "still holds a copy";
    QuickUploadHandOff::removeCopy(downloads(), second);
    EXPECT_FALSE(QFileInfo::exists(handOff() + QStringLiteral("/one"))) << "emptied: removed";
    EXPECT_TRUE(QFileInfo(handOff()).isDir()) << "the hand-off folder itself stays";

    const QString kept = copy(QStringLiteral("two"), QStringLiteral("c.txt"));
    // A hidden file is not picked up for upload, yet it counts when deciding whether the folder is
    // empty.
    write(handOff() + QStringLiteral("/two/.partial"));
    QuickUploadHandOff::removeCopy(downloads(), kept);
    EXPECT_TRUE(QFileInfo(handOff() + QStringLiteral("/two")).isDir()) << "a hidden entry keeps the folder";
}

TEST_F(QuickUploadHandOffTest, ALinkPointingOutIsNeitherDeletedNorFollowed)
{
    const QString target = write(m_folder.filePath(QStringLiteral("secret.txt")));
    QDir().mkpath(handOff() + QStringLiteral("/three"));
    const QString link = handOff() + QStringLiteral("/three/link.txt");
    ASSERT_TRUE(QFile::link(target, link));
    // The link itself must stay, as must the file it points to.
    QuickUploadHandOff::removeCopy(downloads(), link);
    EXPECT_TRUE(QFileInfo::exists(target));
    EXPECT_TRUE(QFileInfo(link).isSymLink());

    // A folder inside that is a link out of it leads nowhere either.
    const QString outsideFolder = m_folder.filePath(QStringLiteral("outside"));
    // The path used below lies inside the hand-off folder by name, but its parent "four" is a
    // link, so the file is really in "outside".
    const QString victim = write(outsideFolder + QStringLiteral("/victim.txt"));
    ASSERT_TRUE(QFile::link(outsideFolder, handOff() + QStringLiteral("/four")));
    QuickUploadHandOff::removeCopy(downloads(), handOff() + QStringLiteral("/four/victim.txt"));
    EXPECT_TRUE(QFileInfo::exists(victim));
}

} // namespace
} // namespace quorvel::test
