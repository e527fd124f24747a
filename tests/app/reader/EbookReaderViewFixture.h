#pragma once
// The reader's view shown offscreen (or on the X display) over a TXT book of two chapters, with
// its reader model and view model; the stand-in serves the book and its reading assets.
#include "tests/app/harness/ScreenHarness.h"
#include "tests/app/reader/EbookReaderFixture.h"

#include "Quorvel/features/reader/EbookReaderViewModel.h"
#include "Quorvel/features/reader/EbookSelectionController.h"

#include <optional>
#include <utility>

namespace readertest {

class EbookReaderViewTest : public EbookReaderTest {
protected:
    void SetUp() override
    {
        EbookReaderTest::SetUp();
        model = makeModel(serveBook(QStringLiteral("txt"), twoChapterBook()));
        view = std::make_unique<quorvel::EbookReaderViewModel>(model.get());
    }
    // Shows the reader view at 1000 × 700 and waits for the book and its reading assets.
    void showView()
    {
        harness.load(QUrl(QStringLiteral("qrc:/Quorvel/features/reader/EbookReaderView.qml")), {{QStringLiteral("view"), QVariant::fromValue(view.get())}},
                     quorvel::test::ScreenOptions{.size = QSize(1000, 700)});
        ASSERT_TRUE(quorvel::test::waitUntil([&] { return !model->isLoading() && model->assetsAvailable(); }, std::chrono::seconds(20)));
        harness.settle();
    }

    // A new note begun over the excerpt (the note editor opens for it).
    void beginNote(const QString &id, const QString &excerpt, std::optional<std::pair<qint64, qint64>> range = std::nullopt)
    {
        quorvel::EbookNoteDraft draft;
        draft.id = id;
        draft.excerpt = excerpt;
        draft.sourceRange = range;
        model->selection().setNoteDraft(draft);
    }

    std::unique_ptr<quorvel::EbookReaderModel> model;
    std::unique_ptr<quorvel::EbookReaderViewModel> view;
    // Goes first: the view it shows outlives it.
    quorvel::test::ScreenHarness harness;
};

} // namespace readertest
