/*
 * Turns the reader's current book into the title and the labelled lines of its information sheet.
 * rowsOf builds the lines from the reader model alone, and rowList wraps them as maps for QML.
 * Nothing is cached: both title and rowList read the model anew at each call, so the single
 * signal, changed, is enough to bring the view up to date when the sheet opens or closes, the
 * language switches or refresh is called.
 */
#include "Quorvel/features/reader/EbookBookInfoModel.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/foundation/components/DisplayFormatters.h"
#include "Quorvel/features/reader/EbookReaderModel.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"
#include "Quorvel/foundation/ui/UiLanguage.h"

namespace quorvel {

EbookBookInfoModel::EbookBookInfoModel(EbookReaderModel *model, QObject *parent) : QObject(parent), m_model(model)
{
    // The rows' labels read the new language at once.
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, &EbookBookInfoModel::changed);
}

QList<EbookBookInfoModel::Row> EbookBookInfoModel::rowsOf(const EbookReaderModel &model)
{
    const auto label = [](const char *key) { return czk::AppLanguageBundle::localized(QString::fromUtf8(key)); };
    const QString none = QStringLiteral("\u2014");
    const std::optional<czk::BookFileInfo> &server = model.serverFile();
    // Zero and negative values count as no time and show the dash; the rest are read as UTC
    // seconds since 1970.
    const auto time = [&](qint64 seconds) {
        return seconds < 1 ? none : formatDateTime(QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC));
    };
    QList<Row> rows{{label("格式"), model.formatLabel()}};
    if (model.document() && model.document()->metadata.author && !model.document()->metadata.author->isEmpty())
        rows.append({label("作者"), *model.document()->metadata.author});
    // Once the server's record is there, its size replaces the local item's.
    rows.append({label("大小"), formatFileSize(server ? server->fileSize : model.item().size)});
    if (server) {
        if (!server->fileSha1.isEmpty())
            rows.append({QStringLiteral("SHA1"), server->fileSha1});
        if (!server->path.isEmpty())
            rows.append({label("位置"), server->path.join(QStringLiteral(" / "))});
        rows.append({label("创建时间"), time(server->createTime)});
        rows.append({label("修改时间"), time(server->updateTime)});
        // Unlike the two times above, a missing last opening leaves the row out instead of showing
        // a dash.
        if (server->lastOpenTime >= 1)
            rows.append({label("上次打开"), time(server->lastOpenTime)});
    } else if (!model.assetsAvailable()) {
        rows.append({label("提示"), label("阅读资产暂不可用，仅显示本地信息")});
    }
    rows.append({label("章节数"), model.document() ? QString::number(model.document()->chapters.size()) : none});
    return rows;
}

void EbookBookInfoModel::setShown(bool shown)
{
    if (setIfChanged(m_shown, shown))
        emit changed();
}

QString EbookBookInfoModel::title() const
{
    // The QPointer turns null when the reader model is destroyed, and the sheet then reads as
    // empty.
    if (!m_model)
        return {};
    return stripLineBreaks(m_model->serverFile() ? m_model->serverFile()->fileName : m_model->item().name);
}

QVariantList EbookBookInfoModel::rowList() const
{
    QVariantList list;
    if (!m_model)
        return list;
    for (const Row &row : rowsOf(*m_model))
        list.append(QVariantMap{{QStringLiteral("label"), row.label}, {QStringLiteral("value"), row.value}});
    return list;
}

} // namespace quorvel
