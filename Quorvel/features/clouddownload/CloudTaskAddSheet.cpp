#include "Quorvel/features/clouddownload/AddCloudTaskForm.h"
#include "Quorvel/features/clouddownload/CloudDownloadViewModel.h"
#include "Quorvel/foundation/ui/SheetHost.h"

#include <QQuickWindow>
#include <QUrl>
#include <QVariant>

namespace quorvel {

QCoro::Task<bool> CloudDownloadViewModel::presentAddSheet(QQuickWindow *window, QString text,
                                                          std::function<void(const QString &)> textChanged,
                                                          platform::CancelToken token)
{
    if (!window)
        co_return false;
    // Not the caller's child: the sheet may outlive the caller by a turn of the event loop.
    auto *form = new AddCloudTaskForm(this, nullptr);
    form->setText(text);
    QObject::connect(form, &AddCloudTaskForm::textChanged, form,
                     [form, textChanged = std::move(textChanged)] { textChanged(form->text()); });
    auto prepare = prepareForAdding();
    Q_UNUSED(prepare);
    const std::optional<QVariant> answer = co_await SheetHost::of(window)->present(
        QUrl(QStringLiteral("qrc:/Quorvel/features/clouddownload/AddCloudTaskSheet.qml")),
        {{QStringLiteral("form"), QVariant::fromValue<QObject *>(form)}}, token);
    form->deleteLater();
    // The sheet answers only once the model took its links or torrent.
    co_return answer.has_value();
}

} // namespace quorvel
