#pragma once

#include "CoreZarnKit/upload/UploadOutcome.h"

#include <QMap>
#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace quorvel {

class BatchRenameNotices;
class BatchRenameRules;
class FileChooser;

// The CSV rule's overlay of one batch rename: which rule it works for, the file chosen and put
// on the drive for that rule, and the template of the rows' names it saves. Main thread.
class BatchRenameCsv : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a part of a BatchRenameViewModel")
    Q_PROPERTY(bool shows READ shows WRITE setShows NOTIFY showsChanged)
    Q_PROPERTY(bool isUploading READ isUploading NOTIFY isUploadingChanged)
    // Rule position (as text) to the name of the CSV file imported for it.
    Q_PROPERTY(QVariantMap importedNameMap READ importedNameMap NOTIFY importedNamesChanged)
public:
    // Puts a file into the drive's feature folder: (local path, file name, target folder id).
    using Uploader = std::function<QCoro::Task<czk::UploadOutcome>(QString, QString, QString)>;

    // The service's folder for files that only feed a feature.
    static inline const QString kTargetFolder = QStringLiteral("-11");

    // What the overlay uses of the dialog: the rows' file names (the template), a hold on the
    // dialog for an upload that outlives it, and the preview that follows an imported file.
    struct Uses {
        std::function<QStringList()> fileNames;
        std::function<std::shared_ptr<const void>()> retain;
        std::function<void()> imported;
    };

    BatchRenameCsv(Uploader uploader, BatchRenameRules &rules, BatchRenameNotices &notices, Uses uses,
                   QObject *parent);

    // The open and save panels.
    void setFileChooser(std::shared_ptr<FileChooser> chooser) { m_chooser = std::move(chooser); }
    bool shows() const { return m_shows; }
    void setShows(bool shows);
    bool isUploading() const { return m_isUploading; }
    const QMap<qint64, QString> &importedNames() const { return m_importedNames; }
    QVariantMap importedNameMap() const;
    const std::optional<qint64> &ruleIndex() const { return m_ruleIndex; }

    // The CSV form: which rule the overlay works for, then the overlay.
    Q_INVOKABLE void open(int index);
    Q_INVOKABLE void chooseFile();
    Q_INVOKABLE void downloadTemplate();
    // Uploads the file and gives it to the CSV rule at `ruleIndex`, if that rule still is one.
    QCoro::Task<void> upload(qint64 ruleIndex, QString filePath);

signals:
    void showsChanged();
    void isUploadingChanged();
    void importedNamesChanged();

private:
    void setUploading(bool on);

    Uploader m_uploader;
    BatchRenameRules &m_rules;
    BatchRenameNotices &m_notices;
    Uses m_uses;
    std::shared_ptr<FileChooser> m_chooser;
    bool m_shows = false;
    bool m_isUploading = false;
    QMap<qint64, QString> m_importedNames;
    std::optional<qint64> m_ruleIndex;
};

} // namespace quorvel
