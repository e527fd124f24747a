/*
 * Feeds the cover picker with either a folder's listing or the image search's hits, depending on
 * whether there is search text. Nothing loads until configure has made the file service, by
 * constructor or through setPane. Opening a folder or changing the sort starts a load that fills
 * m_listing, and its signal, like the search box's, runs into rowsChanged, which refreshes the
 * list model.
 */
#include "Quorvel/components/pickers/CoverPickerViewModel.h"

#include "CoreZarnKit/fileops/FileService.h"
#include "CoreZarnKit/preview/PreviewKind.h"
#include "Quorvel/components/PickerSort.h"
#include "Quorvel/components/filelist/FileThumbIcon.h"
#include "Quorvel/components/filelist/HighlightedNameText.h"
#include "Quorvel/ui/ErrorText.h"
#include "Quorvel/ui/ScreenServicesSource.h"
#include "Quorvel/ui/SetIfChanged.h"
#include "platform/async/Clock.h"

#include <QPointer>

namespace quorvel {

CoverPickerViewModel::CoverPickerViewModel(QObject *parent) : QObject(parent)
{
    connect(&m_searchBox, &PickerSearch::changed, this, &CoverPickerViewModel::searchChanged);
    connect(this, &CoverPickerViewModel::searchChanged, this, &CoverPickerViewModel::rowsChanged);
    connect(this, &CoverPickerViewModel::entriesChanged, this, &CoverPickerViewModel::rowsChanged);
    // Connected in the constructor, so it runs before the slots outside listeners connect later:
    // they find m_rows already refreshed. The choice of source has to match the one in
    // displayedRows.
    connect(this, &CoverPickerViewModel::rowsChanged, this,
            [this] { m_rows.setItems(search().isEmpty() ? m_listing.entries : m_searchBox.results()); });
}

CoverPickerViewModel::CoverPickerViewModel(Dependencies dependencies, QObject *parent) : CoverPickerViewModel(parent)
{
    configure(std::move(dependencies));
}

void CoverPickerViewModel::configure(Dependencies dependencies)
{
    m_fileService = std::make_unique<czk::FileService>(*dependencies.client);
    QPointer<CoverPickerViewModel> self(this);
    // The search box gets a bare pointer to the service. m_fileService is declared before
    // m_searchBox, so the service is destroyed after it.
    m_searchBox.setUp(PickerSearch::Setup{m_fileService.get(), std::move(dependencies.clock), czk::FileTypeFilter::image,
                                          &CoverPickerViewModel::isImage, [self](const std::exception_ptr &error) {
                                              // The callback may arrive after the model is gone,
                                              // hence the weak pointer.
                                              if (!self)
                                                  return;
                                              self->m_errorMessage = quorvel::errorText(error);
                                              emit self->errorMessageChanged();
                                          }});
}

CoverPickerViewModel::CoverPickerViewModel(const ScreenServices &services, QObject *parent)
    : CoverPickerViewModel(Dependencies{&services.api, services.clock}, parent)
{
}

// Defined here because the header only declares FileService, and unique_ptr needs the full type to
// delete it.
CoverPickerViewModel::~CoverPickerViewModel() = default;

bool CoverPickerViewModel::isImage(const czk::FileItem &item)
{
    return czk::PreviewKinds::forItem(item) == czk::PreviewKind::image;
}

czk::FileSort CoverPickerViewModel::fileSort(SortKey key)
{
    // The cast goes by number, so both enums must list their keys in the same order.
    return pickerFileSort(PickerSortKey(int(key)));
}

void CoverPickerViewModel::clearError()
{
    if (!m_errorMessage)
        return;
    m_errorMessage.reset();
    emit errorMessageChanged();
}

void CoverPickerViewModel::setSort(SortKey sort)
{
    // Stored even before there is a service: reload then returns early, and the first load picks
    // the key up.
    m_sort = sort;
    emit sortChanged();
    reload();
}

void CoverPickerViewModel::reload()
{
    if (!m_fileService)
        return;
    // While there is search text the search is run again and the folder's listing is left as it
    // is.
    if (m_searchBox.hasText()) {
        m_searchBox.run();
        return;
    }
    // A QCoro task starts at once and runs on when its handle is dropped, so the result arrives
    // through the signals.
    auto task = load(m_currentId);
    Q_UNUSED(task);
}

void CoverPickerViewModel::open(const QString &folderId)
{
    if (!m_fileService)
        return;
    // Set before the load, so that a reload or a new sort meanwhile already goes to the new
    // folder.
    m_currentId = folderId;
    auto task = load(folderId);
    Q_UNUSED(task);
}

QCoro::Task<void> CoverPickerViewModel::load(QString folderId)
{
    QPointer<CoverPickerViewModel> self(this);
    // Folders pass the filter whatever their kind, since they are the way to walk on; files pass
    // only as images.
    co_await loadPickerListing(
        QPointer<QObject>(this), &m_listing, *m_fileService, folderId, fileSort(m_sort),
        [](const czk::FileItem &item) { return item.isFolder || isImage(item); },
        [self](const std::exception_ptr &error) {
            self->m_errorMessage = quorvel::errorText(error);
            emit self->errorMessageChanged();
        },
        [self] { emit self->entriesChanged(); });
}

// ---- QML

void CoverPickerViewModel::setPane(QObject *pane)
{
    if (!setIfChanged(m_pane, pane))
        return;
    emit paneChanged();
    auto *source = qobject_cast<ScreenServicesSource *>(pane);
    const auto services = source ? source->servicesForScreens() : std::nullopt;
    // The services are taken once. A pane that offers none leaves the model inert until another
    // one does, and a later pane neither replaces the service nor lists the root again.
    if (!services || m_fileService)
        return;
    configure(Dependencies{&services->api, services->clock});
    // The sheet always opens at the root.
    open(QStringLiteral("0"));
}

QVariantList CoverPickerViewModel::displayedRows() const
{
    QVariantList rows;
    for (const czk::FileItem &item : search().isEmpty() ? m_listing.entries : m_searchBox.results()) {
        // The sizes 84 and 34 are the ones m_rows is built with too; keep them in step.
        rows << QVariantMap{{QStringLiteral("id"), item.id},
                            {QStringLiteral("name"), item.name},
                            {QStringLiteral("isFolder"), item.isFolder},
                            {QStringLiteral("gridThumb"), QVariant::fromValue(FileThumbIcon::describe(item, 84, true))},
                            {QStringLiteral("listThumb"), QVariant::fromValue(FileThumbIcon::describe(item, 34, true))}};
    }
    return rows;
}

QVariantList CoverPickerViewModel::crumbs() const
{
    return pathStepRows(m_listing.path);
}

QString CoverPickerViewModel::nameHtml(const QString &name, const QString &keyword, const QColor &highlight) const
{
    return highlightedNameText(name, keyword, highlight);
}

} // namespace quorvel
