#pragma once

#include "Quorvel/features/settings/SettingsCacheSizes.h"
#include "Quorvel/foundation/ui/UiText.h"

#include <QObject>
#include <QString>
#include <QtQml/qqml.h>

#include <qcoro/qcorotask.h>

#include <optional>

namespace quorvel {

class SettingsHost;

// The cache card of the General page: the three kinds of cache measured in the background, and
// clearing a kind (or all) after a confirmation, with the freed size shown when it is done.
// Main thread.
class SettingsCaches : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a part of the settings screen")
    // "计算中…" (a key) until measured, "0B" for nothing, else the size.
    Q_PROPERTY(QString videoCacheText READ videoCacheText NOTIFY cachesChanged FINAL)
    Q_PROPERTY(QString webCacheText READ webCacheText NOTIFY cachesChanged FINAL)
    Q_PROPERTY(QString tmpCacheText READ tmpCacheText NOTIFY cachesChanged FINAL)
    Q_PROPERTY(QString totalCacheText READ totalCacheText NOTIFY cachesChanged FINAL)
    // The scope being cleared ("video", "web", "tmp", "all"); empty while none.
    Q_PROPERTY(QString clearingScope READ clearingScopeRaw NOTIFY cachesChanged FINAL)
public:
    enum class CacheClearScope { video, web, tmp, all };

    explicit SettingsCaches(SettingsHost &host, QObject *parent = nullptr);

    const std::optional<CacheSizes> &measuredSizes() const { return m_sizes; }
    std::optional<qint64> videoCacheBytes() const;
    std::optional<qint64> webCacheBytes() const;
    std::optional<qint64> tmpCacheBytes() const;
    QString videoCacheText() const { return sizeText(videoCacheBytes()); }
    QString webCacheText() const { return sizeText(webCacheBytes()); }
    QString tmpCacheText() const { return sizeText(tmpCacheBytes()); }
    QString totalCacheText() const;
    std::optional<CacheClearScope> clearingScope() const { return m_clearingScope; }
    QString clearingScopeRaw() const;
    std::optional<CacheClearScope> pendingClearScope() const { return m_pendingClearScope; }
    const std::optional<QString> &cacheClearedMessage() const { return m_cacheClearedMessage; }
    // Measures in the background and stores the three sizes.
    void refreshCacheSizes();
    // A clear button: ignored while a clearing runs; otherwise asks for confirmation.
    Q_INVOKABLE void requestCacheClear(const QString &scope);
    static QString toRaw(CacheClearScope scope);
    static std::optional<CacheClearScope> cacheClearScopeFromRaw(const QString &raw);
    static QString sizeText(std::optional<qint64> bytes);

signals:
    void cachesChanged();

private:
    QCoro::Task<void> confirmCacheClear(CacheClearScope scope);
    QCoro::Task<void> clearCaches(CacheClearScope scope);
    QCoro::Task<void> showClearedMessage(UiText cleared);

    SettingsHost &m_host;
    std::optional<CacheSizes> m_sizes;
    std::optional<CacheClearScope> m_clearingScope;
    std::optional<CacheClearScope> m_pendingClearScope;
    std::optional<QString> m_cacheClearedMessage;
    // Measurements for display are numbered: only the latest one started stores its sizes.
    quint64 m_measureGeneration = 0;
};

} // namespace quorvel
