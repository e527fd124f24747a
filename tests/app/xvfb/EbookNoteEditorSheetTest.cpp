// The reader's note editor in a real web view under Xvfb: a new note and an existing one, a
// blank note refused with the editor left open, and a saved note reaching the store.
#include "tests/app/reader/EbookReaderViewFixture.h"

#include "Quorvel/foundation/chrome/AppFontScale.h"
#include "Quorvel/features/reader/EbookAnnotationStore.h"
#include "Quorvel/features/reader/EbookNoteSheetsModel.h"
#include "Quorvel/features/reader/EbookReaderViewModel.h"
#include "Quorvel/features/reader/EbookSelectionController.h"

#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

// Milliseconds, as an upper limit: qWaitFor returns as soon as its condition holds, so a passing
// run does not spend it.
constexpr int kWait = 20000;

// Each test opens the editor through the fixture, waits for its page, then acts on the page by
// script and checks what the program's models or the page's title show.
class EbookNoteEditorSheetTest : public readertest::EbookReaderViewTest {
protected:
    void SetUp() override
    {
        EbookReaderViewTest::SetUp();
        // A fatal assertion inside a called function returns from that function only; the wrapper
        // makes SetUp stop as well when the view could not be shown.
        ASSERT_NO_FATAL_FAILURE(showView());
    }
    // Waits for the editor's page to be ready.
    bool editorReady()
    {
        return QTest::qWaitFor(
            [&] {
                // Looked up anew on each poll, since the web view may not exist yet when the wait
                // begins. The ready flag sits on its parent item, not on the view.
                QQuickItem *page = harness.item(QStringLiteral("remarkWebView"));
                return page && page->parentItem()->property("ready").toBool();
            },
            kWait);
    }
    void run(const QString &script)
    {
        // The script runs asynchronously and its result is dropped, so a caller has to wait for an
        // effect it can observe. The web view must exist already: call this after editorReady().
        QMetaObject::invokeMethod(harness.item(QStringLiteral("remarkWebView")), "runJavaScript", Q_ARG(QString, script));
    }
    quorvel::EbookNoteSheetsModel &sheets() { return *view->noteSheets(); }

};

TEST_F(EbookNoteEditorSheetTest, ANewNoteIsRefusedBlankAndSavedWithItsMarkupThenEditedUnderItsOwnTitle)
{
    beginNote(QStringLiteral("draft-1"), QStringLiteral("山川草木，一行一行地写下去。"), std::pair<qint64, qint64>{40, 60});
    ASSERT_TRUE(editorReady());
    EXPECT_EQ(sheets().editorTitle(), QStringLiteral("添加记事"));
    // The page paints a moment after it says it is ready.
    QTest::qWait(300);
    harness.writeVariants(QStringLiteral("reader-note-editor-new"), {}, {QStringLiteral("zh-Hans")});

    run(QStringLiteral("document.getElementById('save').click()"));
    // The toast is waited for before the sheet is checked. Right after the click the editor would
    // still be open whether or not the blank note was refused.
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->toastMessage() == QStringLiteral("记事内容不能为空"); }, kWait));
    EXPECT_TRUE(sheets().editorShown());

    // Content and click go in one script, so the save cannot run before the text is in the page.
    run(QStringLiteral("window.__setContent('<b>想起故乡的山</b>'); document.getElementById('save').click()"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sheets().editorShown(); }, kWait));
    // The editor closing does not mean the list has the note yet, so both the end of loading and
    // the single entry are awaited.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const auto &notes = model->annotations().notes();
        return !model->annotations().isLoading(czk::AnnotationType::note) && notes.size() == 1;
    }, kWait));
    const czk::BookAnnotation note = model->annotations().notes().first();
    // The preview is plain text: the b tags typed into the page are not in it.
    EXPECT_EQ(note.contentPreview, QStringLiteral("想起故乡的山"));
    EXPECT_EQ(note.excerpt, QStringLiteral("山川草木，一行一行地写下去。"));

    // The refusal's toast has gone by the time the note is edited.
    m_readerClock->advance(10);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model->toastMessage().has_value(); }, kWait));
    // The markup is passed beside the note, because the note's preview has lost it.
    model->selection().beginEditingNote(note, QStringLiteral("<b>想起故乡的山</b>"));
    ASSERT_TRUE(editorReady());
    EXPECT_EQ(sheets().editorTitle(), QStringLiteral("编辑记事"));
    QTest::qWait(300);
    harness.writeVariants(QStringLiteral("reader-note-editor-editing"), {}, {QStringLiteral("zh-Hans")});
    run(QStringLiteral("document.getElementById('cancel').click()"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sheets().editorShown(); }, kWait));
}

TEST_F(EbookNoteEditorSheetTest, TheEditorSpeaksTheProgramsLanguageAtItsTextSizeAndIsANamedDialog)
{
    harness.setLanguage(QStringLiteral("en"));
    harness.setFontLevel(4);
    harness.settle();
    beginNote(QStringLiteral("draft-en"), QStringLiteral("A line of the book."));
    ASSERT_TRUE(editorReady());
    // What the page shows, read back through its title.
    run(QStringLiteral("document.title = [document.getElementById('close').textContent.trim(),"
                       " document.getElementById('tip').textContent.trim(), document.getElementById('cancel').textContent,"
                       " document.getElementById('save').textContent, document.querySelector('[data-command=bold]').title,"
                       " getComputedStyle(document.getElementById('save')).fontSize].join('|')"));
    QQuickItem *page = harness.item(QStringLiteral("remarkWebView"));
    // The size comes from the program's own scale, base 14 at level 4, so the page is held to the
    // same rule as the rest of the text.
    const QString expected = QStringLiteral("Press Esc to close|Rich text formatting is supported|Cancel|Save|Bold|%1px")
                                 .arg(quorvel::AppFontScale::scaledSize(14, 4));
    EXPECT_TRUE(QTest::qWaitFor([&] { return page->property("title").toString() == expected; }, kWait))
        << page->property("title").toString().toStdString();
    // The sheet is a dialog named by its heading.
    QQuickItem *sheet = page;
    // Climbs from the web view to the nearest ancestor with the dialog role; with none, the loop
    // ends on null and the assertion below stops the test.
    while (sheet && quorvel::test::ScreenHarness::accessibleRole(sheet) != QAccessible::Dialog)
        sheet = sheet->parentItem();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(quorvel::test::ScreenHarness::accessibleRole(sheet), QAccessible::Dialog);
    // The name is compared with the model's title here, and the next check pins that title to its
    // English text.
    EXPECT_EQ(quorvel::test::ScreenHarness::accessibleName(sheet), sheets().editorTitle());
    EXPECT_EQ(sheets().editorTitle(), QStringLiteral("Add note"));
    run(QStringLiteral("document.getElementById('cancel').click()"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sheets().editorShown(); }, kWait));
}

} // namespace

namespace {

TEST_F(EbookNoteEditorSheetTest, TheEditorIsDarkOverADarkReaderAndFollowsItsScheme)
{
    harness.setScheme(quorvel::ColorScheme::dark);
    harness.settle();
    beginNote(QStringLiteral("draft-dark"), QStringLiteral("山川草木，一行一行地写下去。"));
    ASSERT_TRUE(editorReady());
    QQuickItem *page = harness.item(QStringLiteral("remarkWebView"));
    // The page's background and text, and the sheet's window under it, read back.
    const auto colours = [&] {
        // Takes one snapshot of three colours into the title. The title does not follow later
        // changes, so this has to run again after each change of scheme.
        run(QStringLiteral("document.title = [getComputedStyle(document.body).backgroundColor,"
                           " getComputedStyle(document.body).color, getComputedStyle(document.getElementById('cancel')).backgroundColor].join('|')"));
    };
    colours();
    EXPECT_TRUE(QTest::qWaitFor([&] { return page->property("title").toString() == QStringLiteral("rgb(28, 28, 30)|rgb(245, 245, 247)|rgb(44, 44, 46)"); }, kWait))
        << page->property("title").toString().toStdString();
    // The same colour as the page's background: 0x1C is 28 and 0x1E is 30, which matches rgb(28,
    // 28, 30).
    EXPECT_EQ(page->window()->color(), QColor(0x1C, 0x1C, 0x1E));
    QTest::qWait(300);
    harness.writeVariants(QStringLiteral("reader-note-editor-dark"), {}, {QStringLiteral("zh-Hans")});

    // The reader turning light takes the open editor with it.
    harness.setScheme(quorvel::ColorScheme::light);
    // Settled before the colours are read: a snapshot taken too early would keep the dark values,
    // and the wait below would run out without reading them again.
    harness.settle();
    colours();
    EXPECT_TRUE(QTest::qWaitFor([&] { return page->property("title").toString() == QStringLiteral("rgb(255, 255, 255)|rgb(26, 39, 52)|rgb(255, 255, 255)"); }, kWait))
        << page->property("title").toString().toStdString();
    EXPECT_EQ(page->window()->color(), QColor(Qt::white));
    run(QStringLiteral("document.getElementById('cancel').click()"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sheets().editorShown(); }, kWait));
}

} // namespace
