#pragma once

#include "CoreZarnKit/files/FileItem.h"
#include "Quorvel/features/files/details/properties/FilePropertiesModel.h"
#include "Quorvel/features/files/screen/FilesScreenPart.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

namespace quorvel {

class FilePropertiesModel;

// The detail sidebar of a file list pane (`FileDetailSidebar`): with exactly one selected entry
// among the pane's shown items, that entry's properties in their compact form, made anew for
// every other entry; else the placeholder asking for one entry, or telling how many are
// selected. It keeps nothing else; the screen decides whether it shows. Main thread.
class FileDetailSidebarModel : public quorvel::FilesScreenPart {
    Q_OBJECT
    QUORVEL_FILES_SCREEN_PART
    // The shown entry's properties; none while the placeholder shows.
    Q_PROPERTY(quorvel::FilePropertiesModel *content READ content NOTIFY contentChanged FINAL)
    Q_PROPERTY(QString placeholderTitle READ placeholderTitle NOTIFY placeholderChanged FINAL)
    Q_PROPERTY(QString placeholderDescription READ placeholderDescription NOTIFY placeholderChanged FINAL)
public:
    // The host's actions on the shown entry; an absent one hides its button in the content.
    // (The content offers no remark action.)
    struct Actions {
        std::function<void(const czk::FileItem &)> rename;
        std::function<void(const czk::FileItem &)> editTags;
        std::function<void(const czk::FileItem &)> editCover;
    };

    explicit FileDetailSidebarModel(Actions actions, QObject *parent = nullptr);
    ~FileDetailSidebarModel() override;

    // The entry shown: the one selected id's first item in list order; none otherwise.
    static std::optional<czk::FileItem> shownItem(const QSet<QString> &selection, const QList<czk::FileItem> &items);

    FilePropertiesModel *content() const;
    QString placeholderTitle() const;
    QString placeholderDescription() const;

signals:
    void contentChanged();
    void placeholderChanged();

private:
    void paneDidChange(FilesViewModel *pane) override;
    void follow();

    Actions m_actions;
    QPointer<FilePropertiesModel> m_content;
    int m_selectedCount = 0;
};

} // namespace quorvel
