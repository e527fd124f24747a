#include "Quorvel/foundation/components/Icons.h"

#include "Quorvel/foundation/log/AppLog.h"
#include "Quorvel/foundation/ui/ClientIconAsset.h"
#include "Quorvel/foundation/ui/IconImageProvider.h"
#include "Quorvel/foundation/ui/IconRenderer.h"

namespace quorvel {

namespace {

QUrl address(const QString &path, const QColor &tint)
{
    QString url = QStringLiteral("image://") + QLatin1String(IconImageProvider::kProviderId) + QLatin1Char('/') + path;
    if (tint.isValid())
        url += QStringLiteral("?tint=") + QString::number(tint.rgba(), 16).rightJustified(8, QLatin1Char('0'));
    return QUrl(url);
}

} // namespace

const QStringList &Icons::systemSymbols()
{
    static const QStringList names{QStringLiteral("xmark"), QStringLiteral("list.bullet"),
                                   QStringLiteral("square.grid.2x2"), QStringLiteral("checkmark.circle.fill"),
                                   QStringLiteral("cloud.fill"), QStringLiteral("magnifyingglass"),
                                   QStringLiteral("xmark.circle.fill"), QStringLiteral("arrow.clockwise"),
                                   QStringLiteral("safari"), QStringLiteral("person.crop.circle.fill"),
                                   QStringLiteral("exclamationmark.circle.fill"),
                                   QStringLiteral("star.fill"), QStringLiteral("checkmark"),
                                   QStringLiteral("chevron.right"),
                                   QStringLiteral("iphone"),
                                   QStringLiteral("shield.lefthalf.filled"), QStringLiteral("person.badge.plus"),
                                   QStringLiteral("eye"), QStringLiteral("eye.slash"),
                                   // The marks of file rows and cells.
                                   QStringLiteral("lock.fill"),
                                   QStringLiteral("play.fill"), QStringLiteral("circle.fill"),
                                   QStringLiteral("note.text"),
                                   // The login screens.
                                   QStringLiteral("exclamationmark.triangle.fill"), QStringLiteral("arrow.clockwise.circle.fill"),
                                   QStringLiteral("testtube.2"), QStringLiteral("checkmark.seal"),
                                   QStringLiteral("lock.shield"), QStringLiteral("lock.open"),
                                   QStringLiteral("network.badge.shield.half.filled"), QStringLiteral("network"),
                                   QStringLiteral("doc.text.magnifyingglass"), QStringLiteral("doc.text"),
                                   QStringLiteral("folder"),
                                   // The settings' player log switches.
                                   QStringLiteral("video.fill"), QStringLiteral("video"),
                                   QStringLiteral("waveform.circle.fill"), QStringLiteral("waveform"),
                                   // The web-login confirmation's countdown.
                                   QStringLiteral("clock"),
                                   // The file list's bar back to a history list.
                                   QStringLiteral("clock.arrow.circlepath"),
                                   // The menu of the file list's empty area.
                                   QStringLiteral("icloud.and.arrow.up"), QStringLiteral("folder.badge.plus"),
                                   // The batch-rename dialog.
                                   QStringLiteral("info.circle"), QStringLiteral("checkmark.circle"),
                                   QStringLiteral("folder.fill"), QStringLiteral("doc"), QStringLiteral("square"),
                                   QStringLiteral("checkmark.square.fill"), QStringLiteral("trash"),
                                   QStringLiteral("plus"), QStringLiteral("bookmark"), QStringLiteral("star"),
                                   QStringLiteral("square.and.arrow.down"), QStringLiteral("pencil"),
                                   // The update window.
                                   QStringLiteral("arrow.down.circle.fill"),
                                   // The share-receive sheet.
                                   QStringLiteral("link"), QStringLiteral("link.badge.plus"), QStringLiteral("qrcode"),
                                   QStringLiteral("square.and.arrow.up"), QStringLiteral("flag"),
                                   QStringLiteral("ellipsis"), QStringLiteral("arrow.2.squarepath"),
                                   QStringLiteral("tray.and.arrow.down"), QStringLiteral("doc.text.fill"),
                                   QStringLiteral("gearshape.fill"),
                                   // The duplicates sheet's checkboxes and hint.
                                   QStringLiteral("minus.square.fill"), QStringLiteral("selection.pin.in.out"),
                                   // The pickers and the move-conflict sheet.
                                   QStringLiteral("circle"), QStringLiteral("largecircle.fill.circle"), QStringLiteral("photo"),
                                   // The transfer pages' membership hint and drop zone.
                                   QStringLiteral("bolt.fill"), QStringLiteral("arrow.up.doc.fill"),
                                   // The cloud download sheets.
                                   QStringLiteral("questionmark.circle"), QStringLiteral("crown.fill"),
                                   // The preview window.
                                   QStringLiteral("chevron.left"), QStringLiteral("arrow.up.left.and.arrow.down.right"),
                                   QStringLiteral("book"), QStringLiteral("minus.magnifyingglass"),
                                   QStringLiteral("plus.magnifyingglass"), QStringLiteral("exclamationmark.triangle"),
                                   QStringLiteral("pause.fill"),
                                   // The archive sheets: an unsupported format, an empty folder.
                                   QStringLiteral("lock.slash"), QStringLiteral("tray"),
                                   // The photo viewer.
                                   QStringLiteral("arrow.down.right.and.arrow.up.left"),
                                   // The video player's controls and side panels.
                                   QStringLiteral("pip.exit"), QStringLiteral("minus.circle"),
                                   QStringLiteral("plus.circle"), QStringLiteral("arrow.down.circle"),
                                   QStringLiteral("chevron.up.chevron.down"),
                                   // The video player window's transcode card and definition menu.
                                   QStringLiteral("clock.fill"), QStringLiteral("medal.fill"),
                                   // The shared folders: leaving a share, and the members' buttons.
                                   QStringLiteral("rectangle.portrait.and.arrow.right"), QStringLiteral("gearshape"),
                                   QStringLiteral("person.badge.minus"),
                                   // The shared folder's contents: the first crumb and "管理".
                                   QStringLiteral("house"), QStringLiteral("person.2.badge.gearshape"),
                                   QStringLiteral("doc.badge.plus"),
                                   // The share dialog and its sheets.
                                   QStringLiteral("checkmark.shield"), QStringLiteral("arrow.triangle.2.circlepath"),
                                   QStringLiteral("doc.on.doc"), QStringLiteral("list.bullet.rectangle"),
                                   QStringLiteral("questionmark.circle.fill"), QStringLiteral("tray"),
                                   // The audio library: covers without artwork, its empty home, the
                                   // subtitle picker's empty folder, the relate picker's empty list.
                                   QStringLiteral("music.note"), QStringLiteral("headphones"),
                                   QStringLiteral("music.note.list"),
                                   QStringLiteral("captions.bubble"),
                                   // The reader's note viewer.
                                   QStringLiteral("scope"),
                                   // The report dialog's chosen reason.
                                   QStringLiteral("smallcircle.filled.circle.fill"),
                                   // The purchase centre: the stepper, the tags and the cart.
                                   QStringLiteral("minus"), QStringLiteral("gift"), QStringLiteral("cart"),
                                   // The checkout's coupon row and its web cashier note.
                                   QStringLiteral("chevron.down"), QStringLiteral("macwindow.badge.plus"),
                                   // The audio library's edit sheet: its first card, the country
                                   // box and the date and language buttons.
                                   QStringLiteral("square.grid.2x2.fill"), QStringLiteral("globe.asia.australia"),
                                   QStringLiteral("globe"), QStringLiteral("calendar"),
                                   // The audio library's person and type pickers.
                                   QStringLiteral("plus.circle.fill"), QStringLiteral("arrow.up"),
                                   QStringLiteral("arrow.down"), QStringLiteral("cursorarrow.click.2")};
    return names;
}

QUrl Icons::clientIcon(const QString &asset, const QColor &tint)
{
    if (!clientIconAssetFromRaw(asset)) {
        AppLog::quick().warning(QStringLiteral("ClientIcon：没有名为「%{public}s」的图标"), asset);
        return {};
    }
    return address(QStringLiteral("icon/") + asset, tint);
}

QUrl Icons::systemSymbol(const QString &name, const QColor &tint)
{
    if (!systemSymbols().contains(name)) {
        AppLog::quick().warning(QStringLiteral("SystemSymbol：没有名为「%{public}s」的符号"), name);
        return {};
    }
    return address(QStringLiteral("icon/symbol.") + name, tint);
}

QUrl Icons::bundleImage(const QString &name, const QString &ext, const QVariant &tint)
{
    // A colour or a colour text ("#00FF00"); undefined and null are no tint.
    const QColor color = tint.isValid() && !tint.isNull() && tint.canConvert<QColor>() ? tint.value<QColor>() : QColor();
    return address(QStringLiteral("bundle/") + name + QLatin1Char('.') + ext, color);
}

QSizeF Icons::bundleImageSize(const QString &name, const QString &ext)
{
    auto &renderer = IconRenderer::shared();
    return renderer.naturalSize(renderer.bundlePath(name, ext)).value_or(QSizeF());
}

double Icons::fittedHeight(const QString &name, const QString &ext, double width, double fallbackRatio)
{
    const QSizeF natural = bundleImageSize(name, ext);
    if (natural.width() > 0 && width > 0)
        return width * natural.height() / natural.width();
    return width * fallbackRatio;
}

} // namespace quorvel
