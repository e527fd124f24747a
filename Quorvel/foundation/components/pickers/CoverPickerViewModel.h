#pragma once

#include "CoreZarnKit/files/FileItem.h"
#include "Quorvel/foundation/components/pickers/DrivePickerModel.h"

#include "Quorvel/foundation/ui/ScreenServices.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqml.h>

#include <memory>

namespace czk {
class APIClient;
} // namespace czk
namespace platform {
class Clock;
}

namespace quorvel {

// The cover picker's model: one folder of the drive at a time, keeping its subfolders (to walk
// on) and its images, and a paged image search over the whole drive. It sets no cover: the sheet
// hands the chosen image's id to its presenter. Only the newest listing is shown. Main thread.
class CoverPickerViewModel : public quorvel::DrivePickerModel {
    Q_OBJECT
    QML_ELEMENT
    // Set by the sheet: configures the model from the pane's services (a file list, as a
    // ScreenServicesSource) and lists the root.
    Q_PROPERTY(QObject *pane READ pane WRITE setPane NOTIFY paneChanged FINAL)
    // {id, name, isFolder, gridThumb, listThumb}: the hits while there is search text (blanks
    // too), else the folder's entries.
    Q_PROPERTY(QVariantList displayedRows READ displayedRows NOTIFY rowsChanged FINAL)
public:
    struct Dependencies {
        czk::APIClient *client = nullptr;
        std::shared_ptr<platform::Clock> clock;
    };

    // For QML: inert until `pane` is set.
    explicit CoverPickerViewModel(QObject *parent = nullptr);
    CoverPickerViewModel(Dependencies dependencies, QObject *parent = nullptr);
    explicit CoverPickerViewModel(const ScreenServices &services, QObject *parent = nullptr);
    ~CoverPickerViewModel() override;

    // ---- QML
    QObject *pane() const { return m_pane; }
    void setPane(QObject *pane);
    QVariantList displayedRows() const;
    Q_INVOKABLE QString nameHtml(const QString &name, const QString &keyword, const QColor &highlight) const;

    // A file a cover can be made of.
    static bool isImage(const czk::FileItem &item);

signals:
    void paneChanged();

protected:
    bool keepsEntry(const czk::FileItem &item) const override { return item.isFolder || isImage(item); }
    bool keepsHit(const czk::FileItem &item) const override { return isImage(item); }

private:
    void configure(Dependencies dependencies);

    QPointer<QObject> m_pane;
};

} // namespace quorvel
