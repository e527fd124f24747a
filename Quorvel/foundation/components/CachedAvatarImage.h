#pragma once

#include "platform/async/CancelToken.h"

#include <QHash>
#include <QImage>
#include <QQuickPaintedItem>
#include <QUrl>
#include <QtQml/qqml.h>

#include <qcoro/qcorotask.h>

namespace quorvel {

// The picture of CachedAvatar: loads the address once per run into a process-wide memory cache
// and draws it clipped to a circle. The cache holds at most kCacheBytes of decoded pictures (the
// oldest go first, and are fetched again when next shown) and is emptied at a sign-out. A cached address shows in the first frame;
// a failed load, an error page or undecodable bytes leave the previous picture (or none, and
// the view's placeholder) and cache nothing. Loads go through the kit's HTTP, which upgrades
// plain-http redirects on the service's domains. Main thread.
class CachedAvatarImage : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl url READ url WRITE setUrl NOTIFY urlChanged FINAL)
    Q_PROPERTY(bool hasImage READ hasImage NOTIFY imageChanged FINAL)
public:
    explicit CachedAvatarImage(QQuickItem *parent = nullptr);
    ~CachedAvatarImage() override;

    QUrl url() const { return m_url; }
    void setUrl(const QUrl &url);
    bool hasImage() const { return !m_image.isNull(); }

    void paint(QPainter *painter) override;

    // The cached pictures; change them through store() and clearCache().
    static const QHash<QUrl, QImage> &cache();
    // Keeps the picture of the address, dropping the oldest ones beyond the bound.
    static void store(const QUrl &url, const QImage &image);
    static void clearCache();
    // The decoded bytes the cache holds.
    static qint64 cacheBytes();
    static constexpr qint64 kCacheBytes = 64 * 1024 * 1024;

signals:
    void urlChanged();
    void imageChanged();

protected:
    void componentComplete() override;

private:
    void load();
    void setImage(const QImage &image);
    static QCoro::Task<void> fetch(QPointer<CachedAvatarImage> self, QUrl url, platform::CancelToken token);

    QUrl m_url;
    QImage m_image;
    platform::CancelToken m_loadToken;
};

} // namespace quorvel
