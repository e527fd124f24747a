/*
 * Holds the state behind a report form and turns it into a single hand-over when the user submits.
 * Setters and pickers change the members and emit a signal, on which the bound view reads the
 * derived values again. Pictures go from the chooser through decoding to a tile with its own id,
 * and a coroutine for each tile then fills in its token or takes the tile away. Both coroutines
 * are static and hold the model through a QPointer, since it may be destroyed while they wait.
 */
#include "Quorvel/foundation/components/ReportDialogModel.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/support/Graphemes.h"
#include "Quorvel/foundation/components/ImageDecoding.h"
#include "Quorvel/foundation/components/filelist/FileTypeIcon.h"
#include "Quorvel/foundation/components/QuickFileChooser.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"
#include "Quorvel/foundation/ui/UiLanguage.h"

#include <QFile>
#include <QQuickWindow>
#include <QFileInfo>
#include <QUuid>

namespace quorvel {

namespace {

// Pictures are shown at 72 points: kept at twice that.
constexpr int kThumbPixels = 144;

// A tab is a control character in Unicode, outside the space separators, so it needs its own test.
// The category covers the ideographic space (U+3000) as well as the ordinary one.
bool isBlank(QChar ch)
{
    return ch == QLatin1Char('\t') || ch.category() == QChar::Separator_Space;
}

} // namespace

ReportDialogModel::ReportDialogModel(QList<czk::ShareDetailFile> files, UploadImage uploadImage, Submit onSubmit,
                                     QObject *parent)
    : QObject(parent), m_files(std::move(files)), m_uploadImage(std::move(uploadImage)), m_onSubmit(std::move(onSubmit))
{
    // Both signals are needed: `countText` is bound to the first and `remainingText` to the
    // second.
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, [this] {
        emit languageChanged();
        emit changed();
    });
}

ReportDialogModel::~ReportDialogModel()
{
    // Tells a chooser still open that its answer is no longer wanted. Uploads don't get this
    // token; they notice the loss through their QPointer.
    m_lifetime.cancel();
}

QList<std::pair<QString, QString>> ReportDialogModel::reasons()
{
    return {{"violence", "暴恐"}, {"politics", "涉政"}, {"minor", "未成年"}, {"porn", "色情"}, {"copyright", "版权"},
            {"ban", "违规"},      {"privacy", "隐私"},  {"fraud", "诈骗"},   {"sexy", "性感"}, {"abuse", "辱骂"},
            {"ad", "广告"},       {"rumor", "谣言"},    {"other", "其他"}};
}

QString ReportDialogModel::trimmedBlanks(const QString &text)
{
    // For " a b " begin stops at 1 and end at 4, giving "a b". Text of blanks alone brings begin
    // up to end, so the second loop doesn't run and the result is empty.
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

QVariantList ReportDialogModel::files() const
{
    QVariantList list;
    for (const auto &file : m_files)
        list << QVariantMap{{QStringLiteral("fid"), file.fid},
                            {QStringLiteral("name"), file.name},
                            {QStringLiteral("assetName"), FileTypeIcon::assetName(file.isFolder, file.ext)}};
    return list;
}

QString ReportDialogModel::countText() const
{
    if (m_files.size() < 2)
        return QString();
    return czk::AppLanguageBundle::localizedFormat(QStringLiteral("（%lld 个文件）"), qint64(m_files.size()));
}

double ReportDialogModel::fileBoxHeight() const
{
    // Two files give 88, three give 132, and four would give 176 but stay at 132.
    return std::min(kFileRowHeight * double(m_files.size()), kFileBoxMaxHeight);
}

QVariantList ReportDialogModel::options() const
{
    QVariantList list;
    for (const auto &[type, label] : reasons())
        list << QVariantMap{{QStringLiteral("type"), type}, {QStringLiteral("label"), label}};
    return list;
}

void ReportDialogModel::setReason(const QString &reason)
{
    // Cuts at a grapheme boundary, so an emoji made of several code units is kept or dropped
    // whole.
    const QString cut = reason.left(czk::graphemePrefixLength(reason, kMaxReason));
    if (cut == m_reason) {
        // The editor still shows the longer text: tell it the kept one again.
        if (cut != reason)
            emit changed();
        return;
    }
    m_reason = cut;
    emit changed();
}

QString ReportDialogModel::remainingText() const
{
    // Can't go below zero, because `setReason` is the one place that writes the reason and it cuts
    // first.
    return czk::AppLanguageBundle::localizedFormat(QStringLiteral("还可以输入%lld个字"),
                                                   qint64(kMaxReason - czk::graphemeCount(m_reason)));
}

QVariantList ReportDialogModel::images() const
{
    QVariantList list;
    for (const auto &image : m_images)
        list << QVariantMap{{QStringLiteral("id"), image.id},
                            {QStringLiteral("image"), image.thumb},
                            {QStringLiteral("uploading"), image.uploading}};
    return list;
}

bool ReportDialogModel::canSubmit() const
{
    // Uploads play no part here: a report can go out while pictures are still uploading, without
    // their tokens.
    return !m_selected.isEmpty() && !trimmedBlanks(m_reason).isEmpty();
}

QStringList ReportDialogModel::tokens() const
{
    QStringList list;
    for (const auto &image : m_images)
        if (image.token)
            list << *image.token;
    return list;
}

void ReportDialogModel::choose(const QString &type)
{
    for (const auto &reason : reasons()) {
        // An unknown type or the one already chosen changes nothing and emits nothing.
        if (reason.first == type && m_selected != type) {
            m_selected = type;
            emit changed();
            return;
        }
    }
}

void ReportDialogModel::pickImages()
{
    // Dropping the task doesn't stop the coroutine; QCoro lets it run on by itself.
    auto task = runPick(this);
    Q_UNUSED(task);
}

void ReportDialogModel::setHost(QQuickItem *host)
{
    if (setIfChanged(m_host, host))
        emit hostChanged();
}

QCoro::Task<void> ReportDialogModel::runPick(QPointer<ReportDialogModel> self)
{
    QQuickWindow *window = self->m_host ? self->m_host->window() : nullptr;
    std::unique_ptr<FileChooser> chooser =
        self->makeChooser ? self->makeChooser(window) : std::make_unique<QuickFileChooser>(window);
    FileChooserRequest request;
    request.mode = FileChooserRequest::Mode::openFiles;
    request.title = czk::AppLanguageBundle::localized(QStringLiteral("上传图片"));
    request.nameFilters = {czk::AppLanguageBundle::localized(QStringLiteral("图片"))
                           + QStringLiteral(" (*.png *.jpg *.jpeg *.gif *.bmp *.tif *.tiff *.webp *.heic)")};
    // The chooser lives in the coroutine's frame, so it outlasts the wait even if the model
    // doesn't. `self` must be checked again afterwards.
    const std::optional<QList<QUrl>> chosen = co_await chooser->choose(request, self->m_lifetime);
    if (self && chosen)
        self->addImageFiles(*chosen);
}

void ReportDialogModel::addImageFiles(const QList<QUrl> &files)
{
    bool added = false;
    for (const QUrl &url : files) {
        QFile file(url.isLocalFile() ? url.toLocalFile() : url.toString());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = file.readAll();
        const std::optional<DecodedImage> decoded = decodeImage(bytes);
        if (!decoded)
            continue;
        Image image;
        image.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        // Expanding makes the shorter side 144: a 400 by 200 picture becomes 288 by 144. The
        // upload still gets the file's own bytes and the full size.
        image.thumb = decoded->image.scaled(kThumbPixels, kThumbPixels, Qt::KeepAspectRatioByExpanding,
                                            Qt::SmoothTransformation);
        // The tile must be in the list before the upload starts, because an upload that ends
        // without waiting looks for its id at once.
        m_images << image;
        added = true;
        auto task = runUpload(this, image.id, bytes, QFileInfo(file.fileName()).fileName(), decoded->image.width(),
                              decoded->image.height());
        Q_UNUSED(task);
    }
    if (added)
        emit imagesChanged();
}

QCoro::Task<void> ReportDialogModel::runUpload(QPointer<ReportDialogModel> self, QString id, QByteArray bytes,
                                               QString name, int width, int height)
{
    // A copy in the frame keeps the callable and its captures alive during the upload, even if the
    // model is destroyed.
    const UploadImage upload = self->m_uploadImage;
    std::optional<QString> token;
    if (upload)
        token = co_await upload(std::move(bytes), std::move(name), width, height);
    if (!self)
        co_return;
    // Matched by id: a tile removed meanwhile takes nothing.
    for (qsizetype i = 0; i < self->m_images.size(); ++i) {
        if (self->m_images[i].id != id)
            continue;
        if (token) {
            self->m_images[i].token = token;
            self->m_images[i].uploading = false;
        } else {
            // A failed upload takes its tile away, as does a model that was given no upload
            // function.
            self->m_images.removeAt(i);
        }
        emit self->imagesChanged();
        co_return;
    }
}

void ReportDialogModel::removeImage(const QString &id)
{
    // The upload itself runs on; its result finds no matching id later and is dropped.
    const auto removed = m_images.removeIf([&](const Image &image) { return image.id == id; });
    if (removed > 0)
        emit imagesChanged();
}

void ReportDialogModel::submit()
{
    // Checked here too, since QML can call this whatever state its button is in.
    if (!canSubmit())
        return;
    if (m_onSubmit)
        m_onSubmit(m_files, m_selected, trimmedBlanks(m_reason), tokens());
    emit dismissRequested();
}

} // namespace quorvel
