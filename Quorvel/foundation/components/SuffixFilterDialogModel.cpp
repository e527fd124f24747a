/*
 * Runs the dialog that asks for one file-name suffix: the awaited sheet is given a model, and the
 * model answers through its signals after cleaning the typed text.
 */
#include "Quorvel/foundation/components/SuffixFilterDialogModel.h"

#include "Quorvel/foundation/ui/SheetHost.h"

#include "CoreZarnKit/support/Blanks.h"

namespace quorvel {

namespace {

const QUrl kView(QStringLiteral("qrc:/Quorvel/foundation/components/SuffixFilterDialog.qml"));

} // namespace

SuffixFilterDialogModel::SuffixFilterDialogModel(QString initial, QObject *parent)
    : QObject(parent), m_initial(std::move(initial))
{
}

QString SuffixFilterDialogModel::cleaned(const QString &text)
{
    // Blanks go first because they would shield the dots: " .tar.gz. " becomes ".tar.gz." and then
    // "tar.gz".
    return czk::trimmedWhere(czk::trimmedBlanks(text), [](QChar c) { return c == u'.'; }).toString();
}

void SuffixFilterDialogModel::confirm(const QString &text)
{
    const QString suffix = cleaned(text);
    if (suffix.isEmpty())
        emit cancelled();
    else
        emit confirmed(suffix);
}

void SuffixFilterDialogModel::cancel()
{
    emit cancelled();
}

QCoro::Task<std::optional<QString>> SuffixFilterDialogModel::ask(SheetHost &host, QString initial,
                                                                 platform::CancelToken cancel)
{
    // The model lives in the coroutine's frame, so the pointer handed to the sheet holds only
    // until this await ends.
    SuffixFilterDialogModel model(std::move(initial));
    co_return co_await host.ask<QString>(kView, {{QStringLiteral("model"), QVariant::fromValue(&model)}}, cancel);
}

} // namespace quorvel
