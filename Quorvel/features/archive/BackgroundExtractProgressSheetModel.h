#pragma once

#include "platform/async/CancelToken.h"

#include <QObject>
#include <QString>
#include <QtQml/qqml.h>

#include <qcoro/qcorotask.h>

#include <functional>

class QQuickWindow;

namespace quorvel {

class BackgroundExtraction;

// The sheet of the extraction that runs in the background: what it shows comes from the
// extraction's `shown`, "取消" cancels that extraction, "后台解压" only closes,
// and the sheet closes itself once the extraction is gone (finished, handed back, cancelled).
// Main thread.
class BackgroundExtractProgressSheetModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by its presenter")
    Q_PROPERTY(QString fileName READ fileName NOTIFY changed FINAL)
    // The type icon of the file name's extension.
    Q_PROPERTY(QString icon READ icon NOTIFY changed FINAL)
    // "正在解压…" with the percent once it is above 0, else "正在准备解压…".
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed FINAL)
public:
    BackgroundExtractProgressSheetModel(BackgroundExtraction &extraction, std::function<void()> onClose, QObject *parent = nullptr);

    QString fileName() const;
    QString icon() const;
    QString statusText() const;

    Q_INVOKABLE void cancel();
    Q_INVOKABLE void close();

signals:
    void changed();

private:
    void extractDidChange();

    BackgroundExtraction &m_extraction;
    std::function<void()> m_onClose;
    bool m_running;
};

// Shows the sheet over the window until it closes (or the token fires). Main thread.
QCoro::Task<void> presentBackgroundExtractSheet(QQuickWindow *window, BackgroundExtraction &extraction,
                                                platform::CancelToken token = {});

} // namespace quorvel
