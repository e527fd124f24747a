/*
 * Feeds a progress sheet from the background extraction and closes it when that extraction ends or
 * the user cancels. The model keeps no copy of the name or progress: getters read the extraction
 * each time, and changed() tells the sheet to ask again.
 */
#include "Quorvel/features/archive/BackgroundExtractProgressSheetModel.h"

#include "Quorvel/features/archive/ArchivePreviewSheetModel.h"
#include "Quorvel/foundation/components/filelist/FileTypeIcon.h"
#include "Quorvel/foundation/ui/BackgroundExtraction.h"
#include "Quorvel/foundation/ui/SheetHost.h"
#include "Quorvel/foundation/ui/UiLanguage.h"

#include <QFileInfo>
#include <QQuickWindow>

namespace quorvel {

BackgroundExtractProgressSheetModel::BackgroundExtractProgressSheetModel(BackgroundExtraction &extraction,
                                                                         std::function<void()> onClose, QObject *parent)
    : QObject(parent), m_extraction(extraction), m_onClose(std::move(onClose)), m_running(extraction.shown().has_value())
{
    connect(&extraction, &BackgroundExtraction::shownChanged, this, &BackgroundExtractProgressSheetModel::extractDidChange);
    // The progress line follows a change of language while the sheet is open.
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, &BackgroundExtractProgressSheetModel::changed);
}

void BackgroundExtractProgressSheetModel::extractDidChange()
{
    const bool running = m_extraction.shown().has_value();
    // Only the extraction's end closes the sheet; opened without one, it waits for the user.
    const bool ended = m_running && !running;
    // Stored before the signal and close(), so a nested call compares against the new state and
    // does not see the same end twice.
    m_running = running;
    emit changed();
    if (ended)
        close();
}

QString BackgroundExtractProgressSheetModel::fileName() const
{
    // The extraction may be gone while the sheet is still up; the name is then empty.
    return m_extraction.shown() ? m_extraction.shown()->fileName : QString();
}

QString BackgroundExtractProgressSheetModel::icon() const
{
    return FileTypeIcon::assetName(false, QFileInfo(fileName()).suffix());
}

QString BackgroundExtractProgressSheetModel::statusText() const
{
    const auto &extract = m_extraction.shown();
    return ArchivePreviewSheetModel::progressLine(extract ? extract->progress : 0);
}

void BackgroundExtractProgressSheetModel::cancel()
{
    m_extraction.cancel();
    close();
}

void BackgroundExtractProgressSheetModel::close()
{
    // The callback is taken out before it is called, so it runs at most once, even if cancelling
    // the extraction already closed the sheet through extractDidChange().
    if (auto onClose = std::exchange(m_onClose, nullptr))
        onClose();
}

QCoro::Task<void> presentBackgroundExtractSheet(QQuickWindow *window, BackgroundExtraction &extraction, platform::CancelToken token)
{
    if (!window)
        co_return;
    // A child token lets the sheet close itself without cancelling the caller's. The model lives
    // in this coroutine's frame, so it stays valid until present() returns.
    platform::CancelToken shown = token.child();
    BackgroundExtractProgressSheetModel sheet(extraction, [shown] { shown.cancel(); });
    co_await SheetHost::of(window)->present(QUrl(QStringLiteral("qrc:/Quorvel/features/archive/BackgroundExtractProgressSheet.qml")),
                                            {{QStringLiteral("sheet"), QVariant::fromValue(&sheet)}}, shown);
}

} // namespace quorvel
