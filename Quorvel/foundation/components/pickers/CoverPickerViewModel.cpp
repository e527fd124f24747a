/*
 * Narrows the shared drive picker to images: it says which files count as one, asks the search for
 * that type and turns the items shown into row maps for QML. A model made by QML stays inert until
 * setPane finds services in its pane, then configures itself and opens the root. The other
 * constructors configure at once but list nothing until open is called.
 */
#include "Quorvel/foundation/components/pickers/CoverPickerViewModel.h"

#include "CoreZarnKit/preview/PreviewKind.h"
#include "Quorvel/foundation/components/filelist/FileThumbIcon.h"
#include "Quorvel/foundation/components/filelist/HighlightedNameText.h"
#include "Quorvel/foundation/ui/ScreenServicesSource.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"
#include "platform/async/Clock.h"

namespace quorvel {

CoverPickerViewModel::CoverPickerViewModel(QObject *parent) : DrivePickerModel(parent) {}

CoverPickerViewModel::CoverPickerViewModel(Dependencies dependencies, QObject *parent) : CoverPickerViewModel(parent)
{
    configure(std::move(dependencies));
}

void CoverPickerViewModel::configure(Dependencies dependencies)
{
    // The client is dereferenced here, so it must not be null. The false means that a page of hits
    // with no image among them is not followed by the next one on its own.
    DrivePickerModel::configure(*dependencies.client, std::move(dependencies.clock),
                                SearchKind{czk::FileTypeFilter::image, false});
}

CoverPickerViewModel::CoverPickerViewModel(const ScreenServices &services, QObject *parent)
    : CoverPickerViewModel(Dependencies{&services.api, services.clock}, parent)
{
}

CoverPickerViewModel::~CoverPickerViewModel() = default;

bool CoverPickerViewModel::isImage(const czk::FileItem &item)
{
    return czk::PreviewKinds::forItem(item) == czk::PreviewKind::image;
}

// ---- QML

void CoverPickerViewModel::setPane(QObject *pane)
{
    if (!setIfChanged(m_pane, pane))
        return;
    emit paneChanged();
    auto *source = qobject_cast<ScreenServicesSource *>(pane);
    const auto services = source ? source->servicesForScreens() : std::nullopt;
    // Configuring happens once: a later pane only changes the property, and the folder shown
    // stays. A pane that gives no services leaves the model inert, so another pane can still bring
    // it to life.
    if (!services || isConfigured())
        return;
    configure(Dependencies{&services->api, services->clock});
    // The sheet always opens at the root.
    open(QStringLiteral("0"));
}

QVariantList CoverPickerViewModel::displayedRows() const
{
    QVariantList rows;
    for (const czk::FileItem &item : shownItems()) {
        rows << QVariantMap{{QStringLiteral("id"), item.id},
                            {QStringLiteral("name"), item.name},
                            {QStringLiteral("isFolder"), item.isFolder},
                            {QStringLiteral("gridThumb"), QVariant::fromValue(FileThumbIcon::describe(item, 84, true))},
                            {QStringLiteral("listThumb"), QVariant::fromValue(FileThumbIcon::describe(item, 34, true))}};
    }
    return rows;
}

QString CoverPickerViewModel::nameHtml(const QString &name, const QString &keyword, const QColor &highlight) const
{
    return highlightedNameText(name, keyword, highlight);
}

} // namespace quorvel
