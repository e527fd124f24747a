#pragma once

#include "CoreZarnKit/fileops/FileProperties.h"
#include "CoreZarnKit/files/FileItem.h"
#include "CoreZarnKit/share/Contact.h"

#include <QList>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace quorvel {

class VideoPlayerModel;

// Actions on the playing file from the player's panel: star, pin, hide, move, copy, remark,
// properties and delete, and sending a video-library entry to contacts. Each reports in a
// toast ("…失败" without detail on failure) and none changes what plays. The star shows at
// once and is taken back on failure; the others change the model's copy of the file after
// success. Main thread.
class VideoFileActions : public QObject {
    Q_OBJECT
public:
    explicit VideoFileActions(VideoPlayerModel &player);

    void toggleStar();
    void togglePin();
    // Hides the file in the hidden space, or brings it back.
    void encryptCurrentFile(bool hidden);
    void moveCurrentFile(const QString &targetFolderId);
    void copyCurrentFile(const QString &targetFolderId);
    // Then reads the properties again.
    void saveRemark(const QString &text);
    // Properties of a file the player has left meanwhile are dropped.
    void refreshFileProps();
    const std::optional<czk::FileProperties> &fileProps() const { return m_fileProps; }
    void setFileProps(std::optional<czk::FileProperties> props);
    struct DeleteOutcome {
        enum class Kind { none, deleted, needsConfirmation };
        Kind kind = Kind::none;
        // The service's warning to confirm.
        QString message;
    };
    // To the recycle bin. A warning the user must confirm comes back without a toast; other
    // failures show "删除失败：" and the service's message.
    QCoro::Task<DeleteOutcome> deleteCurrentFile(bool confirmed);
    // Sends the video-library entry as a card to each contact in turn; the first failure
    // shows "分享失败" and the rest are not tried.
    QCoro::Task<void> shareDetailToContacts(QList<czk::Contact> contacts, bool subLevel);
    // Changes the model's copy of the playing file (nothing without one) and says so.
    void setCurrentItemFields(const std::function<void(czk::FileItem &)> &change);

signals:
    void filePropsChanged();

private:
    VideoPlayerModel &m_player;
    std::optional<czk::FileProperties> m_fileProps;
};

} // namespace quorvel
