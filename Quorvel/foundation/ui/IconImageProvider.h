#pragma once

#include <QQuickImageProvider>

namespace quorvel {

// The one image provider of the program's SVG images, installed as "quorvel" on every engine
// (QuickUi::setUpEngine). Views do not write its addresses: ClientIcon, SystemSymbol and
// BundleImage build them through the Icons singleton.
//
//   image://quorvel/icon/<name>[?tint=AARRGGBB]          an asset (client_…) or system symbol
//   image://quorvel/bundle/<name>.<ext>[?tint=AARRGGBB]  a loose bundle image
//
// The image is drawn at the size the item asks for. A tint paints template images in it; the
// six coloured assets keep their colours whatever the tint. A missing file gives a clear image
// of the asked size, so layouts keep their space and nothing is logged.
class IconImageProvider : public QQuickImageProvider {
public:
    static constexpr const char *kProviderId = "quorvel";

    IconImageProvider();
    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;
};

} // namespace quorvel
