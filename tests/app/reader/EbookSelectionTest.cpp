// The selection of a book and its pop-up: where the pop-up stands, text selections taken from
// the current chapter's pages and mapped to source offsets, clicks that clear and open notes
// late, and the pop-up's actions (highlight with the remembered style and colour, copy, web
// search, read aloud, notes).
#include "tests/app/harness/OpenedUrls.h"
#include "tests/app/harness/ScreenHarness.h"
#include "tests/app/reader/EbookReaderFixture.h"

#include "CoreZarnKit/ebook/BookReaderService.h"
#include "Quorvel/features/reader/EbookAnnotationStore.h"
#include "Quorvel/features/reader/EbookContentTextView.h"
#include "Quorvel/features/reader/EbookSelectionController.h"
#include "Quorvel/features/reader/EbookSelectionPopupModel.h"
#include "platform/async/RunSync.h"

#include <QClipboard>
#include <QGuiApplication>

#include <gtest/gtest.h>

namespace {

using quorvel::EbookSelection;
using quorvel::EbookSelectionController;
using quorvel::EbookSelectionPopupModel;
using quorvel::EbookTextRange;

TEST(EbookSelectionPopupPlacement, AboveWhenThereIsRoomKeptInsideAndAimedAtTheSelection)
{
    const QSizeF container(1000, 700);
    struct Case {
        QRectF rect;
        bool above;
        QPointF centre;
        double shift;
    };
    const std::vector<Case> cases{
        // Top 122 leaves no room above: below, the pointer on top.
        {{400, 122, 100, 20}, false, {450, 142 + 6 + 53.5}, 0},
        {{400, 123, 100, 20}, true, {450, 123 - 6 - 53.5}, 0},
        // At the far left the pop-up keeps 8 from the edge and its pointer leans at most 119.
        {{0, 300, 10, 20}, true, {145, 300 - 59.5}, -119},
        {{20, 300, 40, 20}, true, {145, 300 - 59.5}, -105},
        {{990, 300, 10, 20}, true, {855, 300 - 59.5}, 119},
        // Near the bottom, placed below, it is pushed up.
        {{400, 60, 100, 660}, false, {450, 700 - 61.5}, 0},
    };
    for (const Case &c : cases) {
        const auto placed = EbookSelectionPopupModel::place(c.rect, container);
        EXPECT_EQ(placed.above, c.above) << c.rect.top();
        EXPECT_EQ(placed.centre, c.centre) << c.rect.top();
        EXPECT_DOUBLE_EQ(placed.pointerShift, c.shift) << c.rect.left();
    }
    // A container too narrow and too low sticks to its top left margins.
    EXPECT_EQ(EbookSelectionPopupModel::place({50, 10, 10, 10}, {200, 100}).centre, QPointF(145, 61.5));
}

TEST(EbookSelectionWebSearch, TheTextIsOneQueryValue)
{
    const auto url = EbookSelectionController::webSearchUrl(QStringLiteral("search.example"), QStringLiteral("  C++ & Java=#1 \n"));
    ASSERT_TRUE(url.has_value());
    EXPECT_EQ(url->toString(QUrl::FullyEncoded), QStringLiteral("https://search.example/s?wd=C%2B%2B%20%26%20Java%3D%231"));
    EXPECT_EQ(url->query(QUrl::FullyDecoded), QStringLiteral("wd=C++ & Java=#1"));
    EXPECT_FALSE(EbookSelectionController::webSearchUrl(QStringLiteral("search.example"), QStringLiteral(" \n\t ")).has_value());
    // A host that would change the address gives none.
    EXPECT_FALSE(EbookSelectionController::webSearchUrl(QStringLiteral("a.example/x?y"), QStringLiteral("字")).has_value());
}

class EbookSelectionTest : public readertest::EbookReaderTest {
protected:
    static constexpr double kPageTop = 130;
    void SetUp() override
    {
        EbookReaderTest::SetUp();
        m_defaults.set(EbookSelectionController::kStyle.key(), QStringLiteral("dotted"));
        // The lines before the first heading make a chapter whose title line is not in its text.
        const QString text = QStringLiteral("雨落在青石板上像一首诗\n风吹过竹林\n") + QString(readertest::txtBook({{QStringLiteral("完")}}));
        model = opened(serveBook(QStringLiteral("txt"), text.toUtf8()), {320, 300});
        ASSERT_TRUE(model && model->assetsAvailable());
        ASSERT_GT(layout().titlePrefixLength(), 0);
        popupModel = std::make_unique<EbookSelectionPopupModel>(&controller());
        // The page below the window's top, the pop-up over both as the reader window has it.
        m_screen.loadQml(R"(
import QtQuick
import Quorvel
Item {
    id: root
    required property EbookSelectionPopupModel popupModel
    width: 320
    height: 430
    EbookContentTextView { objectName: "page"; y: 130; width: 320; height: 300 }
    EbookSelectionPopup { anchors.fill: parent; popup: root.popupModel }
}
)",
                         {{QStringLiteral("popupModel"), QVariant::fromValue(popupModel.get())}}, {.size = QSize(320, 430)});
        page = qobject_cast<quorvel::EbookContentTextView *>(m_screen.require(QStringLiteral("page")));
        ASSERT_NE(page, nullptr);
        page->setModel(model.get());
        m_screen.settle();
    }
    EbookSelectionController &controller() { return model->selection(); }
    const quorvel::EbookChapterLayout &layout() { return *model->layout(0); }
    qint64 body() { return layout().titlePrefixLength(); }
    void select(qint64 location, qint64 length) { controller().textSelectionChanged(page, layout(), 0, {location, length}); }
    // An annotation over characters of the body (offsets after the title line).
    czk::BookAnnotation annotation(czk::AnnotationType type, qint64 start, qint64 end)
    {
        czk::BookAnnotation made;
        made.id = QStringLiteral("%1-%2").arg(start).arg(end);
        made.type = type;
        made.locator = *model->locator(layout().sourceMap().sourceOffset(start), layout().sourceMap().sourceOffset(end));
        made.excerpt = QStringLiteral("摘");
        return made;
    }

    // Outlives the screen that shows it.
    std::unique_ptr<EbookSelectionPopupModel> popupModel;
    quorvel::test::ScreenHarness m_screen;
    std::unique_ptr<quorvel::EbookReaderModel> model;
    quorvel::EbookContentTextView *page = nullptr;
};

TEST_F(EbookSelectionTest, TextSelectionsMapToSourceOffsetsAndCarryTheHighlightUnderThem)
{
    EXPECT_EQ(controller().style(), czk::HighlightStyle::underline) << "an unknown stored style";
    EXPECT_EQ(controller().color(), czk::HighlightColor::red);
    const czk::BookAnnotation highlight = annotation(czk::AnnotationType::highlight, 2, 6);
    model->annotations().setVisibleAnnotations({annotation(czk::AnnotationType::note, 0, 1), highlight});

    select(body() + 1, 4);
    ASSERT_TRUE(controller().selection().has_value());
    const EbookSelection selected = *controller().selection();
    EXPECT_EQ(selected.sourceStart, layout().sourceMap().sourceOffset(1));
    EXPECT_EQ(selected.sourceEnd, layout().sourceMap().sourceOffset(5));
    EXPECT_EQ(selected.excerpt, QStringLiteral("落在青石"));
    EXPECT_EQ(selected.existingHighlight, highlight);
    EXPECT_FALSE(selected.pdfPageIndex.has_value());
    const QRectF box = layout().markPieces({body() + 1, 4}, 0).at(0).box;
    EXPECT_EQ(selected.rect, box.translated(0, kPageTop)) << "in the window's coordinates";

    // Starting in the title, the selection counts from the body's first character.
    select(1, body() + 1);
    ASSERT_TRUE(controller().selection().has_value());
    EXPECT_EQ(controller().selection()->sourceStart, layout().sourceMap().sourceOffset(0));
    EXPECT_EQ(controller().selection()->sourceEnd, layout().sourceMap().sourceOffset(body() + 1));

    // Wholly in the title too.
    select(0, 1);
    ASSERT_TRUE(controller().selection().has_value());
    EXPECT_EQ(controller().selection()->sourceStart, layout().sourceMap().sourceOffset(0));
    EXPECT_EQ(controller().selection()->sourceEnd, layout().sourceMap().sourceOffset(1));

    // A page of another layout selects nothing.
    select(body() + 1, 4);
    quorvel::EbookChapterLayout stale({300, 280}, quorvel::EbookTypesetter::compose({}, model->extractedText(0), model->settings()));
    controller().textSelectionChanged(page, stale, 0, {body() + 2, 2});
    EXPECT_EQ(controller().selection()->excerpt, QStringLiteral("落在青石"));
}

TEST_F(EbookSelectionTest, AClickClearsAndAClickInANoteOpensItLater)
{
    // The note as the service lists it on the page: the test's clock moves, so the visible
    // annotations come from the position query.
    czk::BookReaderService::AnnotationSave save;
    save.type = czk::AnnotationType::note;
    save.locator = annotation(czk::AnnotationType::note, 2, 6).locator;
    save.content = QStringLiteral("<p>想法</p>");
    const czk::BookAnnotation note = platform::runSync(model->readerService()->saveAnnotation(*model->item().pickCode, std::nullopt, save));
    model->annotations().refreshVisibleAnnotations();
    m_readerClock->advance(quorvel::EbookAnnotationStore::kPositionDelaySeconds);
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return model->annotations().visibleAnnotations().size() == 1; }));
    const qint64 inNote = body() + 3;
    select(body() + 1, 4);
    select(inNote, 0);
    EXPECT_FALSE(controller().selection().has_value());
    EXPECT_TRUE(controller().hasNotePreviewPending());
    m_readerClock->advance(0.1);
    // A second click (outside the note) comes first: no note opens.
    select(body() + 9, 0);
    m_readerClock->advance(0.3);
    quorvel::test::waitUntil([] { return false; }, std::chrono::milliseconds(50));
    EXPECT_FALSE(controller().noteToPreview().has_value());

    select(inNote, 0);
    ASSERT_TRUE(controller().hasNotePreviewPending());
    m_readerClock->advance(EbookSelectionController::kNotePreviewDelaySeconds);
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return controller().noteToPreview().has_value(); }));
    EXPECT_EQ(controller().noteToPreview()->id, note.id);
    EXPECT_FALSE(controller().hasNotePreviewPending());
}

TEST_F(EbookSelectionTest, ThePopupsActionsCarryOutTheirChoices)
{
    EbookSelectionPopupModel popup(&controller());
    popup.setContainerSize(320, 300);
    // Two paragraphs copy joined by a blank.
    const qint64 second = layout().text().indexOf(QStringLiteral("风"));
    select(second - 4, 5);
    ASSERT_TRUE(popup.shown());
    popup.copyAction();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("一首诗 风"));
    EXPECT_EQ(model->toastMessage(), QStringLiteral("已复制"));
    EXPECT_FALSE(popup.shown());

    // A web search opens the engine with the text; a blank one keeps the pop-up.
    quorvel::test::OpenedUrls opened({QStringLiteral("https")});
    select(body() + 1, 2);
    popup.searchAction();
    ASSERT_EQ(opened.urls.size(), 1);
    EXPECT_EQ(opened.urls.first().host(), EbookSelectionController::kDefaultWebSearchHost);
    EXPECT_EQ(opened.urls.first().query(QUrl::FullyDecoded), QStringLiteral("wd=落在"));
    EbookSelection blank = EbookSelection{0, {1, 1}, 0, 1, QStringLiteral("  "), {10, 200, 20, 10}, std::nullopt, std::nullopt};
    controller().setSelection(blank);
    popup.searchAction();
    EXPECT_TRUE(popup.shown());
    EXPECT_EQ(opened.urls.size(), 1);

    // Read-aloud ignores a PDF selection.
    EbookSelection pdf = blank;
    pdf.excerpt = QStringLiteral("字");
    pdf.pdfPageIndex = 0;
    controller().setSelection(pdf);
    popup.readAloudAction();
    EXPECT_TRUE(popup.shown());

    // Yellow is never offered, but a yellow last choice draws the glyphs yellow and marks none.
    m_defaults.set(EbookSelectionController::kColor.key(), QStringLiteral("yellow"));
    EbookSelectionController fresh(model.get());
    EbookSelectionPopupModel yellow(&fresh);
    EXPECT_EQ(yellow.currentColor().name(), QStringLiteral("#ffc107"));
    for (const QVariant &color : yellow.colors()) {
        EXPECT_NE(color.toMap().value(QStringLiteral("raw")), QStringLiteral("yellow"));
        EXPECT_FALSE(color.toMap().value(QStringLiteral("selected")).toBool());
    }

    // "划线" over a highlight is "取消划线"; choosing a style highlights with the last colour
    // and remembers both.
    model->annotations().setVisibleAnnotations({annotation(czk::AnnotationType::highlight, 2, 6)});
    select(body() + 3, 2);
    EXPECT_EQ(popup.highlightTitle(), QStringLiteral("取消划线"));
    select(body() + 8, 2);
    EXPECT_EQ(popup.highlightTitle(), QStringLiteral("划线"));
    popup.chooseStyle(QStringLiteral("wavy"));
    EXPECT_FALSE(popup.shown());
    EXPECT_EQ(m_defaults.string(EbookSelectionController::kStyle.key()), QStringLiteral("wavy"));
    EXPECT_EQ(m_defaults.string(EbookSelectionController::kColor.key()), QStringLiteral("red"));
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return !model->annotations().isLoading(czk::AnnotationType::highlight) &&
                                                      !model->annotations().highlights().isEmpty(); }));
    EXPECT_EQ(model->annotations().highlights().first().style, czk::HighlightStyle::wavy);

    // The note button starts a new note over the selection; editing a note keeps its id.
    select(body() + 1, 3);
    popup.noteAction();
    EXPECT_FALSE(popup.shown());
    ASSERT_TRUE(controller().noteDraft().has_value());
    EXPECT_FALSE(controller().noteDraft()->annotationId.has_value());
    EXPECT_EQ(controller().noteDraft()->excerpt, QStringLiteral("落在青"));
    EXPECT_TRUE(controller().noteDraft()->contentHTML.isEmpty());
    const czk::BookAnnotation note = annotation(czk::AnnotationType::note, 3, 5);
    controller().beginEditingNote(note, QStringLiteral("<p>旧</p>"));
    EXPECT_EQ(controller().noteDraft()->id, note.id);
    EXPECT_EQ(controller().noteDraft()->annotationId, note.id);
    EXPECT_EQ(controller().noteDraft()->existingLocator, note.locator);
}

TEST_F(EbookSelectionTest, ThePopupStandsBesideTheSelectionInTheChosenLook)
{
    // A selection near the window's top: the pop-up below it, its pointer on top.
    select(body() + 1, 4);
    EbookSelection top = *controller().selection();
    top.rect.moveTop(20);
    controller().setSelection(top);
    m_screen.settle();
    QQuickItem *shown = m_screen.require(QStringLiteral("selectionPopup"));
    ASSERT_TRUE(shown->isVisible());
    EXPECT_FALSE(popupModel->above());
    EXPECT_GE(shown->y(), controller().selection()->rect.bottom());
    EXPECT_EQ(m_screen.accessibleName(m_screen.require(QStringLiteral("selectionHighlight"))), QStringLiteral("划线"));
    // Pictured once it has faded in.
    const auto faded = [&] { return quorvel::test::waitUntil([&] { return shown->opacity() == 1.0; }, std::chrono::seconds(10)); };
    ASSERT_TRUE(faded());
    m_screen.writeVariants(QStringLiteral("reader-selection-popup-below"), {}, {QStringLiteral("zh-Hans")});

    // Each style clicked over the second paragraph highlights it (then restyles that highlight);
    // selected again, the pop-up stands above it, offers "取消划线" and marks the style chosen.
    const qint64 low = layout().text().indexOf(QStringLiteral("风"));
    for (const QString &style : {QStringLiteral("background"), QStringLiteral("underline"), QStringLiteral("wavy")}) {
        select(low, 3);
        m_screen.settle();
        m_screen.click(m_screen.require(QStringLiteral("selectionStyle-") + style));
        EXPECT_FALSE(controller().hasSelection());
        ASSERT_TRUE(quorvel::test::waitUntil([&] {
            const auto &listed = model->annotations().highlights();
            return !model->annotations().isLoading(czk::AnnotationType::highlight) && listed.size() == 1 &&
                   listed.first().style == czk::highlightStyleFromWire(style);
        })) << style.toStdString();
        model->annotations().setVisibleAnnotations(model->annotations().highlights());
        model->refreshDecorations();
        select(low, 3);
        m_screen.settle();
        ASSERT_TRUE(controller().selection()->existingHighlight.has_value());
        EXPECT_TRUE(popupModel->above()) << controller().selection()->rect.top();
        EXPECT_EQ(m_screen.accessibleName(m_screen.require(QStringLiteral("selectionHighlight"))), QStringLiteral("取消划线"));
        EXPECT_EQ(controller().styleRaw(), style);
        ASSERT_TRUE(faded());
        m_screen.writeVariants(QStringLiteral("reader-selection-popup-over-") + style, {}, {QStringLiteral("zh-Hans")});
    }
}

TEST_F(EbookSelectionTest, ThePopupsControlsAreReachedByTheKeyboard)
{
    select(body() + 1, 4);
    m_screen.settle();
    // Tab walks the styles, the colours and the actions; Space on "复制" copies.
    QStringList reached;
    for (int i = 0; i < 14 && !reached.contains(QStringLiteral("selectionCopy")); ++i) {
        m_screen.key(Qt::Key_Tab);
        if (QQuickItem *focused = m_screen.window()->activeFocusItem())
            reached << focused->objectName();
    }
    ASSERT_TRUE(reached.contains(QStringLiteral("selectionCopy"))) << reached.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(reached.contains(QStringLiteral("selectionStyle-wavy")));
    EXPECT_TRUE(reached.contains(QStringLiteral("selectionColor-blue")));
    m_screen.key(Qt::Key_Space);
    EXPECT_FALSE(controller().hasSelection());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("落在青石"));
}

} // namespace
