/*
 * Moves one viewer between photos and tells its views what changed, leaving pictures, caches and
 * timing to the parts it owns. Manual steps pass through select, which checks the row, while the
 * slideshow picks its own row; both end in showIndex, which moves the index, announces it, reloads
 * and may ask the pane for another page. New items from the pane arrive through
 * appendNewImageItems. Thumbnails reach the views as addresses under a key unique to this viewer,
 * and the destructor withdraws that key's pictures.
 */
#include "Quorvel/features/photo/PhotoViewerModel.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/foundation/components/filelist/FileListPreferences.h"
#include "Quorvel/features/photo/PhotoFetch.h"
#include "Quorvel/features/photo/PhotoViewerImageProvider.h"
#include "Quorvel/features/photo/PhotoViewerTexts.h"
#include "Quorvel/foundation/ui/UiLanguage.h"

namespace quorvel {

// Reordering either enum stops the build here instead of swapping fit and original size in the
// views.
static_assert(int(PhotoViewerModel::ViewMode::fit) == PhotoViewerModel::FitToScreen
                  && int(PhotoViewerModel::ViewMode::original) == PhotoViewerModel::OriginalSize,
              "the viewer publishes its view modes as they are");

// The pane may be null. Its QObject side is held in a QPointer, which turns null when that object
// is destroyed; pane() tests it before handing out the raw m_pane, so code that runs later goes
// through pane().
PhotoViewerModel::PhotoViewerModel(PhotoViewerServices services, PhotoPane *pane, QList<czk::FileItem> items,
                                   qsizetype index, std::optional<QString> shareId, QObject *parent)
    : QObject(parent), m_services(std::move(services)), m_pane(pane), m_paneObject(pane ? pane->paneObject() : nullptr),
      m_shareId(std::move(shareId)), m_pictures(std::move(items), index),
      m_slideshow(*this, m_services.screen.clock, [this] { advanceSlideshow(); })
{
    // Counts viewers across the process ("v1", then "v2"), so two open viewers use different
    // picture addresses. The plain static relies on construction staying on the main thread.
    static int viewers = 0;
    m_viewerKey = QStringLiteral("v%1").arg(++viewers);
    connect(m_toast, &FilesToast::changed, this, &PhotoViewerModel::toastChanged);
    // Position depends on both the index and the count, so a move and an appended page each
    // refresh it.
    connect(this, &PhotoViewerModel::indexChanged, this, &PhotoViewerModel::positionChanged);
    connect(this, &PhotoViewerModel::itemsChanged, this, &PhotoViewerModel::positionChanged);
    connect(this, &PhotoViewerModel::indexChanged, this, &PhotoViewerModel::infoChanged);
    connect(this, &PhotoViewerModel::exifChanged, this, &PhotoViewerModel::infoChanged);
    // The hint, mode, live-photo and place texts are made here in the language in use: a change
    // of language makes them again.
    for (void (PhotoViewerModel::*texts)() : {&PhotoViewerModel::transformChanged, &PhotoViewerModel::liveChanged,
                                              &PhotoViewerModel::infoChanged, &PhotoViewerModel::errorMessageChanged})
        connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, texts);
    if (pane) {
        m_info->setPathNodes(pane->path());
        pane->onItemsChanged(this, [this] {
            if (PhotoPane *followed = this->pane())
                appendNewImageItems(followed->items());
        });
        // The pane's current list counts as its first delivery.
        QMetaObject::invokeMethod(this, [this] {
            // Queued, so it runs from the event loop once the constructor has returned, when
            // listeners can already be connected. The pane is looked up again because it may be
            // gone by then.
            if (PhotoPane *followed = this->pane())
                appendNewImageItems(followed->items());
        }, Qt::QueuedConnection);
    }
}

PhotoViewerModel::~PhotoViewerModel()
{
    m_load.cancel();
    m_load.cancelPreloads();
    m_workToken.cancel();
    // The slash closes the key: "v1/" is no prefix of an address under "v12/", while a bare "v1"
    // would be.
    PhotoViewerImageProvider::withdrawAll(m_viewerKey + QLatin1Char('/'));
}

// ---- state

QString PhotoViewerModel::currentName() const
{
    const auto item = currentItem();
    return item ? item->name : QString();
}

bool PhotoViewerModel::isStarred() const
{
    const auto item = currentItem();
    return item && item->isStarred;
}

void PhotoViewerModel::appendNewImageItems(const QList<czk::FileItem> &list)
{
    if (m_pictures.appendNewImages(list))
        emit itemsChanged();
}

// ---- what the views show

QString PhotoViewerModel::thumbnailSource(int row) const
{
    // An empty address stands for a row outside the list or a photo whose thumbnail has not
    // arrived.
    if (!m_pictures.contains(row) || !m_thumbnails.contains(m_pictures.at(row).id))
        return {};
    return QStringLiteral("image://photoviewer/%1/thumb/%2").arg(m_viewerKey, m_pictures.at(row).id);
}

QString PhotoViewerModel::itemName(int row) const
{
    return m_pictures.contains(row) ? m_pictures.at(row).name : QString();
}

QString PhotoViewerModel::positionText() const
{
    // The index counts from zero and the text from one: index 2 of 10 reads "3 / 10". The casts
    // match the %lld conversions.
    return czk::AppLanguageBundle::localizedFormat(QStringLiteral("%lld / %lld"), qint64(m_pictures.index() + 1), qint64(m_pictures.count()));
}

int PhotoViewerModel::stripSlots(double width) const
{
    return photoviewer::stripSlots(width);
}

double PhotoViewerModel::stripContentWidth() const
{
    return photoviewer::stripContentWidth(m_pictures.count());
}

void PhotoViewerModel::requestThumbnail(int row)
{
    if (m_pictures.contains(row))
        m_thumbnails.request(m_pictures.at(row));
}

// ---- loading

void PhotoViewerModel::loadCurrent()
{
    // The old photo's picture, zoom and card data go first; start comes last so that nothing it
    // sets is wiped by these resets.
    m_load.clear();
    resetTransform();
    m_info->forget();
    m_load.start();
}

QCoro::Task<std::optional<DecodedImage>> PhotoViewerModel::fetchImage(QUrl url, platform::CancelToken token)
{
    return photofetch::fetchImage(std::move(url), std::move(token));
}

// ---- navigation, zoom and slideshow

void PhotoViewerModel::showIndex(qsizetype index)
{
    // The live photo stops while the index still names its photo. The index is set before the
    // signal, so listeners read the new photo. The row is not checked here: callers pass one that
    // exists.
    stopLive();
    m_pictures.setIndex(index);
    emit indexChanged();
    loadCurrent();
    requestMoreIfNeeded(int(index));
}

void PhotoViewerModel::select(int index)
{
    // Choosing the photo already shown does nothing, which keeps its zoom and its loaded picture.
    if (!m_pictures.contains(index) || index == m_pictures.index())
        return;
    showIndex(index);
}

void PhotoViewerModel::showPrevious()
{
    if (m_pictures.index() >= 1)
        select(int(m_pictures.index() - 1));
}

void PhotoViewerModel::showNext()
{
    if (m_pictures.index() < m_pictures.count() - 1)
        select(int(m_pictures.index() + 1));
}

void PhotoViewerModel::requestMoreIfNeeded(int position)
{
    PhotoPane *followed = pane();
    if (!followed || usesPagedFileLists(m_services.screen.defaults))
        return;
    const auto &paneItems = followed->items();
    // The margin is measured against the viewer's pictures, the remaining pages against the pane's
    // own items. With 100 pictures, position 70 asks for more and 69 does not; with 30 or fewer,
    // position 0 already asks.
    if (paneItems.size() >= followed->totalCount() || position < m_pictures.count() - kLoadMoreMargin || paneItems.isEmpty())
        return;
    followed->loadMoreIfNeeded(paneItems.last().id);
}

void PhotoViewerModel::advanceSlideshow()
{
    const qsizetype index = m_pictures.index();
    // With 5 photos, index 4 wraps to 0. The test below stops a list of one from reloading its
    // photo at each step, and an empty list from showing row 0.
    const qsizetype next = index < m_pictures.count() - 1 ? index + 1 : 0;
    if (next < m_pictures.count() && next != index)
        showIndex(next);
}

// ---- live photos

bool PhotoViewerModel::isLivePhoto() const
{
    const auto item = currentItem();
    return item && PhotoLivePhoto::isLivePhoto(*item);
}

void PhotoViewerModel::teardown()
{
    // Loads are cancelled before the caches are emptied; in the other order, a load still running
    // could fill them again.
    m_load.cancel();
    stopSlideshow();
    stopLive();
    m_load.cancelPreloads();
    m_cache.clearImages();
    m_thumbnails.clear();
    m_workToken.cancel();
    // A fresh token replaces the cancelled one, so work started later does not begin as cancelled.
    m_workToken = platform::CancelToken();
    m_cache.clearOriginals();
}

} // namespace quorvel
