/*
 * Draws a row of rounded bars whose heights follow sine waves over time, coloured by one vertical
 * gradient. barHeight supplies the heights for two ways of drawing: paint fills a path in an image
 * for the software renderer, and BarsNode builds triangles for the others. While running, m_ticker
 * asks for updates, and each one computes the bars afresh from the clock, so no animation state is
 * kept. Both ways must agree on sizes and colours, which is why they share the constants below.
 */
#include "Quorvel/player/AudioLevelBars.h"

#include <QDateTime>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <QSGGeometryNode>
#include <QSGImageNode>
#include <QSGRendererInterface>
#include <QSGVertexColorMaterial>
#include <QtMath>

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace quorvel {

namespace {

constexpr double kBarWidth = 4;
// From one bar's left edge to the next: bar 2 covers 14 to 18, with a gap of 3 after it.
constexpr double kBarPitch = 7;
// Half the bar's width, so the ends are semicircles; BarsNode also uses it as the half width of
// the straight part.
constexpr double kRadius = 2;
// Segments of each rounded end.
constexpr int kArcSegments = 4;

struct Stop {
    double at;
    QColor color;
};
// Positions must rise strictly, since gradientAt searches them in order and divides by their
// distances.
const std::array<Stop, 3> kStops = {{{0, QColor(124, 92, 252)}, {0.5, QColor(192, 108, 240)}, {1, QColor(244, 114, 182)}}};

// The gradient's colour at `t` (0 at the bottom of the item, 1 at its top).
QColor gradientAt(double t)
{
    t = std::clamp(t, 0.0, 1.0);
    for (size_t i = 1; i < kStops.size(); ++i) {
        if (t <= kStops[i].at) {
            // For t = 0.25, between the stops at 0 and 0.5, f is 0.5 and the colour is about (158,
            // 100, 246).
            const double f = (t - kStops[i - 1].at) / (kStops[i].at - kStops[i - 1].at);
            const QColor &a = kStops[i - 1].color, &b = kStops[i].color;
            return QColor::fromRgbF(float(a.redF() + f * (b.redF() - a.redF())), float(a.greenF() + f * (b.greenF() - a.greenF())),
                                    float(a.blueF() + f * (b.blueF() - a.blueF())));
        }
    }
    return kStops.back().color;
}

// One level of a bar's outline, from the top: its height, its half width and the outward
// normal of its right side (the left one mirrors it).
struct Level {
    double y;
    double half;
    double nx, ny;
};

// The bars as triangles: each bar is rows of levels from its top to its bottom (colours vary
// only with height, so every row lies between two levels and the gradient's middle stop is one
// of them), with a band one device pixel wide round its outline that fades out, as the painter's
// antialiasing would.
class BarsNode : public QSGGeometryNode {
public:
    // Geometry and material are members, so the node is not flagged as their owner. The 16-bit
    // indices suffice for few bars: one has at most 11 levels, hence 44 vertices.
    BarsNode() : m_geometry(QSGGeometry::defaultAttributes_ColoredPoint2D(), 0, 0, QSGGeometry::UnsignedShortType)
    {
        m_geometry.setDrawingMode(QSGGeometry::DrawTriangles);
        setGeometry(&m_geometry);
        setMaterial(&m_material);
    }

    void set(const std::vector<double> &heights, double h, double fringe)
    {
        std::vector<QSGGeometry::ColoredPoint2D> vertices;
        std::vector<quint16> indices;
        std::vector<Level> levels;
        const double stopY = h - kStops[1].at * h;
        for (size_t b = 0; b < heights.size(); ++b) {
            const double bar = heights[b];
            const double top = h - bar, bottom = h;
            const double mid = kBarPitch * double(b) + kBarWidth / 2;
            levels.clear();
            for (int j = 0; j <= kArcSegments; ++j) {
                const double a = std::numbers::pi / 2 * j / kArcSegments;
                // j = 0 is the tip, with half width 0 and a normal pointing straight up; the last
                // j is 2 below it, with half width 2 and a sideways normal.
                levels.push_back({top + kRadius - kRadius * std::cos(a), kRadius * std::sin(a), std::sin(a), -std::cos(a)});
            }
            // The middle stop gets a row only strictly inside the straight part, so it cannot
            // repeat or reorder an arc's level. With h = 36 it lies at 18: a bar of 36 gets the
            // row, a bar of 8, which starts at 28, does not.
            if (stopY > top + kRadius && stopY < bottom - kRadius)
                levels.push_back({stopY, kRadius, 1, 0});
            // Counts down so that the levels go on from top to bottom; the quads join neighbours
            // in that order.
            for (int j = kArcSegments; j >= 0; --j) {
                const double a = std::numbers::pi / 2 * j / kArcSegments;
                levels.push_back({bottom - kRadius + kRadius * std::cos(a), kRadius * std::sin(a), std::sin(a), std::cos(a)});
            }
            // Per level: inner left, inner right, outer left, outer right.
            const auto first = quint16(vertices.size());
            for (const Level &l : levels) {
                const QColor c = gradientAt((h - l.y) / h);
                const auto r = uchar(c.red()), g = uchar(c.green()), bl = uchar(c.blue());
                // The outline is moved along its normal by `fringe` to both sides. The max below
                // keeps the inner left and right points from crossing should the fringe exceed the
                // radius.
                const double ix = l.half - l.nx * fringe, iy = l.y - l.ny * fringe;
                const double ox = l.half + l.nx * fringe, oy = l.y + l.ny * fringe;
                QSGGeometry::ColoredPoint2D v;
                v.set(float(mid - std::max(ix, 0.0)), float(iy), r, g, bl, 255);
                vertices.push_back(v);
                v.set(float(mid + std::max(ix, 0.0)), float(iy), r, g, bl, 255);
                vertices.push_back(v);
                // Colours are premultiplied in the scene graph, so full transparency is zero in
                // all four channels.
                v.set(float(mid - ox), float(oy), 0, 0, 0, 0);
                vertices.push_back(v);
                v.set(float(mid + ox), float(oy), 0, 0, 0, 0);
                vertices.push_back(v);
            }
            auto quad = [&](int a, int b1, int c, int d) {
                // Corners come as upper pair, then lower pair; the two triangles share the
                // diagonal from b1 to c.
                indices.insert(indices.end(), {quint16(a), quint16(b1), quint16(c), quint16(b1), quint16(d), quint16(c)});
            };
            for (size_t k = 0; k + 1 < levels.size(); ++k) {
                // Four vertices per level: in a bar whose first vertex is 44, level 2 starts at 52
                // and the next at 56.
                const int at = first + int(4 * k), next = at + 4;
                quad(at, at + 1, next, next + 1);     // the body
                quad(at + 2, at, next + 2, next);     // the left fringe
                quad(at + 1, at + 3, next + 1, next + 3); // the right fringe
            }
        }
        // allocate discards the old contents, so vertices and indices are copied in full, and the
        // node is marked dirty to have them uploaded.
        m_geometry.allocate(int(vertices.size()), int(indices.size()));
        std::copy(vertices.begin(), vertices.end(), m_geometry.vertexDataAsColoredPoint2D());
        std::copy(indices.begin(), indices.end(), m_geometry.indexDataAsUShort());
        markDirty(QSGNode::DirtyGeometry);
    }

private:
    QSGGeometry m_geometry;
    QSGVertexColorMaterial m_material;
};

} // namespace

AudioLevelBars::AudioLevelBars(QQuickItem *parent)
    : QQuickItem(parent), m_ticker(new ShownTicker(this, [this] { update(); }))
{
    // The ticker is set in whole intervals; a remainder would be lost in the division below.
    static_assert(kTickMs % ShownTicker::kIntervalMs == 0);
    setFlag(ItemHasContents);
    m_ticker->setEvery(kTickMs / ShownTicker::kIntervalMs);
    m_ticker->setWanted(false);
}

void AudioLevelBars::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange || change == ItemVisibleHasChanged)
        m_ticker->update();
}

void AudioLevelBars::setPlaying(bool playing)
{
    if (playing == m_playing)
        return;
    m_playing = playing;
    update();
    emit playingChanged();
}

void AudioLevelBars::setRunning(bool running)
{
    if (running == m_running)
        return;
    m_running = running;
    m_ticker->setWanted(running);
    // Needed on stopping too: the ticker is no longer wanted, and the bars have to go back to
    // their heights at time 0.
    update();
    emit runningChanged();
}

double AudioLevelBars::barHeight(int i, double t, bool playing)
{
    if (!playing)
        return 8;
    // The sine is mapped to 0 to 1, so heights run from 8 to 36. Speed depends on i % 4 and phase
    // on i, which keeps neighbours out of step; bar 0 at t = 0 is 22 high.
    return 8 + 28 * (std::sin(t * (3 + (i % 4)) + 0.5 * i) + 1) / 2;
}

double AudioLevelBars::referenceSeconds()
{
    // Counting from a fixed moment makes the heights depend on the wall clock alone, so two
    // running items show the same bars.
    static const qint64 reference = QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
    return double(QDateTime::currentMSecsSinceEpoch() - reference) / 1000;
}

void AudioLevelBars::paint(QPainter *painter) const
{
    const double t = m_running ? referenceSeconds() : 0;
    const double h = height();
    QPainterPath path;
    for (int i = 0; i < kBarCount; ++i) {
        const double bar = barHeight(i, t, m_playing);
        path.addRoundedRect(QRectF(kBarPitch * i, h - bar, kBarWidth, bar), kRadius, kRadius);
    }
    // Runs from the bottom edge up, matching gradientAt, where 0 is the bottom.
    QLinearGradient gradient(0, h, 0, 0);
    for (const Stop &stop : kStops)
        gradient.setColorAt(stop.at, stop.color);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillPath(path, gradient);
}

QSGNode *AudioLevelBars::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    QQuickWindow *w = window();
    if (!w || width() <= 0 || height() <= 0) {
        // Returning null hands Qt no node, so the old one has to be deleted here.
        delete old;
        return nullptr;
    }
    const QSGRendererInterface *renderer = w->rendererInterface();
    // The software renderer does not draw custom geometry nodes, so it gets an image. The
    // dynamic_casts here and below replace a node left by the other way of drawing.
    if (!renderer || renderer->graphicsApi() == QSGRendererInterface::Software) {
        auto *node = dynamic_cast<QSGImageNode *>(old);
        if (!node) {
            delete old;
            node = w->createImageNode();
            node->setOwnsTexture(true);
            node->setFiltering(QSGTexture::Linear);
        }
        const double ratio = w->effectiveDevicePixelRatio();
        // Sized in device pixels, rounded up: a width of 67 at ratio 1.5 gives 101. The ratio set
        // on the image lets paint keep using item units.
        QImage picture(qCeil(width() * ratio), qCeil(height() * ratio), QImage::Format_ARGB32_Premultiplied);
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::transparent);
        {
            // The inner block ends the painter before the image is turned into a texture.
            QPainter painter(&picture);
            paint(&painter);
        }
        node->setTexture(w->createTextureFromImage(picture));
        node->setRect(boundingRect());
        return node;
    }
    auto *node = dynamic_cast<BarsNode *>(old);
    if (!node) {
        delete old;
        node = new BarsNode;
    }
    const double t = m_running ? referenceSeconds() : 0;
    std::vector<double> heights(kBarCount);
    for (int i = 0; i < kBarCount; ++i)
        heights[size_t(i)] = barHeight(i, t, m_playing);
    // Half a device pixel to each side, 0.25 at ratio 2, makes the faded band one device pixel
    // wide.
    node->set(heights, height(), 0.5 / w->effectiveDevicePixelRatio());
    return node;
}

} // namespace quorvel
