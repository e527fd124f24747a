// The reader's note sheets: what the editor accepts (trimmed, not blank, at most 100,000 UTF-8
// bytes) and hands to the store, and the viewer reading the whole note (the preview when it
// cannot), deleting it, going to its place and editing it.
#include "tests/app/reader/EbookReaderViewFixture.h"

#include "CoreZarnKit/ebook/BookReaderService.h"
#include "Quorvel/features/reader/EbookAnnotationPanelModel.h"
#include "Quorvel/features/reader/EbookAnnotationStore.h"
#include "Quorvel/features/reader/EbookNoteSheetsModel.h"
#include "Quorvel/features/reader/EbookReaderViewModel.h"
#include "Quorvel/features/reader/EbookSelectionController.h"
#include "Quorvel/features/reader/RichTextDisplay.h"
#include "platform/async/RunSync.h"

#include <gtest/gtest.h>

namespace {

using czk::AnnotationType;
using czk::BookAnnotation;
using quorvel::EbookNoteSheetsModel;

TEST(EbookNoteChecks, TrimmedNotBlankAndAtMostAHundredThousandBytes)
{
    struct Case {
        QString html;
        std::optional<QString> saved;
        // Null stands for an accepted note. It is compared as an empty optional, so an accepted
        // case also proves that no refusal text comes with the note.
        const char *refusal;
    };
    // Exactly the limit in ASCII. The case that wraps it in blanks passes only because trimming
    // comes before counting; counted first, it would be 100,003 bytes.
    const QString full(100'000, QLatin1Char('a'));
    // U+5B57 takes three bytes in UTF-8, so 33,333 of them make 99,999 bytes. Counted in
    // characters, 33,334 would still be far under the limit, so the refusal of that case proves
    // that bytes are counted.
    const QString cjk(33'333, QChar(0x5B57));
    const std::vector<Case> cases{
        {QStringLiteral(" \n<p>想 法</p>\t\n"), QStringLiteral("<p>想 法</p>"), nullptr},
        {QStringLiteral("\u3000 \n\t"), std::nullopt, "记事内容不能为空"},
        {QString(), std::nullopt, "记事内容不能为空"},
        // Markup without visible text is not blank.
        {QStringLiteral("<p><br></p><p><br></p>"), QStringLiteral("<p><br></p><p><br></p>"), nullptr},
        {QStringLiteral("  ") + full + QStringLiteral("\n"), full, nullptr},
        {full + QLatin1Char('a'), std::nullopt, "记事内容过长，请精简后再保存"},
        // 99,999 bytes pass, 100,002 do not.
        {cjk, cjk, nullptr},
        {cjk + QChar(0x5B57), std::nullopt, "记事内容过长，请精简后再保存"},
        // An escaped ampersand counts five bytes.
        {QString(99'996, QLatin1Char('a')) + QStringLiteral("&amp;"), std::nullopt, "记事内容过长，请精简后再保存"},
    };
    for (const Case &c : cases) {
        const EbookNoteSheetsModel::Checked checked = EbookNoteSheetsModel::check(c.html);
        // Only the first 20 characters go into the failure message, since some cases are about
        // 100,000 characters long.
        EXPECT_EQ(checked.note, c.saved) << c.html.left(20).toStdString();
        EXPECT_EQ(checked.refusal, c.refusal ? std::optional(QString::fromUtf8(c.refusal)) : std::nullopt) << c.html.left(20).toStdString();
    }
}

// Drives the sheets' model directly and checks three places: the sheets' own state, the store's
// list of notes and the requests the service logged. The editor's state lives in the selection's
// note draft, which is why tests read and clear it there.
class EbookNoteSheetsTest : public readertest::EbookReaderViewTest {
protected:
    // An ASSERT returns only from the function it stands in, so callers wrap this in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well.
    void waitOpened()
    {
        model->updatePageSize(320, 300);
        model->openBook();
        // Waits for both the text and the reader assets; either one alone may be ready first.
        ASSERT_TRUE(quorvel::test::waitUntil([&] { return !model->isLoading() && model->assetsAvailable(); }));
    }
    // Puts a note on the service without going through the editor. first() is sure to be this note
    // only while the list holds no other, so call it on a book without notes.
    BookAnnotation saveNote(const QString &excerpt, const QString &content)
    {
        czk::BookReaderService::AnnotationSave save;
        save.type = AnnotationType::note;
        // The locator is dereferenced unchecked, so the book must be open by now.
        save.locator = *model->locator(20, 30);
        save.chapterTitle = QStringLiteral("第1章");
        save.pageNo = 1;
        save.excerpt = excerpt;
        save.content = content;
        platform::runSync(model->readerService()->saveAnnotation(*model->item().pickCode, std::nullopt, save));
        // The save went straight to the service, so the store's list is read again before the note
        // is taken from it.
        platform::runSync(model->annotations().reload(AnnotationType::note));
        return model->annotations().notes().first();
    }
    // Arm this right before the action that should fail: it is spent on the next reader call,
    // whichever that is.
    void fail(qint64 errnoValue) { failNextReaderCall(*model, errnoValue); }
    // Filters the log afresh on each call and returns copies, so a result taken earlier does not
    // grow; the waits below call it again each time.
    std::vector<quorvel::test::LoggedRequest> saves()
    {
        std::vector<quorvel::test::LoggedRequest> found;
        for (const auto &request : service().requestsTo(readertest::kReaderPath)) {
            // Other reader requests share this path; the form's op tells the saves apart.
            if (request.formItems().value(QStringLiteral("op")) == QStringLiteral("save_annotation"))
                found.push_back(request);
        }
        return found;
    }
    EbookNoteSheetsModel &sheets() { return *view->noteSheets(); }

};

TEST_F(EbookNoteSheetsTest, TheEditorKeepsARefusedNoteAndHandsTheTrimmedOneToTheStore)
{
    ASSERT_NO_FATAL_FAILURE(waitOpened());
    // The range 40 to 44 is as long as the four quoted characters.
    beginNote(QStringLiteral("draft-1"), QStringLiteral("一行一行"), std::pair<qint64, qint64>{40, 44});
    ASSERT_TRUE(sheets().editorShown());
    EXPECT_EQ(sheets().editorTitle(), QStringLiteral("添加记事"));
    EXPECT_EQ(sheets().editorQuote(), QStringLiteral("一行一行"));

    sheets().saveNote(QStringLiteral(" \n "));
    EXPECT_EQ(model->toastMessage(), QStringLiteral("记事内容不能为空"));
    EXPECT_EQ(model->toastKind(), quorvel::EbookToastKind::failure);
    EXPECT_TRUE(sheets().editorShown());
    // One byte over the limit, with nothing to trim.
    sheets().saveNote(QString(100'001, QLatin1Char('x')));
    EXPECT_EQ(model->toastMessage(), QStringLiteral("记事内容过长，请精简后再保存"));
    EXPECT_TRUE(sheets().editorShown());
    EXPECT_TRUE(saves().empty());

    sheets().saveNote(QStringLiteral("\n <p>想起 故乡</p> \n"));
    EXPECT_FALSE(sheets().editorShown()) << "the editor closes before the store answers";
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return model->annotations().notes().size() == 1; }));
    // Looks at the whole log again, so a refused note that was sent late would also be caught
    // here.
    ASSERT_EQ(saves().size(), 1u);
    const auto form = saves().back().formItems();
    EXPECT_EQ(form.value(QStringLiteral("content")), QStringLiteral("<p>想起 故乡</p>"));
    EXPECT_EQ(form.value(QStringLiteral("excerpt")), QStringLiteral("一行一行"));
    // A new note goes out without an id; the update further down carries one.
    EXPECT_FALSE(form.contains(QStringLiteral("annotation_id")));

    // Editing an existing note: its title, and the update sent with its id.
    const BookAnnotation note = model->annotations().notes().first();
    // The whole text is handed over beside the note, whose own field holds only a preview.
    model->selection().beginEditingNote(note, QStringLiteral("<p>想起 故乡</p>"));
    EXPECT_EQ(sheets().editorTitle(), QStringLiteral("编辑记事"));
    EXPECT_EQ(sheets().editorContent(), QStringLiteral("<p>想起 故乡</p>"));
    sheets().saveNote(QStringLiteral("<p>改过</p>"));
    // A request is logged before it is answered, so the count alone would let the test go on too
    // early.
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return saves().size() == 2 && saves().back().completed; }));
    EXPECT_EQ(saves().back().formItems().value(QStringLiteral("annotation_id")), note.id);

    // "编辑" in a viewer whose note could not be read opens the editor empty and closes the viewer.
    fail(2);
    sheets().openViewer(note);
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return !sheets().viewerLoading(); }));
    sheets().editViewed();
    EXPECT_FALSE(sheets().viewerShown());
    ASSERT_TRUE(model->selection().noteDraft().has_value());
    // The draft keeps the note's id although its text is empty, so it still stands for the
    // existing note and not for a new one.
    EXPECT_EQ(model->selection().noteDraft()->annotationId, note.id);
    EXPECT_TRUE(model->selection().noteDraft()->contentHTML.isEmpty());
    // Cleared so that the wait for a draft below cannot be met by this old one.
    model->selection().setNoteDraft(std::nullopt);

    // The note list's "编辑" opens the editor with the whole note once read, else empty.
    quorvel::EbookAnnotationPanelModel &list = *view->sidePanel()->annotations();
    // Row 0 must be a note, so the list is switched to notes before editNote(0).
    list.setType(AnnotationType::note);
    list.editNote(0);
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return model->selection().noteDraft().has_value(); }));
    // The note copied above predates the update; the changed text shows that the content was read
    // again.
    EXPECT_EQ(model->selection().noteDraft()->contentHTML, QStringLiteral("<p>改过</p>"));
    EXPECT_EQ(model->selection().noteDraft()->existingLocator, note.locator);
    model->selection().setNoteDraft(std::nullopt);
    fail(2);
    list.editNote(0);
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return model->selection().noteDraft().has_value(); }));
    EXPECT_TRUE(model->selection().noteDraft()->contentHTML.isEmpty());
}

TEST_F(EbookNoteSheetsTest, TheViewerReadsTheWholeNoteAndFallsBackToItsPreview)
{
    ASSERT_NO_FATAL_FAILURE(showView());
    // The bold tag ends in the middle of 故乡的山, so finding that phrase in the plain text proves
    // that the markup was interpreted and not shown.
    const QString content = QStringLiteral("<p>读到这里，想起了<b>故乡</b>的山。</p><p>第二段。</p>");
    const BookAnnotation note = saveNote(QStringLiteral("山川草木，一行一行地写下去。"), content);

    // The test holds the detail's answer while the spinner shows.
    service().holdAnswers(readertest::kReaderPath, std::chrono::seconds(10));
    sheets().openViewer(note);
    harness.settle();
    ASSERT_TRUE(sheets().viewerLoading());
    EXPECT_TRUE(harness.require(QStringLiteral("noteViewLoading"))->isVisible());
    EXPECT_TRUE(harness.require(QStringLiteral("noteViewExcerpt"))->isVisible());
    // The excerpt comes with the note handed in, so it shows while the content is still on its
    // way.
    EXPECT_EQ(sheets().viewerExcerpt(), note.excerpt);
    harness.writeVariants(QStringLiteral("reader-note-viewer-loading"), {}, {QStringLiteral("zh-Hans")});
    // The limit of 30 seconds has to outlast the 10 seconds for which the answer is held.
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return !sheets().viewerLoading(); }, std::chrono::seconds(30)));
    harness.settle();
    EXPECT_EQ(sheets().viewerContent(), content);
    const auto *shown = qobject_cast<quorvel::RichTextDisplay *>(harness.require(QStringLiteral("noteViewContent")));
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->plainText().contains(QStringLiteral("故乡的山")));
    EXPECT_FALSE(shown->plainText().contains(QStringLiteral("<b>")));
    harness.writeVariants(QStringLiteral("reader-note-viewer"), {}, {QStringLiteral("zh-Hans")});

    // A detail that cannot be read gives the preview; the store tells the failure.
    sheets().closeViewer();
    fail(2);
    sheets().openViewer(note);
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return !sheets().viewerLoading(); }));
    EXPECT_EQ(sheets().viewerContent(), note.contentPreview);
    harness.settle();
    EXPECT_EQ(model->toastKind(), quorvel::EbookToastKind::failure);

    sheets().closeViewer();

    // "定位原文" closes the viewer even where the place cannot be found.
    BookAnnotation nowhere = note;
    // Only the copy loses its place; the original note is still needed for the deletion below.
    nowhere.locator.scope = czk::LocatorScope::spine(QStringLiteral("no-such-chapter"));
    sheets().openViewer(nowhere);
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return !sheets().viewerLoading(); }));
    sheets().locateViewed();
    EXPECT_FALSE(sheets().viewerShown());

    // "删除" removes the note without asking; the viewer closes once the store answered.
    sheets().openViewer(note);
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return !sheets().viewerLoading(); }));
    harness.settle();
    // Clicks the real button, so its connection to the model is tested too.
    harness.click(harness.require(QStringLiteral("noteViewDelete")));
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return !sheets().viewerShown(); }));
    // The list is waited for separately, because the viewer may close before the notes are read
    // again.
    ASSERT_TRUE(quorvel::test::waitUntil([&] {
        return model->annotations().notes().isEmpty() && !model->annotations().isLoading(AnnotationType::note);
    }));
}

} // namespace
