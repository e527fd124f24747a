/*
 * Drives a file picker that shows either one folder's listing or the hits of a search. Opening a
 * folder loads into m_listing asynchronously, while typed text goes to m_searchBox; both report
 * through signals that end in rowsChanged, whose handler refills the row model from shownItems().
 * The same accepts() filter serves both sources. An error from either is kept in m_errorMessage
 * until a newer one replaces it or clearError() drops it.
 */
#include "Quorvel/medialibrary/ListenFilePickerViewModel.h"

#include "CoreZarnKit/fileops/FileService.h"
#include "CoreZarnKit/preview/PreviewKind.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/components/DisplayFormatters.h"
#include "Quorvel/components/PickerSort.h"
#include "Quorvel/components/filelist/HighlightedNameText.h"
#include "Quorvel/ui/ErrorText.h"
#include "Quorvel/ui/ScreenServices.h"
#include "Quorvel/ui/UiLanguage.h"

#include <QSet>

namespace quorvel {

namespace {

// Entries are lower case and without a dot, so an extension has to be lower-cased before the
// lookup.
const QSet<QString> &subtitleExtensions()
{
    static const QSet<QString> all{QStringLiteral("srt"), QStringLiteral("ass"), QStringLiteral("ssa"),
                                   QStringLiteral("vtt"), QStringLiteral("sub"), QStringLiteral("sup"),
                                   QStringLiteral("pgs")};
    return all;
}

} // namespace

ListenFilePickerViewModel::ListenFilePickerViewModel(ScreenServices services, Mode mode, QObject *parent)
    : QObject(parent), m_services(services), m_mode(mode), m_fileService(std::make_unique<czk::FileService>(services.api))
{
    // The search callbacks hold a guarded pointer and test it: once this object is gone, the
    // filter rejects the item and the error handler returns without touching members.
    QPointer<ListenFilePickerViewModel> self(this);
    m_searchBox.setUp(PickerSearch::Setup{m_fileService.get(), services.clock, czk::FileTypeFilter::all,
                                          [self](const czk::FileItem &item) { return self && self->accepts(item); },
                                          [self](const std::exception_ptr &error) {
                                              if (!self)
                                                  return;
                                              self->m_errorMessage = quorvel::errorText(error);
                                              emit self->errorMessageChanged();
                                          },
                                          true});
    connect(&m_searchBox, &PickerSearch::changed, this, &ListenFilePickerViewModel::searchChanged);
    // Search and listing changes are both forwarded to rowsChanged, so one handler keeps m_rows
    // current. A new source of rows has to emit one of these signals, or the view goes on showing
    // the old ones.
    connect(this, &ListenFilePickerViewModel::searchChanged, this, &ListenFilePickerViewModel::rowsChanged);
    connect(this, &ListenFilePickerViewModel::entriesChanged, this, &ListenFilePickerViewModel::rowsChanged);
    connect(this, &ListenFilePickerViewModel::rowsChanged, this, [this] { m_rows.setItems(shownItems()); });
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, &ListenFilePickerViewModel::languageChanged);
}

ListenFilePickerViewModel::~ListenFilePickerViewModel() = default;

QString ListenFilePickerViewModel::modeRaw() const
{
    // There is no default case, which lets the compiler warn about a mode added later.
    // subtitleSingle leaves through the return after the switch, which also gives the function a
    // value on every path.
    switch (m_mode) {
    case Mode::audioMulti:
        return QStringLiteral("audioMulti");
    case Mode::imageSingle:
        return QStringLiteral("imageSingle");
    case Mode::videoMulti:
        return QStringLiteral("videoMulti");
    case Mode::subtitleSingle:
        break;
    }
    return QStringLiteral("subtitleSingle");
}

QString ListenFilePickerViewModel::kindLabel() const
{
    switch (m_mode) {
    case Mode::audioMulti:
        return czk::AppLanguageBundle::localized(QStringLiteral("音频"));
    case Mode::imageSingle:
        return czk::AppLanguageBundle::localized(QStringLiteral("图片"));
    case Mode::videoMulti:
        return czk::AppLanguageBundle::localized(QStringLiteral("视频"));
    case Mode::subtitleSingle:
        break;
    }
    return czk::AppLanguageBundle::localized(QStringLiteral("字幕"));
}

bool ListenFilePickerViewModel::accepts(const czk::FileItem &item) const
{
    // Folders pass before the mode is looked at; otherwise the user could not walk down to files
    // in subfolders.
    if (item.isFolder)
        return true;
    switch (m_mode) {
    case Mode::subtitleSingle:
        // Subtitles are told by extension, so "SRT" and "srt" both pass; the other modes rely on
        // the preview kind.
        return subtitleExtensions().contains(item.ext.toLower());
    case Mode::imageSingle:
        return czk::PreviewKinds::forItem(item) == czk::PreviewKind::image;
    case Mode::videoMulti:
        return czk::PreviewKinds::forItem(item) == czk::PreviewKind::video;
    case Mode::audioMulti:
        break;
    }
    return czk::PreviewKinds::forItem(item) == czk::PreviewKind::audio;
}

void ListenFilePickerViewModel::clearError()
{
    // With no error set, nothing is emitted, so repeated calls are harmless.
    if (!m_errorMessage)
        return;
    m_errorMessage.reset();
    emit errorMessageChanged();
}

czk::FileSort ListenFilePickerViewModel::fileSort(SortKey key)
{
    // The cast goes by number, so SortKey and PickerSortKey must list their keys in the same
    // order.
    return pickerFileSort(PickerSortKey(int(key)));
}

void ListenFilePickerViewModel::setSort(SortKey sort)
{
    // The key has to be stored before reload(), because load() reads m_sort when it builds its
    // request.
    m_sort = sort;
    emit sortChanged();
    reload();
}

void ListenFilePickerViewModel::setSortIndex(int index)
{
    // Only 0 (nameAsc) to 5 (sizeSmall) are taken; -1 or 6 changes nothing and starts no reload.
    // Adding a key at either end of SortKey means adjusting these bounds.
    if (index >= int(SortKey::nameAsc) && index <= int(SortKey::sizeSmall))
        setSort(SortKey(index));
}

const QList<czk::FileItem> &ListenFilePickerViewModel::shownItems() const
{
    // This returns a reference to a live list, so callers should not hold it across a listing or
    // search change.
    return search().isEmpty() ? m_listing.entries : m_searchBox.results();
}

void ListenFilePickerViewModel::reload()
{
    if (m_searchBox.hasText()) {
        m_searchBox.run();
        return;
    }
    // A QCoro task starts running at once and goes on after its Task object is destroyed, so the
    // result can be dropped here.
    auto task = load(m_currentId);
    Q_UNUSED(task);
}

void ListenFilePickerViewModel::open(const QString &folderId)
{
    // The id is stored before the answer arrives, so a reload() in the meantime asks for the new
    // folder, not the one still shown.
    m_currentId = folderId;
    auto task = load(folderId);
    Q_UNUSED(task);
}

// folderId is taken by value so that the coroutine owns its copy; a reference could dangle once
// the caller returns at the first suspension.
QCoro::Task<void> ListenFilePickerViewModel::load(QString folderId)
{
    QPointer<ListenFilePickerViewModel> self(this);
    co_await loadPickerListing(
        QPointer<QObject>(this), &m_listing, *m_fileService, folderId, fileSort(m_sort),
        [self](const czk::FileItem &item) { return self->accepts(item); },
        [self](const std::exception_ptr &error) {
            self->m_errorMessage = quorvel::errorText(error);
            emit self->errorMessageChanged();
        },
        [self] { emit self->entriesChanged(); });
}

QVariantList ListenFilePickerViewModel::crumbs() const
{
    return pathStepRows(m_listing.path);
}

QString ListenFilePickerViewModel::nameHtml(const QString &name, const QColor &highlight) const
{
    // The search text is trimmed first, so typing " mix " still highlights "mix" in a name.
    return highlightedNameText(name, PickerSearch::trimmed(search()), highlight,
                               czk::KeywordMatcher::Folding::caseAndDiacritics);
}

QString ListenFilePickerViewModel::sizeText(const QString &id) const
{
    // Only the rows shown now are scanned, so an id from the list not on display gives an empty
    // string.
    for (const czk::FileItem &item : shownItems()) {
        if (item.id == id)
            return formatDecimalFileSize(item.size);
    }
    return QString();
}

} // namespace quorvel
