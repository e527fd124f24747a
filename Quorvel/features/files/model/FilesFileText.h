#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace czk {
class DownloadAddressSource;
struct FileItem;
} // namespace czk

namespace quorvel {

class FilesViewModel;

// The text of a cloud file as a pane reads it (`FilesViewModel::fileText`), for previews and
// exported trees: its address from the pane's download address source, the body up to
// kMaxBytes, decoded as UTF-8, else GB 18030. Main thread.
class FilesFileText {
public:
    // Downloaded text is read up to this many bytes.
    static constexpr qint64 kMaxBytes = qint64(32) << 20;

    // The pane outlives the part; `addressSource` tells where a file's address comes from and
    // `network` carries the download.
    FilesFileText(FilesViewModel &pane, std::function<std::shared_ptr<czk::DownloadAddressSource>()> addressSource,
                  std::function<QNetworkAccessManager &()> network)
        : m_pane(pane), m_addressSource(std::move(addressSource)), m_network(std::move(network))
    {
    }

    // The text, or nothing when it decodes as neither; `tooLarge` is set when it was longer than
    // kMaxBytes. Throws the service's error.
    QCoro::Task<std::optional<QString>> download(QString pickCode, bool *tooLarge);
    // The item's text for a preview; a failure shows as a toast ("打开预览失败：") and answers
    // nothing, as does an item without a pick code or a detached pane.
    QCoro::Task<std::optional<QString>> fetch(czk::FileItem item);

private:
    FilesViewModel &m_pane;
    std::function<std::shared_ptr<czk::DownloadAddressSource>()> m_addressSource;
    std::function<QNetworkAccessManager &()> m_network;
};

} // namespace quorvel
