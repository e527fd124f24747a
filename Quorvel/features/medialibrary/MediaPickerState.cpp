/*
 * Backs the pickers' QML: it turns the bound model's choice and recents into chips and button
 * texts, and carries the input dialog and the deletion alert. A model change arrives as
 * contentChanged, and as dialogChanged too if the binding asked for it, upon which QML reads the
 * getters again. The dialog lives in m_input, apart from the model, until confirmDialog takes it
 * out and hands it to the subclass's answerDialog. With no model bound the chips are empty and the
 * count is 0.
 */
#include "Quorvel/features/medialibrary/MediaPickerState.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/features/medialibrary/MediaPickerSheets.h"
#include "Quorvel/foundation/ui/LocalizedKey.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"
#include "Quorvel/foundation/ui/UiLanguage.h"

namespace quorvel {

MediaPickerState::MediaPickerState(QObject *parent) : QObject(parent)
{
    // The texts are looked up when read, so a language switch has to announce them again or
    // bindings would keep the old language.
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, [this] {
        emit languageChanged();
        emit contentChanged();
        emit dialogChanged();
    });
}

MediaPickerState::~MediaPickerState()
{
    // The deletion alert holds a child of this token, so an alert still open ends without an
    // answer when the state goes.
    m_lifetime.cancel();
}

void MediaPickerState::bindModel(MediaPickerModel *model, bool dialogFollows)
{
    if (model == m_model)
        return;
    // Without this the previous model's changes would go on refreshing a state that no longer
    // shows it.
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    if (m_model) {
        connect(m_model, &MediaPickerModel::changed, this, &MediaPickerState::contentChanged);
        if (dialogFollows)
            connect(m_model, &MediaPickerModel::changed, this, &MediaPickerState::dialogChanged);
    }
    emit modelChanged();
    emit languageChanged();
    emit contentChanged();
}

void MediaPickerState::setView(QQuickItem *view)
{
    if (setIfChanged(m_view, view))
        emit modelChanged();
}

QVariantList MediaPickerState::chosenChips() const
{
    QVariantList chips;
    if (!m_model)
        return chips;
    // A key whose name is none is skipped, so the strip can be shorter than the count in
    // confirmTitle.
    for (const QVariant &key : chosenKeys()) {
        if (const std::optional<QString> name = chipName(key, false))
            chips << QVariantMap{{QStringLiteral("key"), key}, {QStringLiteral("name"), *name}};
    }
    return chips;
}

QVariantList MediaPickerState::recentChips() const
{
    QVariantList chips;
    if (!m_model)
        return chips;
    for (const QVariant &key : recentKeys()) {
        if (const std::optional<QString> name = chipName(key, true))
            chips << QVariantMap{{QStringLiteral("key"), key},
                                 {QStringLiteral("name"), *name},
                                 {QStringLiteral("chosen"), isChosen(key)}};
    }
    return chips;
}

bool MediaPickerState::canClear() const
{
    return m_model && m_model->selectedCount() > 0;
}

QString MediaPickerState::confirmTitle() const
{
    // The cast matches the 64-bit %lld: three chosen entries give "确定(3个)".
    return czk::AppLanguageBundle::localizedFormat(QStringLiteral("确定(%lld个)"),
                                                   qint64(m_model ? m_model->selectedCount() : 0));
}

QString MediaPickerState::dialogTitle() const
{
    return m_input.open() ? localized(dialogTexts(*m_input.open()).title) : QString();
}

QString MediaPickerState::dialogPlaceholder() const
{
    return m_input.open() ? localized(dialogTexts(*m_input.open()).placeholder) : QString();
}

QString MediaPickerState::dialogConfirmTitle() const
{
    return m_input.open() ? localized(dialogTexts(*m_input.open()).confirm) : QString();
}

void MediaPickerState::setDialogText(const QString &text)
{
    if (m_input.setText(text))
        emit dialogChanged();
}

void MediaPickerState::openDialog(Dialog dialog, QString text)
{
    m_input.show(std::move(dialog), std::move(text));
    emit dialogChanged();
}

void MediaPickerState::closeDialog()
{
    // Closing twice is harmless: with nothing open and no text left, close() answers false and no
    // signal goes out.
    if (m_input.close())
        emit dialogChanged();
}

std::optional<std::pair<MediaPickerState::Dialog, QString>> MediaPickerState::takeDialog()
{
    auto taken = m_input.take();
    if (taken)
        emit dialogChanged();
    return taken;
}

void MediaPickerState::confirmDialog()
{
    // The dialog is taken out before the operation starts, so answerDialog may open another one
    // without it being closed here, and a second confirm finds nothing to run. With the model
    // gone, the dialog still closes and its text is dropped.
    const auto taken = takeDialog();
    if (taken && m_model)
        answerDialog(taken->first, taken->second);
}

QVariantList MediaPickerState::confirmSelection()
{
    if (!m_model)
        return {};
    m_model->saveRecents();
    return chosenEntries();
}

// Static, with a guarded pointer, because the state may be destroyed while the alert is open.
// `self` must be alive at the call, since it is read before the first suspension.
QCoro::Task<void> MediaPickerState::confirmDeletion(QPointer<MediaPickerState> self, Alert alert,
                                                    std::optional<int> confirm,
                                                    std::function<void(MediaPickerModel &)> action)
{
    const std::optional<int> pressed =
        co_await presentPickerAlert(self->m_view, self->m_model.data(), alert, self->m_lifetime.child());
    if (!self)
        co_return;
    // Settled for any answer, before the action. Two empty optionals compare equal, so `confirm`
    // is tested first: otherwise Esc on an alert without a confirm button would run the action.
    // The model is tested again as it may have gone meanwhile.
    self->deletionSettled();
    // The alert does not wait for the service.
    if (confirm && pressed == confirm && self->m_model)
        action(*self->m_model);
}

} // namespace quorvel
