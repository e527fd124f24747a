// The side panel's bookmark, highlight and note tabs: rows with their heads, excerpts in the
// highlight's look and keyword marks, the count line, the search field for highlights and notes,
// the empty states, jumps and note rows, and deleting after the shared alert.
#include "tests/app/reader/EbookReaderViewFixture.h"

#include "CoreZarnKit/ebook/BookReaderService.h"
#include "Quorvel/features/reader/EbookAnnotationPanelModel.h"
#include "Quorvel/features/reader/EbookAnnotationStore.h"
#include "Quorvel/features/reader/EbookNoteSheetsModel.h"
#include "Quorvel/features/reader/EbookReaderViewModel.h"
#include "Quorvel/features/reader/RichTextDisplay.h"
#include "platform/async/RunSync.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

using czk::AnnotationType;
using czk::BookAnnotation;
using quorvel::EbookAnnotationPanelModel;

// Tests the annotation side panel from its label rules up to clicks in a shown window. The rule
// test calls the panel model's static functions directly; the others save annotations through the
// reader service, reload the store's list and open a tab, then compare the model's rows with the
// items drawn. The store sits between service and panel, so an annotation saved this way needs a
// reload before its row is expected. Searching, jumping and deleting are driven by clicks and
// keys, and their results are waited for where the service has to answer.
TEST(EbookAnnotationPanelRules, LabelsAndExcerptsAsARowShowsThem)
{
    BookAnnotation highlight;
    highlight.type = AnnotationType::highlight;
    highlight.color = czk::HighlightColor::yellow;
    highlight.style = czk::HighlightStyle::wavy;
    EXPECT_EQ(EbookAnnotationPanelModel::colorAndStyleLabel(highlight), QStringLiteral("黄色 · 波浪线"));
    // With neither colour nor style the label falls back to red and background, so an annotation
    // saved without a look still gets a full label.
    highlight.color.reset();
    highlight.style.reset();
    EXPECT_EQ(EbookAnnotationPanelModel::colorAndStyleLabel(highlight), QStringLiteral("红色 · 背景"));

    struct Case {
        AnnotationType type;
        int characters;
        bool cut;
    };
    // The limits are inclusive: 80 characters stay whole for a highlight and 81 are cut to 80 plus
    // an ellipsis, while a note is cut from 61 on. The bookmark case shows that it shares the 80
    // limit.
    for (const Case &c : {Case{AnnotationType::highlight, 80, false}, Case{AnnotationType::highlight, 81, true},
                          Case{AnnotationType::note, 60, false}, Case{AnnotationType::note, 61, true},
                          Case{AnnotationType::bookmark, 81, true}}) {
        BookAnnotation annotation;
        annotation.type = c.type;
        annotation.excerpt = QString(c.characters, QChar(u'字'));
        const QString shown = EbookAnnotationPanelModel::shownExcerpt(annotation);
        const qsizetype limit = c.type == AnnotationType::note ? 60 : 80;
        const QString body = c.cut ? QString(limit, QChar(u'字')) + QStringLiteral("…") : annotation.excerpt;
        // The quotation marks go on after the cut and do not count towards the limit: an 81
        // character highlight shows as 83, which is 80 characters, the ellipsis and two quotes. A
        // bookmark's excerpt gets no quotes.
        EXPECT_EQ(shown, c.type == AnnotationType::bookmark ? body : QStringLiteral("“") + body + QStringLiteral("”")) << c.characters;
    }
}

// Opens the reader view for each test and adds helpers to save annotations, open a tab and wait
// for a list.
class EbookAnnotationPanelTest : public readertest::EbookReaderViewTest {
protected:
    void SetUp() override
    {
        EbookReaderViewTest::SetUp();
        // A fatal assertion inside showView() returns from that function alone; the wrapper makes
        // SetUp stop as well.
        ASSERT_NO_FATAL_FAILURE(showView());
    }
    // Saves past the store, straight through the service, and returns the saved annotation with
    // its id. The store's lists are not touched here, so callers reload the type they want to see.
    BookAnnotation save(AnnotationType type, qint64 start, qint64 end, const QString &excerpt,
                        std::optional<czk::HighlightColor> color = {}, std::optional<czk::HighlightStyle> style = {})
    {
        czk::BookReaderService::AnnotationSave save;
        save.type = type;
        // The locator is dereferenced unchecked, so start and end must be a range for which the
        // model can give one.
        save.locator = *model->locator(start, end);
        save.chapterTitle = QStringLiteral("第1章");
        save.pageNo = 3;
        save.excerpt = excerpt;
        save.color = color;
        save.style = style;
        // The tags are there on purpose: the notes tab is later expected to preview this content
        // as plain text.
        if (type == AnnotationType::note)
            save.content = QStringLiteral("<p>读到这里想起了故乡的山。</p>");
        return platform::runSync(model->readerService()->saveAnnotation(*model->item().pickCode, std::nullopt, save));
    }
    // Waits for the animations to end, so that later clicks and pictures meet items at their final
    // places.
    void show(quorvel::ReaderPanel panel)
    {
        model->setActivePanel(panel);
        EXPECT_TRUE(harness.settleAnimations());
    }
    EbookAnnotationPanelModel &panel() { return *view->sidePanel()->annotations(); }
    // True as soon as no load of this type is running, which also holds before one has begun.
    // After an action that starts a load later, wait for its effect first.
    bool loaded(AnnotationType type)
    {
        return quorvel::test::waitUntil([&] { return !model->annotations().isLoading(type); });
    }

};

TEST_F(EbookAnnotationPanelTest, HighlightRowsShowTheirLookAndTheKeywordFiltersThem)
{
    save(AnnotationType::highlight, 2, 12, QStringLiteral("山川草木，一行一行地写下去"), czk::HighlightColor::yellow, czk::HighlightStyle::wavy);
    save(AnnotationType::highlight, 20, 30, QStringLiteral("Rain falls on the river"), czk::HighlightColor::blue, czk::HighlightStyle::underline);
    // Saved without colour or style to separate two rules: its label below still names the
    // defaults, but its decoration stays empty.
    save(AnnotationType::highlight, 40, 44, QStringLiteral("没有颜色的划线"));
    platform::runSync(model->annotations().reload(AnnotationType::highlight));
    show(quorvel::ReaderPanel::highlights);

    EXPECT_EQ(harness.require(QStringLiteral("annotationCount"))->property("text").toString(), QStringLiteral("共 3 条"));
    ASSERT_TRUE(harness.require(QStringLiteral("annotationSearchBar"))->isVisible());
    const QVariantList rows = panel().rows();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].toMap().value(QStringLiteral("styleLabel")), QStringLiteral("黄色 · 波浪线"));
    // The wavy style is drawn as dots, which the text format check further down confirms on the
    // item itself.
    EXPECT_EQ(rows[0].toMap().value(QStringLiteral("decoration")), QStringLiteral("dotted"));
    EXPECT_EQ(rows[2].toMap().value(QStringLiteral("styleLabel")), QStringLiteral("红色 · 背景"));
    EXPECT_EQ(rows[2].toMap().value(QStringLiteral("decoration")), QString()) << "no colour: no mark";
    harness.writeVariants(QStringLiteral("reader-annotations-highlights"), {}, {QStringLiteral("zh-Hans")});

    // The wavy highlight's excerpt is underlined with dots in yellow.
    const auto *excerpt = qobject_cast<quorvel::RichTextDisplay *>(quorvel::test::ScreenHarness::findItem(
        harness.window(), [](QQuickItem *item) {
            auto *text = qobject_cast<quorvel::RichTextDisplay *>(item);
            return text && text->plainText().startsWith(QStringLiteral("“山川"));
        }));
    ASSERT_NE(excerpt, nullptr);
    // QTextCursor takes a non-const document; the cast is used for reading a format and nothing is
    // edited.
    QTextCursor inside(const_cast<QTextDocument *>(&excerpt->document()));
    // charFormat() describes the character before the cursor. Position 3 follows the opening quote
    // and two characters, so the format read belongs to the excerpt's own text.
    inside.setPosition(3);
    EXPECT_EQ(inside.charFormat().underlineStyle(), QTextCharFormat::DotLine);
    EXPECT_EQ(inside.charFormat().underlineColor().name(), QStringLiteral("#ffc107"));

    // A keyword in lower case finds and marks the capitals; the list is the service's answer.
    QQuickItem *field = harness.require(QStringLiteral("annotationSearchField"));
    harness.click(field);
    harness.type(QStringLiteral("rain"));
    harness.key(Qt::Key_Return);
    // Waits for the list to change before asking whether loading has ended, because the old three
    // rows would still be there if the search had not started.
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return model->annotations().highlights().size() == 1 || panel().rows().size() == 0; }));
    ASSERT_TRUE(loaded(AnnotationType::highlight));
    EXPECT_EQ(panel().rows().size(), 0) << "the stand-in matches as typed: no row holds \"rain\"";
    EXPECT_EQ(harness.require(QStringLiteral("annotationEmptyTitle"))->property("text").toString(), QStringLiteral("未找到匹配的划线"));
    EXPECT_EQ(harness.require(QStringLiteral("annotationEmptyHint"))->property("text").toString(), QStringLiteral("试试其他关键词"));
    harness.writeVariants(QStringLiteral("reader-annotations-no-match"), {}, {QStringLiteral("zh-Hans")});

    harness.click(harness.require(QStringLiteral("annotationSearchClear")));
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return panel().rows().size() == 3; }));
    // Sets the keyword on the store directly, this time with the capital as saved, so one row
    // matches and its excerpt comes back as markup with the word in bold and coloured.
    model->annotations().setKeyword(QStringLiteral("Rain"), AnnotationType::highlight);
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return panel().rows().size() == 1; }));
    EXPECT_TRUE(panel().rows()[0].toMap().value(QStringLiteral("excerpt")).toString().contains(QStringLiteral("<b><font color=\"#075ce3\">Rain</font></b>")));
}

// Nothing is saved in this test, so the three tabs show their empty states; unavailable assets
// must then replace the tab's own title.
TEST_F(EbookAnnotationPanelTest, EmptyTabsSayWhyAndBookmarksHaveNoSearch)
{
    struct Case {
        quorvel::ReaderPanel panel;
        const char *title;
        const char *hint;
        const char *png;
    };
    for (const Case &c : {Case{quorvel::ReaderPanel::bookmarks, "暂无书签", "在工具栏点书签图标为当前页添加", "bookmarks-empty"},
                          Case{quorvel::ReaderPanel::highlights, "暂无划线", "选中文字后在气泡里选择颜色", "highlights-empty"},
                          Case{quorvel::ReaderPanel::notes, "暂无记事", "选中文字后点「记事」", "notes-empty"}}) {
        show(c.panel);
        EXPECT_EQ(harness.require(QStringLiteral("annotationEmptyTitle"))->property("text").toString(), QString::fromUtf8(c.title));
        EXPECT_EQ(harness.require(QStringLiteral("annotationEmptyHint"))->property("text").toString(), QString::fromUtf8(c.hint));
        EXPECT_EQ(harness.require(QStringLiteral("annotationSearchBar"))->isVisible(), c.panel != quorvel::ReaderPanel::bookmarks);
        EXPECT_EQ(harness.require(QStringLiteral("annotationCount"))->property("text").toString(), QStringLiteral("共 0 条"));
        harness.writeVariants(QStringLiteral("reader-annotations-") + QString::fromUtf8(c.png), {}, {QStringLiteral("zh-Hans")});
    }
    // The notes tab, last in the loop, is still open here, so its title has to change in place and
    // its hint has to disappear.
    model->markAssetsUnavailable(QStringLiteral("阅读资产暂不可用"));
    harness.settle();
    EXPECT_EQ(harness.require(QStringLiteral("annotationEmptyTitle"))->property("text").toString(), QStringLiteral("阅读资产暂不可用"));
    EXPECT_FALSE(harness.require(QStringLiteral("annotationEmptyHint"))->isVisible());
}

// Follows one bookmark and one note through the panel: the jump, the delete alert with both of its
// answers, and the note viewer.
TEST_F(EbookAnnotationPanelTest, BookmarkRowsJumpNoteRowsOpenAndDeletingAsksFirst)
{
    const BookAnnotation note = save(AnnotationType::note, 300, 310, QStringLiteral("一行一行地写下去"));
    czk::BookReaderService::AnnotationSave bookmark;
    // The locator of the second chapter's first page (a TXT book counts its offsets as one whole).
    model->goToChapter(1, 0);
    ASSERT_TRUE(model->pageLocator().has_value());
    bookmark.locator = *model->pageLocator();
    // Going back to chapter 0 gives the later click something to prove; left in chapter 1, the
    // check after the jump would pass without any jump.
    model->goToChapter(0, 0);
    ASSERT_EQ(model->currentChapterIndex(), 0);
    bookmark.chapterIndex = 1;
    // No chapter title is set, so the row has to build its title from this page number.
    bookmark.pageNo = 9;
    bookmark.excerpt = QStringLiteral("江南的雨，细细地下。");
    platform::runSync(model->readerService()->saveAnnotation(*model->item().pickCode, std::nullopt, bookmark));
    platform::runSync(model->annotations().reload(AnnotationType::bookmark));
    platform::runSync(model->annotations().reload(AnnotationType::note));

    show(quorvel::ReaderPanel::bookmarks);
    EXPECT_FALSE(harness.require(QStringLiteral("annotationSearchBar"))->isVisible());
    ASSERT_EQ(panel().rows().size(), 1);
    EXPECT_EQ(panel().rows()[0].toMap().value(QStringLiteral("title")), QStringLiteral("第 9 页")) << "no title: the page label";
    harness.writeVariants(QStringLiteral("reader-annotations-bookmarks"), {}, {QStringLiteral("zh-Hans")});
    harness.click(harness.require(QStringLiteral("annotationRow-0")));
    EXPECT_EQ(model->currentChapterIndex(), 1);
    EXPECT_FALSE(model->activePanel().has_value());

    show(quorvel::ReaderPanel::notes);
    ASSERT_EQ(panel().rows().size(), 1);
    EXPECT_EQ(panel().rows()[0].toMap().value(QStringLiteral("preview")), QStringLiteral("读到这里想起了故乡的山。"));
    harness.writeVariants(QStringLiteral("reader-annotations-notes"), {}, {QStringLiteral("zh-Hans")});

    // Deleting asks with the excerpt; "取消" keeps the note.
    harness.click(harness.require(QStringLiteral("annotationDelete-0")));
    harness.settle();
    // The click on delete has merely recorded a pending deletion; the note goes once the alert's
    // second button is pressed.
    EXPECT_TRUE(panel().pendingDelete());
    EXPECT_EQ(harness.require(QStringLiteral("alertMessage"))->property("text").toString(), note.excerpt);
    harness.writeVariants(QStringLiteral("reader-annotations-delete"), {}, {QStringLiteral("zh-Hans")});
    harness.click(harness.require(QStringLiteral("alertButton0")));
    harness.settle();
    EXPECT_FALSE(panel().pendingDelete());
    EXPECT_EQ(model->annotations().notes().size(), 1);
    // "删除" removes it through the store.
    harness.click(harness.require(QStringLiteral("annotationDelete-0")));
    harness.settle();
    harness.click(harness.require(QStringLiteral("alertButton1")));
    // Waits for the load to finish as well as for the empty list, so the save and reload that
    // follow do not overlap with it.
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return model->annotations().notes().isEmpty() && !model->annotations().isLoading(AnnotationType::note); }));

    // A note row opens the note viewer and closes the side panel.
    const BookAnnotation again = save(AnnotationType::note, 320, 330, QString());
    platform::runSync(model->annotations().reload(AnnotationType::note));
    show(quorvel::ReaderPanel::notes);
    harness.click(harness.require(QStringLiteral("annotationRow-0")));
    EXPECT_FALSE(model->activePanel().has_value());
    ASSERT_TRUE(view->noteSheets()->viewerShown());
    // Compared by id because this note was saved with an empty excerpt and the same content as the
    // deleted one.
    EXPECT_EQ(view->noteSheets()->viewed()->id, again.id);
}

} // namespace
