#pragma once

#include "Quorvel/foundation/ui/LabelDialogHost.h"

#include <QObject>
#include <QPointer>

#include <memory>

namespace czk {
class APIClient;
class FileService;
}

namespace quorvel {

class VideoPlayerModel;

// The label dialog's host for the file playing in the video player: it talks to the file
// service itself, reports in the player's toast and has the player read the file's properties
// again after a change. The player may go meanwhile: calls still run to their end, without a
// toast or a refresh. Main thread.
class PlayerLabelHost : public LabelDialogHost {
    Q_OBJECT
public:
    PlayerLabelHost(czk::APIClient &api, VideoPlayerModel *player, QObject *parent = nullptr);
    ~PlayerLabelHost() override;

    const QList<czk::FileLabel> &allLabels() const override { return m_allLabels; }
    // A failed reload keeps the labels as they were, without a word.
    QCoro::Task<void> reloadLabels() override;
    QCoro::Task<void> applyLabels(QStringList labelIds, QList<czk::FileItem> items) override;
    QCoro::Task<bool> removeLabel(QString labelId, czk::FileItem item) override;
    // Made by name; coloured afterwards unless white ("#FFFFFF" in any case is never sent).
    QCoro::Task<std::optional<QString>> createLabel(QString name, QString color, QList<czk::FileItem> items) override;

private:
    void toast(const QString &key);

    std::shared_ptr<czk::FileService> m_fileService;
    QPointer<VideoPlayerModel> m_player;
    QList<czk::FileLabel> m_allLabels;
};

} // namespace quorvel
