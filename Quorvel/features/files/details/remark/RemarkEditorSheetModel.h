#pragma once

#include "CoreZarnKit/files/FileItem.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqml.h>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace quorvel {

class FilesViewModel;

// The remark editor sheet of one cloud item. It reads the item's remark through the pane as it
// is made (a remark that cannot be read loads as ""), and the sheet shows a spinner until then.
// A save is handed to the pane, which reports its failure, and the sheet closes at once without
// waiting for it; cancelling closes and saves nothing. Main thread.
class RemarkEditorSheetModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the sheet's presenter")
    // Whether the remark has been read.
    Q_PROPERTY(bool loaded READ loaded NOTIFY loadedChanged FINAL)
    // The remark read; "" until then.
    Q_PROPERTY(QString initialMarkdown READ initialMarkdownText NOTIFY loadedChanged FINAL)
public:
    // `onClose` closes the sheet (its presenter clears the target).
    RemarkEditorSheetModel(FilesViewModel *pane, czk::FileItem item, std::function<void()> onClose,
                           QObject *parent = nullptr);

    const czk::FileItem &item() const { return m_item; }
    bool loaded() const { return m_initialMarkdown.has_value(); }
    const std::optional<QString> &initialMarkdown() const { return m_initialMarkdown; }
    QString initialMarkdownText() const { return m_initialMarkdown.value_or(QString()); }
    // The page's "保存": the pane saves `content`, the sheet closes before that has finished.
    Q_INVOKABLE void save(const QString &content);
    Q_INVOKABLE void cancel();

signals:
    void loadedChanged();

private:
    QCoro::Task<void> load();

    QPointer<FilesViewModel> m_pane;
    czk::FileItem m_item;
    std::function<void()> m_onClose;
    std::optional<QString> m_initialMarkdown;
};

} // namespace quorvel
