/*
 * Turns a loaded subtitle track into either a list of cues or a running renderer whose pictures
 * arrive through one sink. Text goes to the ASS renderer first and to the cue parser when that
 * declines; PGS and VobSub data share one start path. Each start first stops what ran before, then
 * attaches the sink and hands over the host's time and rate.
 */
#include "Quorvel/features/player/video/SubtitleContent.h"

#include "CoreZarnKit/video/SubtitleParser.h"
#include "Quorvel/foundation/log/AppLog.h"

#include <QPointer>

namespace quorvel {

namespace {

// The ASS canvas while the video's size is unknown.
constexpr std::pair<int, int> kDefaultCanvas{1920, 1080};

} // namespace

SubtitleContent::SubtitleContent(SubtitleContentHost &host, QObject *parent) : QObject(parent), m_host(host) {}

SubtitleContent::~SubtitleContent() = default;

std::optional<czk::ExternalPGSRenderer::Source> SubtitleContent::pictureSource() const
{
    if (!m_pgs)
        return std::nullopt;
    return m_pgs->source();
}

void SubtitleContent::setCues(QList<czk::SubtitleCue> cues)
{
    // An equal list emits nothing, so clearing content that is already empty does not wake the
    // views.
    if (cues == m_cues)
        return;
    m_cues = std::move(cues);
    emit cuesChanged();
}

void SubtitleContent::setImage(czk::PixelBufferRef image)
{
    if (image == m_image)
        return;
    m_image = std::move(image);
    emit imageChanged();
}

void SubtitleContent::clear()
{
    setCues({});
    m_raw.reset();
    stopRenderers();
}

bool SubtitleContent::applyText(const QString &text, const QString &type)
{
    // Called for every type, since it also stops the renderer of the track before; plain text such
    // as SRT relies on that to take old pictures down.
    if (startASS(text, type)) {
        setCues({});
        return true;
    }
    QList<czk::SubtitleCue> cues = czk::SubtitleParser::parse(text, type);
    const bool any = !cues.isEmpty();
    // The reader stops at its limit: the cues past it are not shown, and the user is told.
    if (cues.size() >= czk::SubtitleParser::kMaxCues) {
        AppLog::player().notice(QStringLiteral("字幕条目达到上限 %lld，其后的条目未读取"), qint64(czk::SubtitleParser::kMaxCues));
        m_host.showToast(UiText::format(QStringLiteral("字幕条目过多，只显示前 %lld 条"), qint64(czk::SubtitleParser::kMaxCues)));
    }
    // An empty result is set as well, so the previous track's cues do not stay up when the new
    // text gives none.
    setCues(std::move(cues));
    return any;
}

std::function<void(czk::PixelBufferRef)> SubtitleContent::imageSink()
{
    // The renderer keeps this function, so it holds a guarded pointer: a picture that arrives
    // after the content is gone is dropped.
    return [self = QPointer<SubtitleContent>(this)](czk::PixelBufferRef image) {
        if (self)
            self->setImage(std::move(image));
    };
}

bool SubtitleContent::startASS(const QString &text, const QString &type)
{
    stopRenderers();
    const QString lower = type.toLower();
    if (lower != QLatin1String("ass") && lower != QLatin1String("ssa"))
        return false;
    // A size with a side below 1, such as 0x0, counts as unknown and leaves the canvas at
    // 1920x1080.
    std::pair<int, int> canvas = kDefaultCanvas;
    if (const std::optional<std::pair<int, int>> size = m_host.videoPixelSize())
        if (size->first >= 1 && size->second >= 1)
            canvas = *size;
    m_ass = czk::ExternalASSRenderer::create(text, canvas.first, canvas.second, m_host.rendererClock());
    // A refusal is not final: applyText() then tries the same text with the cue parser.
    if (!m_ass)
        return false;
    m_ass->setOnImage(imageSink());
    syncClock();
    return true;
}

bool SubtitleContent::startPictureRenderer(std::unique_ptr<czk::ExternalPGSRenderer> renderer)
{
    // Does not stop a renderer itself; callers run stopRenderers() beforehand.
    if (!renderer)
        return false;
    m_pgs = std::move(renderer);
    m_pgs->setOnImage(imageSink());
    syncClock();
    return true;
}

bool SubtitleContent::startPGS(const QByteArray &bytes)
{
    // Stopping comes before parsing, so a refused file leaves no picture rather than the old
    // track's.
    stopRenderers();
    if (startPictureRenderer(czk::ExternalPGSRenderer::create(bytes, m_host.rendererClock())))
        return true;
    AppLog::player().error(QStringLiteral("外挂 .sup 解析失败：不是有效的 PGS 数据"));
    m_host.showToast(UiText::key(QStringLiteral("字幕加载失败：图形字幕文件无法解析")));
    return false;
}

bool SubtitleContent::startVobSub(const QByteArray &sub, const std::optional<QByteArray> &idx)
{
    stopRenderers();
    if (startPictureRenderer(czk::ExternalPGSRenderer::createVobSub(sub, idx, m_host.rendererClock())))
        return true;
    AppLog::player().error(QStringLiteral("外挂 VobSub 解析失败：不是有效的 DVD 图形字幕"));
    m_host.showToast(UiText::key(QStringLiteral("字幕加载失败：图形字幕文件无法解析")));
    return false;
}

void SubtitleContent::syncClock()
{
    if (!m_ass && !m_pgs)
        return;
    // Time and rate are read once per call and nothing here polls, so a seek, pause or speed
    // change needs another call.
    const double time = m_host.mediaTime(), rate = m_host.playingRate();
    if (m_ass)
        m_ass->sync(time, rate);
    if (m_pgs)
        m_pgs->sync(time, rate);
}

void SubtitleContent::stopRenderers()
{
    if (m_ass)
        m_ass->stop();
    if (m_pgs)
        m_pgs->stop();
    m_ass.reset();
    m_pgs.reset();
    // Emptied last, so a picture handed over while the renderers were stopping is wiped too.
    setImage({});
}

} // namespace quorvel
