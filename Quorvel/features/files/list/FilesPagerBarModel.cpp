/*
 * Reads the pane and the running extraction into one snapshot, from which nearly all of the bar's
 * values are derived. A signal from either object leads to refresh(), which builds a fresh
 * snapshot, and show() stores it and announces every property through the single changed signal.
 * The page size stands apart: it is read from the defaults on each call, so a change of its key
 * only needs the announcement. Page moves go to the pane, whose signals then bring the new values
 * back here.
 */
#include "Quorvel/features/files/list/FilesPagerBarModel.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/foundation/components/filelist/FileListPreferences.h"
#include "Quorvel/features/files/model/FilesViewModel.h"
#include "Quorvel/features/files/screen/FilesStatus.h"
#include "Quorvel/foundation/ui/AppEvents.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"
#include "Quorvel/foundation/ui/UiLanguage.h"
#include "platform/defaults/UserDefaults.h"

#include <algorithm>

namespace quorvel {

using czk::AppLanguageBundle;

FilesPagerBarModel::FilesPagerBarModel(FilesViewModel *pane, BackgroundExtraction *extraction,
                                       platform::UserDefaults &defaults, AppEvents &events, QObject *parent)
    : QObject(parent), m_pane(pane), m_extraction(extraction), m_defaults(defaults), m_events(events)
{
    if (pane) {
        // The braced list deduces one element type, so a signal added here must have the same
        // signature as the others.
        for (auto signal : {&FilesViewModel::itemsChanged, &FilesViewModel::pageChanged,
                            &FilesViewModel::selectionChanged, &FilesViewModel::isLoadingChanged,
                            &FilesViewModel::isHistoryListChanged})
            connect(pane, signal, this, &FilesPagerBarModel::refresh);
    }
    if (extraction)
        connect(extraction, &BackgroundExtraction::shownChanged, this, &FilesPagerBarModel::refresh);
    connect(&defaults, &platform::UserDefaults::valueChanged, this, [this](const QString &key) {
        if (key == FileListPreferences::kPageSizeKey)
            emit changed();
    });
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, &FilesPagerBarModel::changed);
    // The signals tell only of later changes, so the first values are read here.
    refresh();
}

void FilesPagerBarModel::refresh()
{
    // Without a pane the defaults stand: page 1 of 1 and zero counts.
    Snapshot snapshot;
    if (m_pane) {
        snapshot.page = m_pane->page();
        snapshot.totalPages = m_pane->pageCount();
        snapshot.totalCount = m_pane->totalCount();
        // Counts the items the pane holds now, unlike totalCount: 12 items of which 2 are folders
        // give folders 2 and files 10.
        for (const auto &item : m_pane->items())
            ++(item.isFolder ? snapshot.folders : snapshot.files);
        snapshot.selected = m_pane->selection().size();
        // An unset kind compares unequal to a value, so a list that is no history gives false.
        snapshot.receiveHistory = m_pane->historyKind() == FilesViewModel::HistoryKind::receive;
        snapshot.isLoading = m_pane->isLoading();
    }
    if (m_extraction)
        snapshot.extract = m_extraction->shown();
    show(std::move(snapshot));
}

void FilesPagerBarModel::show(Snapshot snapshot)
{
    // Stored before the signal, since bindings read m_shown back while it is being emitted.
    m_shown = std::move(snapshot);
    emit changed();
}

int FilesPagerBarModel::pageSize() const
{
    const qint64 stored = m_defaults.integer(FileListPreferences::kPageSizeKey);
    const auto &options = FileListPreferences::kPageSizeOptions;
    // The check runs on every read and leaves the stored value as it is.
    return int(std::find(options.begin(), options.end(), stored) != options.end() ? stored
                                                                                   : FileListPreferences::kDefaultPageSize);
}

QVariantList FilesPagerBarModel::pageSizeOptions() const
{
    QVariantList options;
    for (qint64 size : FileListPreferences::kPageSizeOptions)
        options << int(size);
    return options;
}

QString FilesPagerBarModel::pageContentsText(qint64 files, qint64 folders)
{
    if (files + folders == 0)
        return {};
    const QString summary = FilesStatus::itemSummaryText(files, folders);
    // The total fills %lld and the finished summary fills %@, so the arguments must keep this
    // order and these types.
    return AppLanguageBundle::localizedFormat(QStringLiteral("本页 %lld 个%@"), files + folders, summary);
}

QString FilesPagerBarModel::pageContentsText() const
{
    return pageContentsText(m_shown.files, m_shown.folders);
}

QString FilesPagerBarModel::selectionText() const
{
    if (m_shown.selected == 0)
        return {};
    return AppLanguageBundle::localizedFormat(QStringLiteral("已选 %lld 项"), m_shown.selected);
}

QString FilesPagerBarModel::backgroundExtractText() const
{
    return m_shown.extract ? backgroundExtractText(*m_shown.extract) : QString();
}

QString FilesPagerBarModel::backgroundExtractText(const BackgroundExtraction::Shown &extract)
{
    // The doubled sign prints one percent sign: progress 40 ends the text in "40%".
    return AppLanguageBundle::localizedFormat(QStringLiteral("后台解压 %@… %lld%%"), extract.fileName, extract.progress);
}

void FilesPagerBarModel::setReceiveNoteMinWidth(double width)
{
    if (setIfChanged(m_receiveNoteMinWidth, width))
        emit changed();
}

bool FilesPagerBarModel::showsReceiveNote(double barWidth) const
{
    // The bound is inclusive: with a minimum of 1250, a bar 1250 wide shows the note and one 1249
    // wide does not.
    return m_shown.receiveHistory && barWidth >= m_receiveNoteMinWidth;
}

void FilesPagerBarModel::goToPage(int page)
{
    // The snapshot is not touched here; the bar shows the new page once the pane reports it.
    if (m_pane)
        m_pane->goToPage(page);
}

void FilesPagerBarModel::applyPageSize(int size)
{
    setFilesPageSize(size, m_defaults, m_events);
}

} // namespace quorvel
