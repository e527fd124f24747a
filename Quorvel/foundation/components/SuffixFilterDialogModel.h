#pragma once

#include "platform/async/CancelToken.h"

#include <QObject>
#include <QString>
#include <QtQml/qqml.h>

#include <qcoro/qcorotask.h>

#include <optional>

namespace quorvel {

class SheetHost;

// `SuffixFilterDialog`: the sheet in which one file-name suffix is typed to filter a list by.
// It starts with the suffix filter in force, cleans what was typed and answers it; it never
// changes a model itself.
class SuffixFilterDialogModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by whoever presents the suffix filter dialog")
    // The suffix filter in force when the dialog opens, empty when none.
    Q_PROPERTY(QString initial READ initial CONSTANT FINAL)

public:
    explicit SuffixFilterDialogModel(QString initial, QObject *parent = nullptr);

    // Presents the dialog as a sheet of the host's window: the cleaned suffix, or nothing when
    // it was cancelled or nothing was left after cleaning (the filter in force stays then).
    static QCoro::Task<std::optional<QString>> ask(SheetHost &host, QString initial, platform::CancelToken cancel = {});

    // Blanks (spaces, tabs, the Unicode space separators) off both ends, then dots off both
    // ends; case and everything inside stay.
    static QString cleaned(const QString &text);

    QString initial() const { return m_initial; }

    // "确定" and Return: confirms the cleaned text, or cancels when nothing is left of it.
    Q_INVOKABLE void confirm(const QString &text);
    // "取消" and the close button.
    Q_INVOKABLE void cancel();

signals:
    // Exactly one of the two per confirmation or cancellation.
    void confirmed(const QString &suffix);
    void cancelled();

private:
    QString m_initial;
};

} // namespace quorvel
