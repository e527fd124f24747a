// Cut, copy and paste of cloud files between panes over the stand-in, and the paste of files
// copied in the file manager: the desktop clipboard is Qt's, written here as file managers
// write it (text/uri-list, CRLF-separated, percent-encoded) over real temporary files.
#include "tests/app/files/FilesPaneFixture.h"
#include "tests/app/files/FilesPaneStates.h"
#include "tests/support/WaitUntil.h"

#include "CoreZarnKit/upload/UploadEngine.h"
#include "Quorvel/shell/app/AppEnvironment.h"
#include "Quorvel/features/files/list/VirtualListRowsModel.h"
#include "Quorvel/features/files/screen/FilesView.h"
#include "Quorvel/foundation/ui/LocalFileUris.h"
#include "Quorvel/foundation/ui/PasteboardChangeCounter.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quorvel::test {
namespace {

TEST(LocalFileUris, ListsAreReadAsFileManagersWriteThem)
{
    const QByteArray list = "# copied\r\n"
                            "file:///tmp/a%20b.txt\r\n"
                            "file:///tmp/%E6%8A%A5%E5%91%8A.pdf\r\n"
                            "\r\n"
                            "https://example.com/c.txt\r\n"
                            "file://otherhost/share/d.txt\r\n"
                            "FILE://localhost/tmp/e.txt\n"
                            "file:///tmp/./a%20b.txt\r\n"
                            "file:///tmp/bad%zzname.txt\r\n"
                            "file:relative.txt";
    // Ten lines less the comment and the blank one. Entries are counted before any check of
    // scheme, host or encoding, so unusable ones are included.
    EXPECT_EQ(LocalFileUris::entries(list).size(), 8) << "comments and blank lines are no entries";
    // Of the eight entries four are rejected and one is a repeat, which leaves three. The scheme
    // in capitals, the host localhost and a line ending in a bare LF are accepted.
    const QList<QUrl> files = LocalFileUris::localFiles(list);
    QStringList paths;
    for (const QUrl &url : files)
        paths << url.toLocalFile();
    // Decoded; other schemes, other hosts, bad encodings and relative paths left out; the
    // second spelling of a.txt dropped.
    EXPECT_EQ(paths, (QStringList{QStringLiteral("/tmp/a b.txt"), QStringLiteral("/tmp/报告.pdf"),
                                  QStringLiteral("/tmp/e.txt")}));
    // The two questions differ: an entry with the file scheme is a file entry wherever it lies,
    // but it has a local path only when its host is this machine.
    EXPECT_TRUE(LocalFileUris::isFileEntry("file://otherhost/share/d.txt"));
    EXPECT_FALSE(LocalFileUris::localFile("file://otherhost/share/d.txt"));
    EXPECT_FALSE(LocalFileUris::isFileEntry("https://example.com/c.txt"));
}

// Gives each test a source folder with three files, both clipboards emptied, and helpers that open
// screens and read back the outcome of a paste.
class FilesViewClipboardTest : public FilesPaneTest {
protected:
    void SetUp() override
    {
        // The base comes first, because makeFolder and the environment used below depend on its
        // setup.
        FilesPaneTest::SetUp();
        m_source = makeFolder(kDocs, QStringLiteral("clip-source"), 3);
        // Two clipboards are in play: the one shared by the panes for cloud files and the
        // desktop's. Both outlive a single screen, so both are emptied before and after each test.
        env().filesServices().shared.setClipboard(std::nullopt, {});
        setSystemClipboard(nullptr);
    }
    void TearDown() override
    {
        // The views go before the base tears down, since each of them refers to a pane that is
        // kept in m_panes.
        m_views.clear();
        setSystemClipboard(nullptr);
        env().filesServices().shared.setClipboard(std::nullopt, {});
        FilesPaneTest::TearDown();
    }
    // A screen over a pane that shows the folder.
    FilesView &screenOn(const QString &folder)
    {
        auto pane = makePane(false, std::nullopt, true, false);
        pane->navigate(folder);
        // EXPECT and not ASSERT, because this function returns a reference and ASSERT needs a
        // function returning void.
        EXPECT_TRUE(waitUntil([&] { return pane->currentDirectoryId() == folder && !pane->isLoading(); }));
        load(*pane);
        // Held by pointer, so the references given to the tests stay valid when the vector grows.
        // Moving the pane's pointer afterwards does not move the pane that the view refers to.
        m_views.push_back(std::make_unique<FilesView>(*pane));
        m_panes.push_back(std::move(pane));
        return *m_views.back();
    }
    static QStringList fileIds(const FilesViewModel &pane)
    {
        // Keeps the pane's order, so a test can take the first one or two files with mid().
        QStringList ids;
        for (const auto &item : pane.items())
            if (!item.isFolder)
                ids << item.id;
        return ids;
    }
    // The names a fresh pane lists in the folder, sorted.
    QStringList namesIn(const QString &folder)
    {
        // Lists the folder again at each call, which is what lets the tests poll it until a paste
        // has arrived. Sorting makes the result independent of the listing order.
        QStringList list;
        for (const auto &item : itemsIn(folder))
            list << item.name;
        list.sort();
        return list;
    }
    // Empty when no toast is shown, so a comparison with an expected text fails instead of
    // dereferencing null.
    static QString toastOf(const FilesViewModel &pane) { return pane.toasts()->current() ? pane.toasts()->current()->text() : QString(); }
    static void setSystemClipboard(QMimeData *data)
    {
        // Qt's clipboard takes ownership of the data, so callers pass a new object and must not
        // delete it or use it again.
        if (data)
            QGuiApplication::clipboard()->setMimeData(data);
        else
            QGuiApplication::clipboard()->clear();
    }
    // What a file manager puts on the clipboard when files are copied there.
    static QMimeData *copiedInFileManager(const QStringList &paths)
    {
        QByteArray list;
        // toEncoded() percent-encodes the path, and each entry ends in CRLF, the last one too.
        for (const QString &path : paths)
            list += QUrl::fromLocalFile(path).toEncoded() + "\r\n";
        auto *mime = new QMimeData;
        mime->setData(QStringLiteral("text/uri-list"), list);
        mime->setText(paths.join(QLatin1Char('\n')));
        return mime;
    }
    // Waits until the folder's upload tasks are exactly these names. Both lists are sorted and
    // compared whole, so a file queued twice would keep this from being met.
    bool uploadsInto(const QString &folder, const QStringList &fileNames)
    {
        return waitUntil([&] {
            QStringList found;
            for (const auto &task : env().uploadEngine().tasks())
                if (task.targetDirectoryId == folder)
                    found << task.fileName;
            found.sort();
            QStringList wanted = fileNames;
            wanted.sort();
            return found == wanted;
        });
    }

    QString m_source;
    std::vector<std::unique_ptr<FilesView>> m_views;
};

TEST_F(FilesViewClipboardTest, ACutIsMarkedInEveryPaneAndMovedByThePasteElsewhere)
{
    FilesView &source = screenOn(m_source);
    FilesViewModel &sourcePane = source.model();
    // Another pane shows the same folder: its rows show the marks too.
    FilesView &twin = screenOn(m_source);
    // Built before the cut, so the marks can reach these rows only if the cut makes the model
    // update itself.
    VirtualListRowsModel twinRows(twin);
    // The ids are taken once, now: after the move the source pane no longer lists them.
    const QStringList cut = fileIds(sourcePane);
    ASSERT_EQ(cut.size(), 3);

    source.drops()->copySelection(true);
    EXPECT_FALSE(env().filesServices().shared.clipboard()) << "nothing selected, nothing recorded";
    sourcePane.setSelection(QSet<QString>(cut.cbegin(), cut.cend()));
    source.drops()->copySelection(true);
    EXPECT_EQ(toastOf(sourcePane), QStringLiteral("已剪切 3 个文件，Ctrl+V 移动到目标目录"));
    EXPECT_FALSE(sourcePane.toasts()->current()->isError);
    EXPECT_EQ(env().filesServices().shared.cutPendingIds(), QSet<QString>(cut.cbegin(), cut.cend()));
    int marked = 0;
    // The rows belong to the twin, where nothing was selected, so the marks must come from the
    // shared clipboard and not from a selection.
    for (const auto &row : twinRows.rows())
        marked += row.cutPending ? 1 : 0;
    EXPECT_EQ(marked, 3) << "the other pane's rows were built again with the marks";

    // Into the folder they came from: refused, the clipboard stays.
    source.drops()->paste(false);
    EXPECT_EQ(toastOf(sourcePane), QStringLiteral("目标目录与来源相同"));
    EXPECT_TRUE(sourcePane.toasts()->current()->isError);
    ASSERT_TRUE(env().filesServices().shared.clipboard());

    const QString targetFolder = makeFolder(kDocs, QStringLiteral("clip-target"), 0);
    FilesView &target = screenOn(targetFolder);
    // False means that the recorded operation decides, and here that is a cut, so the files are
    // moved.
    target.drops()->paste(false);
    // Checked without waiting: the clipboard and the marks are cleared when the paste starts,
    // before the files have arrived.
    EXPECT_FALSE(env().filesServices().shared.clipboard()) << "a pasted cut empties the clipboard";
    EXPECT_TRUE(env().filesServices().shared.cutPendingIds().isEmpty());
    EXPECT_TRUE(std::none_of(twinRows.rows().cbegin(), twinRows.rows().cend(), [](const auto &row) { return row.cutPending; }));
    // The move itself finishes later, so the target folder is polled until its three names are
    // there.
    ASSERT_TRUE(waitUntil([&] { return namesIn(targetFolder).size() == 3; }));
    EXPECT_TRUE(settled(target.model()));
    EXPECT_TRUE(namesIn(m_source).isEmpty());

    // A second paste has nothing to paste.
    target.model().showToast(quorvel::UiText::key(QStringLiteral("marker")), false);
    target.drops()->paste(false);
    EXPECT_EQ(toastOf(target.model()), QStringLiteral("marker"));
    EXPECT_EQ(namesIn(targetFolder).size(), 3);
}

TEST_F(FilesViewClipboardTest, ACopyStaysForMorePastesAndTheMovePasteMovesIt)
{
    FilesView &source = screenOn(m_source);
    const QStringList two = fileIds(source.model()).mid(0, 2);
    source.model().setSelection(QSet<QString>(two.cbegin(), two.cend()));
    // The cut is recorded first on purpose, so that the copy has marks to remove.
    source.drops()->copySelection(true);
    source.drops()->copySelection(false);
    EXPECT_EQ(toastOf(source.model()), QStringLiteral("已复制 2 个文件，Ctrl+V 粘贴到目标目录"));
    EXPECT_TRUE(env().filesServices().shared.cutPendingIds().isEmpty()) << "the copy replaced the cut and its marks";
    QStringList copiedNames;
    for (const auto &item : source.model().items())
        if (two.contains(item.id))
            copiedNames << item.name;
    // Sorted because namesIn sorts too; the two lists are compared directly.
    copiedNames.sort();

    // Pasted into two folders: copied twice, the clipboard stays.
    const QString first = makeFolder(kDocs, QStringLiteral("copy-1"), 0);
    const QString second = makeFolder(kDocs, QStringLiteral("copy-2"), 0);
    for (const QString &folder : {first, second}) {
        FilesView &target = screenOn(folder);
        target.drops()->paste(false);
        EXPECT_EQ(toastOf(target.model()), QStringLiteral("已复制 2 个文件到当前目录"));
        // Compares names and not ids, and shows that the copies keep the names of their originals.
        ASSERT_TRUE(waitUntil([&] { return namesIn(folder) == copiedNames; })) << namesIn(folder).join(',').toStdString();
        EXPECT_TRUE(settled(target.model()));
        // Checked inside the loop: the second round depends on the clipboard having survived the
        // first.
        ASSERT_TRUE(env().filesServices().shared.clipboard());
    }
    EXPECT_EQ(namesIn(m_source).size(), 3) << "the originals stay";

    // The move paste (Ctrl+Alt+V) moves even a copy, and empties the clipboard.
    const QString third = makeFolder(kDocs, QStringLiteral("copy-3"), 0);
    FilesView &moved = screenOn(third);
    // True asks for a move whatever was recorded. The two files leave the source, so one of its
    // three remains.
    moved.drops()->paste(true);
    EXPECT_FALSE(env().filesServices().shared.clipboard());
    ASSERT_TRUE(waitUntil([&] { return namesIn(third) == copiedNames; }));
    EXPECT_TRUE(settled(moved.model()));
    EXPECT_EQ(namesIn(m_source).size(), 1);
}

TEST_F(FilesViewClipboardTest, FilesCopiedInTheFileManagerAfterTheCopyAreUploadedInstead)
{
    FilesView &source = screenOn(m_source);
    const QStringList one = fileIds(source.model()).mid(0, 1);
    source.model().setSelection({one.first()});
    source.drops()->copySelection(false);
    // Kept by value, so the later comparison can show that the upload left the cloud clipboard
    // unchanged.
    const FilesClipboardContent copied = *env().filesServices().shared.clipboard();

    QTemporaryDir local;
    ASSERT_TRUE(local.isValid());
    // A space, Chinese characters and a literal percent sign. The last one travels as %25, so the
    // names come out right only if they are decoded exactly once.
    const QStringList paths{local.filePath(QStringLiteral("a b.txt")), local.filePath(QStringLiteral("报告 100%.txt"))};
    for (const QString &path : paths) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("copied in the file manager");
    }
    // The paste has to tell which clipboard was filled last. The counter must therefore move when
    // the desktop's changes, here after the cloud copy was recorded.
    const qint64 before = PasteboardChangeCounter::general().changeCount();
    // The first path is listed twice, so three entries must lead to two uploads.
    setSystemClipboard(copiedInFileManager(paths + QStringList{paths.first()}));
    ASSERT_GT(PasteboardChangeCounter::general().changeCount(), before) << "the clipboard's changes are counted";

    const QString targetFolder = makeFolder(kDocs, QStringLiteral("paste-upload"), 0);
    FilesView &target = screenOn(targetFolder);
    target.drops()->paste(false);
    EXPECT_TRUE(uploadsInto(targetFolder, {QStringLiteral("a b.txt"), QStringLiteral("报告 100%.txt")}))
        << "each file once, decoded";
    EXPECT_EQ(env().filesServices().shared.clipboard(), copied) << "the cloud copy stays for later";
    // The toast of a cloud paste must not appear, which shows that the cloud copy was not pasted
    // along with the uploads.
    EXPECT_NE(toastOf(target.model()), QStringLiteral("已复制 1 个文件到当前目录"));

    // Files copied and then deleted: said so, and the cloud copy is not pasted instead.
    const QString missing = local.filePath(QStringLiteral("gone.txt"));
    setSystemClipboard(copiedInFileManager({missing}));
    const QString otherFolder = makeFolder(kDocs, QStringLiteral("paste-missing"), 0);
    FilesView &other = screenOn(otherFolder);
    other.drops()->paste(false);
    EXPECT_EQ(toastOf(other.model()), QStringLiteral("剪贴板中的文件已不存在"));
    EXPECT_TRUE(other.model().toasts()->current()->isError);
    EXPECT_TRUE(settled(other.model()));
    // Checked after the pane has settled, so that a cloud copy started by mistake would have had
    // time to show up.
    EXPECT_TRUE(namesIn(otherFolder).isEmpty());

    // A search result takes no paste, not even of the file manager's files.
    setSystemClipboard(copiedInFileManager(paths));
    // The clipboard holds existing files again at this point, so the silence can only come from
    // the search result and not from missing files.
    FilesViewModelBenchAccess::setSearchResult(other.model(), 1, 1);
    other.model().showToast(quorvel::UiText::key(QStringLiteral("marker")), false);
    other.drops()->paste(false);
    EXPECT_EQ(toastOf(other.model()), QStringLiteral("marker"));

    // Text on the clipboard and nothing cut or copied here: nothing happens.
    env().filesServices().shared.setClipboard(std::nullopt, {});
    auto *text = new QMimeData;
    text->setText(QStringLiteral("just some text"));
    setSystemClipboard(text);
    target.model().showToast(quorvel::UiText::key(QStringLiteral("marker")), false);
    target.drops()->paste(false);
    EXPECT_EQ(toastOf(target.model()), QStringLiteral("marker"));
}

} // namespace
} // namespace quorvel::test
