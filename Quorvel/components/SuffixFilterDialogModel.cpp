/*
 * Cleans the suffix typed into a sheet and reports it as confirmed or cancelled. The static ask
 * shows the sheet with a model of its own and hands back the host's answer.
 */
#include "Quorvel/components/SuffixFilterDialogModel.h"

#include "Quorvel/ui/SheetHost.h"

namespace quorvel {

namespace {

const QUrl kView(QStringLiteral("qrc:/Quorvel/components/SuffixFilterDialog.qml"));

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

QString trimmed(const QString &text, bool (*drop)(QChar))
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && drop(text[begin]))
        ++begin;
    while (end > begin && drop(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

} // namespace

SuffixFilterDialogModel::SuffixFilterDialogModel(QString initial, QObject *parent)
    : QObject(parent), m_initial(std::move(initial))
{
}

QString SuffixFilterDialogModel::cleaned(const QString &text)
{
    // Blanks go first so that the dots behind them are at the ends: " .tar.gz. " becomes "tar.gz",
    // its inner dot kept.
    return trimmed(trimmed(text, isBlank), [](QChar c) { return c == u'.'; });
}

void SuffixFilterDialogModel::confirm(const QString &text)
{
    const QString suffix = cleaned(text);
    // Text of blanks or dots alone leaves no suffix and counts as a cancel.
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
    // The model lives in this coroutine's frame; awaiting the host here keeps it alive while the
    // sheet holds its pointer.
    SuffixFilterDialogModel model(std::move(initial));
    co_return co_await host.ask<QString>(kView, {{QStringLiteral("model"), QVariant::fromValue(&model)}}, cancel);
}

} // namespace quorvel
