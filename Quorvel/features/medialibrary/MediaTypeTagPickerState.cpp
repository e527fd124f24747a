/*
 * Turns the model's tree and choice into the variant rows the picker draws, and the user's actions
 * into model calls. Rows are built anew on each call, with nothing cached here. Dialogs pass
 * through the base class as an int kind and an id, which dialogTexts() and answerDialog() cast
 * back to DialogKind. A delete request is remembered in m_deleteTarget until deletionSettled()
 * clears it, and the model's remove() runs from the confirmation's callback.
 */
#include "Quorvel/features/medialibrary/MediaTypeTagPickerState.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/features/medialibrary/MediaPickerSupport.h"
#include "Quorvel/foundation/ui/LocalizedKey.h"

namespace quorvel {

namespace {


QVariantList idValues(const QList<qint64> &ids)
{
    QVariantList values;
    for (qint64 id : ids)
        values << QVariant::fromValue(id);
    return values;
}

} // namespace

QString MediaTypeTagPickerState::title() const
{
    return model() ? czk::AppLanguageBundle::localized(model()->library().typeTitle) : QString();
}

QVariantList MediaTypeTagPickerState::chosenKeys() const
{
    return idValues(model()->selected());
}

QVariantList MediaTypeTagPickerState::recentKeys() const
{
    return idValues(model()->storedRecents());
}

std::optional<QString> MediaTypeTagPickerState::chipName(const QVariant &key, bool recent) const
{
    const qint64 id = key.toLongLong();
    // A missing node drops a recent but not a choice: with 12 gone from the tree, the recent chip
    // is left out while the chosen one reads "#12".
    if (recent && !model()->node(id))
        return std::nullopt;
    return model()->label(id);
}

QVariantList MediaTypeTagPickerState::typeRows() const
{
    QVariantList rows;
    if (!model())
        return rows;
    // activeRoot() is an optional compared with an id, so while no type is listed every row is
    // inactive.
    for (const auto &type : model()->roots())
        rows << QVariantMap{{QStringLiteral("id"), type.id},
                            {QStringLiteral("name"), type.name},
                            {QStringLiteral("active"), model()->activeRoot() == type.id}};
    return rows;
}

bool MediaTypeTagPickerState::showsNoTypes() const
{
    // Waits for loading to end, so an empty list is not announced while the tree is on its way.
    // roots() ignores the search, so a search without hits does not count as empty.
    return model() && !model()->isLoading() && model()->roots().isEmpty();
}

bool MediaTypeTagPickerState::hasActiveType() const
{
    return model() && model()->activeRoot().has_value();
}

QVariantList MediaTypeTagPickerState::gridCells() const
{
    QVariantList cells;
    // Covers a null model too, which makes the dereferences below valid.
    if (!hasActiveType())
        return cells;
    const qint64 root = *model()->activeRoot();
    // Carries the type's own id, so choosing this cell chooses the type itself. With type 5 listed
    // and categories 9 and 11, the cells are 5, 9, 11; a search can hide the last two but not this
    // one.
    cells << QVariantMap{{QStringLiteral("id"), root},
                         {QStringLiteral("caption"), QStringLiteral("不选分类")},
                         {QStringLiteral("chosen"), model()->isSelected(root)},
                         {QStringLiteral("isType"), true}};
    for (const auto &category : model()->children(root))
        cells << QVariantMap{{QStringLiteral("id"), category.id},
                             {QStringLiteral("caption"), category.name},
                             {QStringLiteral("chosen"), model()->isSelected(category.id)},
                             {QStringLiteral("isType"), false}};
    return cells;
}

MediaPickerState::DialogTexts MediaTypeTagPickerState::dialogTexts(const Dialog &dialog) const
{
    switch (DialogKind(dialog.kind)) {
    case DialogKind::addType:
        return {"添加类型", "类型名称（1-15字）", "添加"};
    case DialogKind::addCategory:
        return {"添加分类", "分类名称（1-15字）", "添加"};
    case DialogKind::rename: {
        // Looked up on each call instead of being stored with the dialog, so the wording follows
        // the tree as it is now.
        const std::optional<czk::ListenType> node = model() ? model()->node(dialog.id) : std::nullopt;
        return {node && node->parentId == 0 ? "重命名类型" : "重命名分类", "名称（1-15字）", "保存"};
    }
    }
    return {};
}

void MediaTypeTagPickerState::chooseType(qint64 id)
{
    if (model())
        model()->setActiveRoot(id);
}

void MediaTypeTagPickerState::openDialog(DialogKind kind, qint64 id, QString text)
{
    // The qualification is needed: this class's openDialog hides the base's overload of the same
    // name.
    MediaPickerState::openDialog({int(kind), id, {}}, std::move(text));
}

void MediaTypeTagPickerState::openAddType()
{
    openDialog(DialogKind::addType, 0, QString());
}

void MediaTypeTagPickerState::openAddCategory()
{
    // addCategory() sends nothing without a listed type, so the dialog is not opened either.
    if (hasActiveType())
        openDialog(DialogKind::addCategory, 0, QString());
}

void MediaTypeTagPickerState::startRename(qint64 id, const QString &name)
{
    openDialog(DialogKind::rename, id, name);
}

void MediaTypeTagPickerState::answerDialog(const Dialog &dialog, const QString &text)
{
    // The model's coroutines take the name by value, so they keep their own copy after this call
    // has returned and text is gone.
    switch (DialogKind(dialog.kind)) {
    case DialogKind::addType:
        detachPickerTask(model()->addType(text));
        break;
    case DialogKind::addCategory:
        detachPickerTask(model()->addCategory(text));
        break;
    case DialogKind::rename:
        detachPickerTask(model()->rename(dialog.id, text));
        break;
    }
}

void MediaTypeTagPickerState::requestDeleteRoot(qint64 id, const QString &name)
{
    // One confirmation at a time: further requests are ignored until deletionSettled() clears the
    // target.
    if (m_deleteTarget || !model())
        return;
    // Whether the type may go is decided here, once: type 5 with category 9 under it is blocked,
    // and confirmDelete() then offers no deletion.
    m_deleteTarget = DeleteTarget{id, name, true, model()->hasChildren(id)};
    confirmDelete(*m_deleteTarget);
}

void MediaTypeTagPickerState::requestDeleteCategory(qint64 id, const QString &name)
{
    if (m_deleteTarget || !model())
        return;
    m_deleteTarget = DeleteTarget{id, name, false, false};
    confirmDelete(*m_deleteTarget);
}

void MediaTypeTagPickerState::confirmDelete(const DeleteTarget &target)
{
    // Captures a copy, because target refers to m_deleteTarget, which deletionSettled() resets.
    const UiText title = UiText::composed([target] { return deleteTitle(target); });
    if (target.blocked) {
        const Alert alert{title, UiText::key("请先删除该类型下的分类"), {{UiText::key("知道了"), true}}};
        // No button index and an empty callback: acknowledging the refusal deletes nothing.
        detachPickerTask(MediaPickerState::confirmDeletion(this, alert, std::nullopt, {}));
        return;
    }
    const Alert alert{title, UiText::key("删除后不可恢复"),
                      {{UiText::key("取消"), false}, {UiText::key("删除"), true, true}}};
    // The 1 is the place of "删除" in the button list, counted from 0. The downcast holds because
    // setModel() binds a MediaTypePickerViewModel.
    detachPickerTask(MediaPickerState::confirmDeletion(this, alert, 1, [id = target.id](MediaPickerModel &model) {
        detachPickerTask(static_cast<MediaTypePickerViewModel &>(model).remove(id));
    }));
}

QString MediaTypeTagPickerState::deleteTitle(const DeleteTarget &target)
{
    return target.blocked ? localized("无法删除")
                          : czk::AppLanguageBundle::localizedFormat(QStringLiteral("删除「%@」？"), target.name);
}

QVariantList MediaTypeTagPickerState::chosenEntries() const
{
    return idValues(model()->selected());
}

} // namespace quorvel
