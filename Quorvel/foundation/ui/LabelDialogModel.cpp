/*
 * Keeps what the user has picked, typed and removed in a label dialog, and passes it to the host.
 * Rows, titles and the confirm state are computed on each read, so a setter has to emit the signal
 * of everything derived from the value it changes. Host work runs in detached coroutines that hold
 * guarded pointers, as the dialog or the host can go away while one waits. Removing a label is
 * sent at once, whereas picks and a new label wait for submit.
 */
#include "Quorvel/foundation/ui/LabelDialogModel.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/foundation/ui/LabelColorOptions.h"
#include "Quorvel/foundation/ui/LabelDialogHost.h"
#include "Quorvel/foundation/ui/Palette.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"
#include "Quorvel/foundation/ui/UiLanguage.h"
#include "platform/log/LogCaught.h"

#include <QColor>
#include <QVariantMap>

#include <algorithm>

namespace quorvel {

using czk::AppLanguageBundle;

namespace {

QVariantMap labelRow(const czk::FileLabel &label)
{
    return {{QStringLiteral("id"), label.id}, {QStringLiteral("name"), label.name}, {QStringLiteral("color"), label.color}};
}

// A detached run of the host's operations, kept from throwing out of its frame.
template<typename Body>
QCoro::Task<void> guarded(Body body)
{
    // body lives in this coroutine's frame, so what a lambda captured by value stays valid while
    // its own coroutine is suspended.
    try {
        co_await body();
    } catch (...) {
        platform::logCaught("LabelDialogModel：宿主调用");
        // The host reports its own failures.
    }
}

} // namespace

const QStringList &LabelDialogModel::colorValues()
{
    return labelColorValues();
}

LabelDialogModel::LabelDialogModel(LabelDialogHost *host, QList<czk::FileItem> targets,
                                   std::function<void()> onClose, QObject *parent)
    : QObject(parent)
    , m_host(host)
    , m_targets(std::move(targets))
    , m_onClose(std::move(onClose))
{
    // With several targets this list stays empty, so candidates leaves no label out on its
    // account.
    if (m_targets.size() == 1)
        m_currentLabels = m_targets.first().labels;
    // These three signals cover the translated texts, which are looked up anew when read.
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, [this] {
        emit textsChanged();
        emit candidatesChanged();
        emit pickedChanged();
    });
    if (!hostAlive())
        return;
    connect(host, &LabelDialogHost::allLabelsChanged, this, &LabelDialogModel::candidatesChanged);
    // The labels are read again for as long as the dialog is open.
    QPointer<LabelDialogModel> self(this);
    // Captures nothing and takes self as a parameter, because parameters are copied into the
    // coroutine's frame while the lambda itself is gone after this statement.
    auto reading = [](QPointer<LabelDialogModel> self) -> QCoro::Task<void> {
        try {
            if (self && self->hostAlive())
                co_await self->m_host->reloadLabels();
        } catch (...) {
            platform::logCaught("LabelDialogModel：读取标签");
            // The labels read before stay.
        }
    }(self);
    Q_UNUSED(reading);
}

QString LabelDialogModel::title() const
{
    if (m_targets.size() < 2)
        return AppLanguageBundle::localized(QStringLiteral("添加标签"));
    return AppLanguageBundle::localizedFormat(QStringLiteral("批量添加标签（已选 %lld 项）"), qint64(m_targets.size()));
}

QVariantList LabelDialogModel::currentLabelRows() const
{
    QVariantList rows;
    for (const czk::FileLabel &label : m_currentLabels)
        rows << labelRow(label);
    return rows;
}

void LabelDialogModel::setNewName(const QString &name)
{
    if (!setIfChanged(m_newName, name))
        return;
    emit stateChanged();
    emit candidatesChanged();
}

QString LabelDialogModel::trimBlanks(const QString &text)
{
    return trimLabelBlanks(text);
}

void LabelDialogModel::setNewColor(const QString &color)
{
    if (setIfChanged(m_newColor, color))
        emit stateChanged();
}

QVariantList LabelDialogModel::colorOptionRows()
{
    return labelColorOptionRows();
}

QList<czk::FileLabel> LabelDialogModel::candidates() const
{
    QList<czk::FileLabel> found;
    if (!hostAlive())
        return found;
    const QString name = trimmedName();
    // With labels Work, Homework and Car, a target carrying Work and the typed name " work ", only
    // Homework is offered.
    for (const czk::FileLabel &label : m_host->allLabels()) {
        const bool current = std::any_of(m_currentLabels.cbegin(), m_currentLabels.cend(),
                                         [&](const czk::FileLabel &shown) { return shown.id == label.id; });
        if (!current && (name.isEmpty() || label.name.contains(name, Qt::CaseInsensitive)))
            found << label;
    }
    return found;
}

QVariantList LabelDialogModel::candidateRows() const
{
    QVariantList rows;
    for (const czk::FileLabel &label : candidates())
        rows << labelRow(label);
    return rows;
}

QString LabelDialogModel::candidateTitle() const
{
    return AppLanguageBundle::localized(trimmedName().isEmpty() ? QStringLiteral("选择标签") : QStringLiteral("相关标签"));
}

QString LabelDialogModel::pickedText() const
{
    return m_picked.isEmpty() ? QString()
                              : AppLanguageBundle::localizedFormat(QStringLiteral("已选 %lld 个标签"), qint64(m_picked.size()));
}

bool LabelDialogModel::confirmEnabled() const
{
    // m_didRemove allows confirming with nothing left to send: the removal was requested when it
    // was made, and submit then just closes.
    return !m_submitting && (m_didRemove || !m_picked.isEmpty() || !trimmedName().isEmpty());
}

void LabelDialogModel::togglePick(const QString &labelId)
{
    // removeOne reports whether the id was there, so one call decides between unpicking and
    // picking: toggling A, B, A leaves B.
    if (!m_picked.removeOne(labelId))
        m_picked << labelId;
    emit pickedChanged();
    emit stateChanged();
}

void LabelDialogModel::removeCurrentLabel(const QString &labelId)
{
    if (m_targets.size() != 1)
        return;
    m_currentLabels.removeIf([&](const czk::FileLabel &label) { return label.id == labelId; });
    // The label can become a candidate again, and then has to come back unpicked.
    m_picked.removeAll(labelId);
    m_didRemove = true;
    emit currentLabelsChanged();
    emit candidatesChanged();
    emit pickedChanged();
    emit stateChanged();
    if (!hostAlive())
        return;
    // Outlives the dialog; only a dialog still open shows the outcome.
    QPointer<LabelDialogModel> self(this);
    // m_targets is not edited above, so target.labels still holds the removed label and can
    // restore the list after a refusal.
    auto removal = guarded([self, host = m_host, labelId, target = m_targets.first()]() -> QCoro::Task<void> {
        if (!host)
            co_return;
        const bool removed = co_await host->removeLabel(labelId, target);
        if (removed || !self)
            co_return;
        const bool shown = std::any_of(self->m_currentLabels.cbegin(), self->m_currentLabels.cend(),
                                       [&](const czk::FileLabel &label) { return label.id == labelId; });
        if (!shown) {
            self->m_currentLabels = target.labels;
            emit self->currentLabelsChanged();
            emit self->candidatesChanged();
        }
    });
    Q_UNUSED(removal);
}

void LabelDialogModel::submit()
{
    if (m_submitting)
        return;
    const QString name = trimmedName();
    const QStringList picked = m_picked;
    if (picked.isEmpty() && name.isEmpty()) {
        close();
        return;
    }
    // Set before the first host call and not cleared afterwards, so a second submit returns early
    // even if a call failed.
    m_submitting = true;
    emit stateChanged();
    if (!hostAlive()) {
        close();
        return;
    }
    QPointer<LabelDialogModel> self(this);
    // Everything is passed by value: the operations go on with these copies if the dialog closes
    // meanwhile.
    auto confirming = [](QPointer<LabelDialogModel> self, QPointer<LabelDialogHost> host, QStringList picked,
                         QString name, QString color, QList<czk::FileItem> targets) -> QCoro::Task<void> {
        // Each operation has its own guarded call, so a failing applyLabels still lets createLabel
        // and the close follow. The inner lambdas can capture by reference, since this frame waits
        // for them.
        if (!picked.isEmpty() && host)
            co_await guarded([&]() { return host->applyLabels(picked, targets); });
        if (!name.isEmpty() && host)
            co_await guarded([&]() -> QCoro::Task<void> { co_await host->createLabel(name, color, targets); });
        // A dialog already closed another way has nothing left to close.
        if (self)
            self->close();
    }(self, m_host, picked, name, m_newColor, m_targets);
    Q_UNUSED(confirming);
}

void LabelDialogModel::close()
{
    // The callback may drop this model, so submit touches no member after closing.
    if (m_onClose)
        m_onClose();
}

} // namespace quorvel
