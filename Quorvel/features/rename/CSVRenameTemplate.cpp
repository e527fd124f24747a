#include "Quorvel/features/rename/CSVRenameTemplate.h"

#include <QSaveFile>

namespace quorvel::CSVRenameTemplate {

QString field(const QString &name)
{
    if (!name.contains(u',') && !name.contains(u'"') && !name.contains(u'\n') && !name.contains(u'\r'))
        return name;
    QString quoted = name;
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QByteArray bytes(const QStringList &names)
{
    QString text = QStringLiteral("\uFEFF原名称,新名称,注：1、第一行固定不变、删除模板无效；\r\n");
    for (const QString &name : names)
        text += field(name) + QStringLiteral(",\r\n");
    return text.toUtf8();
}

bool write(const QString &path, const QStringList &names)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray data = bytes(names);
    if (file.write(data) != data.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace quorvel::CSVRenameTemplate
