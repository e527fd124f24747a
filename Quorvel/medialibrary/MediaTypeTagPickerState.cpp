/*
 * Turns the type picker's model into rows, chips and texts for the view, and the view's presses
 * into calls on the model. Lists and titles are worked out when read, so they stay current only if
 * the matching signal is sent when the model, the language or the dialog changes. Submitting a
 * dialog or confirming a deletion starts a model call that nobody awaits; its outcome shows
 * through the model's changed signal. Without a model the lists are empty.
 */
#include "Quorvel/medialibrary/MediaTypeTagPickerState.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/medialibrary/MediaPickerSheets.h"
#include "Quorvel/medialibrary/MediaPickerSupport.h"
#include "Quorvel/ui/SetIfChanged.h"
#include "Quorvel/ui/UiLanguage.h"

namespace quorvel {
namespace {

using pickertext::localized;

} // namespace

MediaTypeTagPickerState::MediaTypeTagPickerState(QObject *parent) : QObject(parent)
{
    // Texts are built in the current language on reading, so a language switch has to announce the
    // contents and the dialog as well.
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, [this] {
        emit languageChanged();
        emit contentChanged();
        emit dialogChanged();
    });
}

MediaTypeTagPickerState::~MediaTypeTagPickerState()
{
    m_lifetime.cancel();
}

void MediaTypeTagPickerState::setModel(MediaTypePickerViewModel *model)
{
    if (model == m_model)
        return;
    // The old model may live on, and without this its changes would still be announced as changes
    // of the new one.
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    if (m_model) {
        connect(m_model, &MediaTypePickerViewModel::changed, this, &MediaTypeTagPickerState::contentChanged);
        // A rename's title follows its node.
        connect(m_model, &MediaTypePickerViewModel::changed, this, &MediaTypeTagPickerState::dialogChanged);
    }
    emit modelChanged();
    emit languageChanged();
    emit contentChanged();
}

void MediaTypeTagPickerState::setView(QQuickItem *view)
{
    if (setIfChanged(m_view, view))
        emit modelChanged();
}

QString MediaTypeTagPickerState::title() const
{
    return m_model ? czk::AppLanguageBundle::localized(m_model->library().typeTitle) : QString();
}

QVariantList MediaTypeTagPickerState::chosenChips() const
{
    QVariantList chips;
    if (!m_model)
        return chips;
    // Chosen ids without a node are kept and appear as "#<id>", so they can still be seen.
    for (qint64 id : m_model->selected())
        chips << QVariantMap{{QStringLiteral("key"), id}, {QStringLiteral("name"), m_model->label(id)}};
    return chips;
}

QVariantList MediaTypeTagPickerState::recentChips() const
{
    QVariantList chips;
    if (!m_model)
        return chips;
    for (qint64 id : m_model->storedRecents()) {
        // Unlike the chosen chips, recents without a node are skipped. They stay in the
        // preferences and can return once the tree holds them, so this list may be empty until the
        // tree has loaded.
        if (m_model->node(id))
            chips << QVariantMap{{QStringLiteral("key"), id},
                                 {QStringLiteral("name"), m_model->label(id)},
                                 {QStringLiteral("chosen"), m_model->isSelected(id)}};
    }
    return chips;
}

QVariantList MediaTypeTagPickerState::typeRows() const
{
    QVariantList rows;
    if (!m_model)
        return rows;
    for (const auto &type : m_model->roots())
        rows << QVariantMap{{QStringLiteral("id"), type.id},
                            {QStringLiteral("name"), type.name},
                            {QStringLiteral("active"), m_model->activeRoot() == type.id}};
    return rows;
}

bool MediaTypeTagPickerState::showsNoTypes() const
{
    // Waits for loading to end, so the empty notice does not show while the tree is on its way.
    return m_model && !m_model->isLoading() && m_model->roots().isEmpty();
}

bool MediaTypeTagPickerState::hasActiveType() const
{
    return m_model && m_model->activeRoot().has_value();
}

QVariantList MediaTypeTagPickerState::gridCells() const
{
    QVariantList cells;
    if (!hasActiveType())
        return cells;
    const qint64 root = *m_model->activeRoot();
    // The first cell stands for the type itself, letting it be chosen without a category. With two
    // matching categories the grid has three cells; with a search that matches none it still has
    // this one.
    cells << QVariantMap{{QStringLiteral("id"), root},
                         {QStringLiteral("caption"), QStringLiteral("不选分类")},
                         {QStringLiteral("chosen"), m_model->isSelected(root)},
                         {QStringLiteral("isType"), true}};
    for (const auto &category : m_model->children(root))
        cells << QVariantMap{{QStringLiteral("id"), category.id},
                             {QStringLiteral("caption"), category.name},
                             {QStringLiteral("chosen"), m_model->isSelected(category.id)},
                             {QStringLiteral("isType"), false}};
    return cells;
}

bool MediaTypeTagPickerState::canClear() const
{
    return m_model && m_model->selectedCount() > 0;
}

QString MediaTypeTagPickerState::confirmTitle() const
{
    // The count is widened to qint64 because %lld expects a 64-bit argument.
    return czk::AppLanguageBundle::localizedFormat(QStringLiteral("确定(%lld个)"),
                                                   qint64(m_model ? m_model->selectedCount() : 0));
}

QString MediaTypeTagPickerState::dialogTitle() const
{
    if (!m_input.open())
        return QString();
    switch (m_input.open()->kind) {
    case InputDialog::Kind::addType:
        return localized("添加类型");
    case InputDialog::Kind::addCategory:
        return localized("添加分类");
    case InputDialog::Kind::rename: {
        // The node is looked up on each reading, so the title can tell a type from a category by
        // its parent. A node that has gone gets the category wording.
        const std::optional<czk::ListenType> node = m_model ? m_model->node(m_input.open()->id) : std::nullopt;
        return node && node->parentId == 0 ? localized("重命名类型") : localized("重命名分类");
    }
    }
    return QString();
}

QString MediaTypeTagPickerState::dialogPlaceholder() const
{
    if (!m_input.open())
        return QString();
    switch (m_input.open()->kind) {
    case InputDialog::Kind::addType:
        return localized("类型名称（1-15字）");
    case InputDialog::Kind::addCategory:
        return localized("分类名称（1-15字）");
    case InputDialog::Kind::rename:
        return localized("名称（1-15字）");
    }
    return QString();
}

QString MediaTypeTagPickerState::dialogConfirmTitle() const
{
    if (!m_input.open())
        return QString();
    return m_input.open()->kind == InputDialog::Kind::rename ? localized("保存") : localized("添加");
}

void MediaTypeTagPickerState::setDialogText(const QString &text)
{
    if (m_input.setText(text))
        emit dialogChanged();
}

bool MediaTypeTagPickerState::dialogConfirmEnabled() const
{
    return m_input.confirmEnabled();
}

void MediaTypeTagPickerState::chooseType(qint64 id)
{
    if (m_model)
        m_model->setActiveRoot(id);
}

void MediaTypeTagPickerState::openDialog(InputDialog dialog, QString text)
{
    m_input.show(std::move(dialog), std::move(text));
    emit dialogChanged();
}

void MediaTypeTagPickerState::openAddType()
{
    // The id is a filler here, as adding does not read it; only a rename uses the dialog's id.
    openDialog({InputDialog::Kind::addType, 0}, QString());
}

void MediaTypeTagPickerState::openAddCategory()
{
    // A category needs a type to go under, so without a listed type no dialog opens.
    if (hasActiveType())
        openDialog({InputDialog::Kind::addCategory, 0}, QString());
}

void MediaTypeTagPickerState::startRename(qint64 id, const QString &name)
{
    openDialog({InputDialog::Kind::rename, id}, name);
}

void MediaTypeTagPickerState::closeDialog()
{
    if (m_input.close())
        emit dialogChanged();
}

void MediaTypeTagPickerState::submitDialog()
{
    // Taking the dialog and its text together leaves local copies to work with, so they remain
    // usable after the signal below. With nothing taken, no call is made.
    const auto taken = m_input.take();
    if (taken)
        emit dialogChanged();
    if (!taken || !m_model)
        return;
    const InputDialog &dialog = taken->first;
    const QString &text = taken->second;
    switch (dialog.kind) {
    case InputDialog::Kind::addType:
        // Not awaited: an error appears later through the model's errorMessage, after the dialog's
        // content has been taken.
        detachPickerTask(m_model->addType(text));
        break;
    case InputDialog::Kind::addCategory:
        detachPickerTask(m_model->addCategory(text));
        break;
    case InputDialog::Kind::rename:
        detachPickerTask(m_model->rename(dialog.id, text));
        break;
    }
}

void MediaTypeTagPickerState::requestDeleteRoot(qint64 id, const QString &name)
{
    // The target doubles as a lock: while one question is open, further delete requests are
    // ignored until confirmDelete() clears it.
    if (m_deleteTarget || !m_model)
        return;
    // A type that still has categories is blocked, which turns the question into a notice.
    // hasChildren() ignores the search, so categories hidden by the filter count too.
    m_deleteTarget = DeleteTarget{id, name, true, m_model->hasChildren(id)};
    detachPickerTask(confirmDelete(this, *m_deleteTarget));
}

void MediaTypeTagPickerState::requestDeleteCategory(qint64 id, const QString &name)
{
    if (m_deleteTarget || !m_model)
        return;
    // A category is never blocked, since the tree has two levels and nothing lies below it.
    m_deleteTarget = DeleteTarget{id, name, false, false};
    detachPickerTask(confirmDelete(this, *m_deleteTarget));
}

// Takes the target by value because the member is reset, and this object may be gone, before the
// coroutine ends.
QCoro::Task<void> MediaTypeTagPickerState::confirmDelete(QPointer<MediaTypeTagPickerState> self, DeleteTarget target)
{
    // The title is a function holding its own copy of the target, so it can be composed without
    // reaching back into this object.
    const Alert alert = target.blocked
        ? Alert{UiText::composed([target] { return deleteTitle(target); }), UiText::key("请先删除该类型下的分类"),
                {{UiText::key("知道了"), true}}}
        : Alert{UiText::composed([target] { return deleteTitle(target); }), UiText::key("删除后不可恢复"),
                {{UiText::key("取消"), false}, {UiText::key("删除"), true, true}}};
    // The answer is the index of the pressed button: in the delete question 0 is cancel and 1 is
    // delete. No value means no button was pressed.
    const std::optional<int> pressed =
        co_await presentPickerAlert(self->m_view, self->m_model.data(), alert, self->m_lifetime.child());
    if (!self)
        co_return;
    // Cleared whatever the answer was; otherwise no later delete request would get through.
    self->m_deleteTarget.reset();
    // The alert does not wait for the service.
    if (!target.blocked && pressed == 1 && self->m_model)
        detachPickerTask(self->m_model->remove(target.id));
}

QString MediaTypeTagPickerState::deleteTitle(const DeleteTarget &target)
{
    return target.blocked ? localized("无法删除")
                          : czk::AppLanguageBundle::localizedFormat(QStringLiteral("删除「%@」？"), target.name);
}

QVariantList MediaTypeTagPickerState::confirmSelection()
{
    QVariantList chosen;
    if (!m_model)
        return chosen;
    // Confirming is what updates the recents; toggling alone does not. The ids go back in choice
    // order, including those without a node, and an empty choice gives an empty list.
    m_model->saveRecents();
    for (qint64 id : m_model->selected())
        chosen << QVariant::fromValue(id);
    return chosen;
}

} // namespace quorvel
