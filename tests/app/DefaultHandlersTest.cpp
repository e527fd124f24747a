/*
 * Edits a mimeapps.list and installs a desktop entry, both inside temporary folders so that the
 * desktop settings of whoever runs the tests stay untouched. Results are mostly compared as whole
 * file texts, because what must not change matters as much as what must. Setting a handler,
 * reading it back and removing it form one round trip that has to end at the starting text.
 */
#include "Quorvel/shell/app/DefaultHandlers.h"
#include "Quorvel/foundation/ui/DesktopEntry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quorvel::test {
namespace {

// A file that cannot be opened reads as empty text, so a missing file shows up as a failed
// comparison in the test.
QString readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Opening for writing alone empties an existing file first, so the text replaces whatever an
// earlier step left there.
void writeAll(const QString &path, const QString &text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
}

const QString kMagnet = QStringLiteral("x-scheme-handler/magnet");
const QString kEd2k = QStringLiteral("x-scheme-handler/ed2k");

TEST(MimeAppsList, EditsTheDefaultSectionLineByLineKeepingEverythingElse)
{
    QTemporaryDir folder;
    MimeAppsList list(folder.filePath(QStringLiteral("config/mimeapps.list")));
    EXPECT_EQ(list.defaultHandler(kMagnet), std::nullopt);
    // Neither the config folder nor the file exists yet, so this call has to create both, along
    // with the section header. A result of 0 means success.
    EXPECT_EQ(list.setDefaultHandler(kMagnet, QStringLiteral("quorvel.desktop")), 0);
    EXPECT_EQ(readAll(list.path()), QStringLiteral("[Default Applications]\nx-scheme-handler/magnet=quorvel.desktop;\n"));

    // The magnet key stands in two sections on purpose: an edit that looked for the key alone
    // could change the line under [Added Associations]. The comment, the blank lines and the other
    // keys must come through untouched.
    const QString original = QStringLiteral("# my associations\n"
                                            "[Added Associations]\n"
                                            "x-scheme-handler/magnet=other.desktop;\n"
                                            "\n"
                                            "[Default Applications]\n"
                                            "text/plain=editor.desktop;\n"
                                            "x-scheme-handler/magnet=other.desktop;backup.desktop;\n"
                                            "\n"
                                            "[Removed Associations]\n"
                                            "image/png=viewer.desktop;\n");
    writeAll(list.path(), original);
    // Of the list "other.desktop;backup.desktop;" the first entry is the default.
    EXPECT_EQ(list.defaultHandler(kMagnet), QStringLiteral("other.desktop"));
    EXPECT_EQ(list.defaultHandler(QStringLiteral("image/png")), std::nullopt) << "only the default section counts";
    // Our entry goes in front and the others stay behind it, giving
    // "quorvel.desktop;other.desktop;backup.desktop;". For ed2k there is no line yet, so one is
    // added at the end of the section, before the blank line that closes it.
    EXPECT_EQ(list.setDefaultHandler(kMagnet, QStringLiteral("quorvel.desktop")), 0);
    EXPECT_EQ(list.setDefaultHandler(kEd2k, QStringLiteral("quorvel.desktop")), 0);
    EXPECT_EQ(readAll(list.path()), QStringLiteral("# my associations\n"
                                                   "[Added Associations]\n"
                                                   "x-scheme-handler/magnet=other.desktop;\n"
                                                   "\n"
                                                   "[Default Applications]\n"
                                                   "text/plain=editor.desktop;\n"
                                                   "x-scheme-handler/magnet=quorvel.desktop;other.desktop;backup.desktop;\n"
                                                   "x-scheme-handler/ed2k=quorvel.desktop;\n"
                                                   "\n"
                                                   "[Removed Associations]\n"
                                                   "image/png=viewer.desktop;\n"));
    // Magnet goes back to "other.desktop;backup.desktop;". The ed2k list would be left empty, so
    // its whole line has to go, or the text would differ from the original.
    EXPECT_EQ(list.removeDefaultHandler(kMagnet, QStringLiteral("quorvel.desktop")), 0);
    EXPECT_EQ(list.removeDefaultHandler(kEd2k, QStringLiteral("quorvel.desktop")), 0);
    EXPECT_EQ(readAll(list.path()), original) << "a release takes out only our entries";
}

TEST(MimeAppsList, AFileThatCannotBeWrittenReportsItsError)
{
    QTemporaryDir folder;
    // A folder where the file should be: nobody, root included, can write it.
    const QString path = folder.filePath(QStringLiteral("mimeapps.list"));
    QDir().mkpath(path);
    MimeAppsList list(path);
    EXPECT_NE(list.setDefaultHandler(kMagnet, QStringLiteral("quorvel.desktop")), 0);
    // Reading has no error to report: a path that cannot be read counts as having no handler.
    EXPECT_EQ(list.defaultHandler(kMagnet), std::nullopt);
}

TEST(DesktopEntry, InstallsTheEntryWithTheExecutableQuoted)
{
    EXPECT_EQ(DesktopEntry::quotedExecArgument(QStringLiteral("/opt/quorvel/Quorvel")), QStringLiteral("/opt/quorvel/Quorvel"));
    // A space makes the quotes necessary. Inside them "$" and the double quote each get two
    // backslashes, because a desktop entry is unescaped twice, first as a string value and then as
    // a quoted argument. "%" is doubled since a single one starts a field code such as %U.
    EXPECT_EQ(DesktopEntry::quotedExecArgument(QStringLiteral("/opt/my apps/Q$rvel\"%")),
              QStringLiteral("\"/opt/my apps/Q\\\\$rvel\\\\\"%%\""));
    QTemporaryDir folder;
    const QString applications = folder.filePath(QStringLiteral("applications"));
    ASSERT_TRUE(DesktopEntry::install(applications, QStringLiteral("/opt/quorvel/Quorvel")));
    const QString text = readAll(applications + QStringLiteral("/quorvel.desktop"));
    // The line breaks on both sides make this match the complete line. This path needs no quotes,
    // and %U is where the desktop puts the links or files to open.
    EXPECT_TRUE(text.contains(QStringLiteral("\nExec=/opt/quorvel/Quorvel %U\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("x-scheme-handler/quorvel;x-scheme-handler/magnet;x-scheme-handler/ed2k;"
                                             "x-scheme-handler/thunder;application/x-bittorrent;")));
    // The time is taken before a second install with the same arguments, which must succeed and
    // yet leave the file alone; an equal time afterwards shows that nothing was written.
    const QDateTime written = QFileInfo(applications + QStringLiteral("/quorvel.desktop")).lastModified();
    ASSERT_TRUE(DesktopEntry::install(applications, QStringLiteral("/opt/quorvel/Quorvel")));
    EXPECT_EQ(QFileInfo(applications + QStringLiteral("/quorvel.desktop")).lastModified(), written) << "current: not rewritten";
}

} // namespace
} // namespace quorvel::test
