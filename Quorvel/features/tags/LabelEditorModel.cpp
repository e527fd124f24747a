/*
 * Holds the draft name and colour of one label while its editor is open, and saves nothing itself.
 * The setters store a change and signal it, and confirm sends the trimmed name with the colour for
 * the presenter to act on.
 */
#include "Quorvel/features/tags/LabelEditorModel.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/support/Graphemes.h"
#include "Quorvel/foundation/ui/LabelColorOptions.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"
#include "Quorvel/foundation/ui/UiLanguage.h"

namespace quorvel {

LabelEditorModel::LabelEditorModel(std::optional<czk::FileLabel> label, QObject *parent)
    : QObject(parent)
    , m_label(std::move(label))
    , m_name(m_label ? m_label->name : QString())
    , m_color(m_label && !m_label->color.isEmpty() ? m_label->color : kNewLabelColor)
{
    // The title is translated when read, so a language change only has to signal it.
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, &LabelEditorModel::textsChanged);
}

QString LabelEditorModel::title() const
{
    return czk::AppLanguageBundle::localized(m_label ? QStringLiteral("编辑标签") : QStringLiteral("新建标签"));
}

void LabelEditorModel::setName(const QString &name)
{
    QString cut = name;
    // Counting by grapheme keeps a character made of several code units whole at the cut. With 15
    // characters stored and a 16th typed, the cut text equals the stored one but not the typed
    // one, so nameChanged still goes out.
    if (czk::graphemeCount(name) > kNameLimit)
        cut.truncate(czk::graphemePrefixLength(name, kNameLimit));
    // A text field that sent the longer text shows the cut one even when the name stays.
    if (m_name == cut && cut == name)
        return;
    m_name = cut;
    emit nameChanged();
}

void LabelEditorModel::setColor(const QString &color)
{
    if (setIfChanged(m_color, color))
        emit colorChanged();
}

QVariantList LabelEditorModel::colorOptions()
{
    return labelColorOptionRows();
}

QString LabelEditorModel::trimmedName() const
{
    return trimLabelBlanks(m_name);
}

void LabelEditorModel::confirm()
{
    const QString name = trimmedName();
    if (!name.isEmpty())
        emit confirmed(name, m_color);
}

} // namespace quorvel
