#pragma once

#include <QString>
#include <QUrl>

#include <functional>

namespace czk {

// A lease on one complete file of the preview asset cache. While any holder keeps the lease
// the cache never evicts the file; when the last reference goes, onRelease runs once.
// Held by std::shared_ptr. Safe to release on any thread.
class PreviewAssetLease {
public:
    PreviewAssetLease(QUrl url, std::function<void()> onRelease) : m_url(std::move(url)), m_onRelease(std::move(onRelease)) {}
    ~PreviewAssetLease()
    {
        if (m_onRelease)
            m_onRelease();
    }
    PreviewAssetLease(const PreviewAssetLease &) = delete;
    PreviewAssetLease &operator=(const PreviewAssetLease &) = delete;

    // The local file.
    const QUrl &url() const { return m_url; }
    QString path() const { return m_url.toLocalFile(); }

private:
    QUrl m_url;
    std::function<void()> m_onRelease;
};

} // namespace czk
