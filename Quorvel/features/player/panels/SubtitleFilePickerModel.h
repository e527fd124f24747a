#pragma once

#include "CoreZarnKit/files/FileItem.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqml.h>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace czk {
class APIClient;
class FileService;
}

namespace quorvel {

// The "添加字幕" sheet's model: browses the drive's folders from the root and offers the
// subtitle files among them (srt, ass, ssa, vtt, sub, sup, pgs), one to choose. A listing
// answered after a newer one was asked for is dropped. Main thread.
class SubtitleFilePickerModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the player window")
    // [{name, folder, index}] of the folder shown: its folders, then its subtitle files.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed FINAL)
    // [{id, name}] from the root down to the folder shown, the root first ("全部文件").
    Q_PROPERTY(QVariantList crumbs READ crumbs NOTIFY changed FINAL)
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY changed FINAL)
    Q_PROPERTY(bool loading READ loading NOTIFY changed FINAL)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed FINAL)
public:
    static const QStringList &subtitleExtensions();
    static bool isSubtitleFile(const czk::FileItem &item);

    explicit SubtitleFilePickerModel(czk::APIClient &api, QObject *parent = nullptr);
    ~SubtitleFilePickerModel() override;

    // Lists the root.
    void load();
    Q_INVOKABLE void openFolder(const QString &id);
    // A folder row opens it; a file row is selected.
    Q_INVOKABLE void activate(int index);
    QVariantList rows() const;
    QVariantList crumbs() const;
    int selectedIndex() const { return m_selected; }
    bool loading() const { return m_loading; }
    const QString &errorText() const { return m_error; }
    // The file chosen; none without a selection.
    std::optional<czk::FileItem> chosen() const;
    const QList<czk::FileItem> &items() const { return m_items; }

signals:
    void changed();

private:
    static QCoro::Task<void> list(QPointer<SubtitleFilePickerModel> self, QString id, qint64 generation);

    std::unique_ptr<czk::FileService> m_service;
    QString m_folderId = QStringLiteral("0");
    QList<czk::FileItem> m_items;
    QVariantList m_crumbs;
    int m_selected = -1;
    bool m_loading = false;
    QString m_error;
    qint64 m_generation = 0;
};

} // namespace quorvel
