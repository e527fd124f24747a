#include "CoreZarnKit/audio/AudioSoundTables.h"

#include <QLocale>

#include <cmath>

namespace czk {

QString audioSpeedText(double rate)
{
    if (std::trunc(rate) == rate)
        return QString::number(rate, 'f', 1);
    return QString::number(rate, 'g', QLocale::FloatingPointShortest);
}

const std::vector<float> &equalizerFlatGains()
{
    static const std::vector<float> flat(kEqualizerBandCount, 0.0f);
    return flat;
}

const QMap<QString, std::vector<float>> &equalizerPresetGains()
{
    static const QMap<QString, std::vector<float>> table = {
        {QStringLiteral("无"), equalizerFlatGains()},
        {QStringLiteral("流行"), {-1, 1, 3, 4, 4, 2, 0, -1, -1, -1}},
        {QStringLiteral("舞曲"), {0, 4, 8, -3, -2, 1, 2, 1, 1, 0}},
        {QStringLiteral("蓝调"), {3, 1, 0, 2, 3, 2, 1, 2, 3, 4}},
        {QStringLiteral("古典"), {0, 0, 0, 0, 0, 0, -4, -4, -4, -6}},
        {QStringLiteral("爵士"), {0, 0, 1, 3, 3, 0, 1, 2, 3, 3}},
        {QStringLiteral("慢歌"), {3, 3, 1, 0, -1, -1, 0, 1, 2, 3}},
        {QStringLiteral("电音"), {5, 4, 0, -3, -2, 0, 3, 4, 5, 5}},
        {QStringLiteral("摇滚"), {5, 3, -1, -2, 1, 2, 3, 4, 4, 4}},
        {QStringLiteral("乡村"), {2, 3, 1, 0, 1, 2, 2, 1, 1, 2}},
        {QStringLiteral("ACG"), {2, 1, 0, 1, 2, 2, 3, 3, 2, 1}},
        {QStringLiteral("低音"), {6, 5, 4, 2, 0, 0, 0, 0, 0, 0}},
        {QStringLiteral("超重低音"), {8, 7, 6, 3, 1, 0, 0, 0, 0, 0}},
        {QStringLiteral("低音&高音"), {5, 4, 1, 0, -1, 0, 1, 3, 5, 6}},
        {QStringLiteral("扬声器"), {3, 2, 0, 0, 0, 0, 1, 2, 3, 2}},
        {QStringLiteral("现场"), {-2, 0, 1, 2, 2, 2, 2, 1, 1, 0}},
        {QStringLiteral("中音"), {-2, -1, 0, 2, 3, 3, 2, 0, -1, -2}},
        {QStringLiteral("柔和"), {2, 1, 0, -1, 0, 1, 2, 3, 2, 1}},
        {QStringLiteral("柔和低音"), {5, 4, 2, 0, 0, 1, 1, 2, 2, 1}},
        {QStringLiteral("柔和高音"), {1, 1, 0, 0, 1, 2, 3, 4, 4, 3}},
        {QStringLiteral("重金属"), {5, 4, 2, 0, -2, 1, 3, 4, 4, 3}},
        {QStringLiteral("国风"), {1, 1, 2, 2, 1, 0, 1, 2, 2, 1}},
        {QStringLiteral("民谣"), {1, 2, 2, 1, 0, 1, 2, 2, 1, 1}},
        {QStringLiteral("说唱"), {5, 4, 2, 1, 2, 2, 1, 0, 1, 2}},
    };
    return table;
}

const QStringList &equalizerPresetNames()
{
    static const QStringList names = {
        QStringLiteral("无"),       QStringLiteral("流行"),     QStringLiteral("舞曲"),     QStringLiteral("蓝调"),
        QStringLiteral("古典"),     QStringLiteral("爵士"),     QStringLiteral("慢歌"),     QStringLiteral("电音"),
        QStringLiteral("摇滚"),     QStringLiteral("乡村"),     QStringLiteral("ACG"),      QStringLiteral("低音"),
        QStringLiteral("超重低音"), QStringLiteral("低音&高音"), QStringLiteral("扬声器"),   QStringLiteral("现场"),
        QStringLiteral("中音"),     QStringLiteral("柔和"),     QStringLiteral("柔和低音"), QStringLiteral("柔和高音"),
        QStringLiteral("重金属"),   QStringLiteral("国风"),     QStringLiteral("民谣"),     QStringLiteral("说唱"),
        QStringLiteral("自定义"),
    };
    return names;
}

const QStringList &equalizerBandLabels()
{
    static const QStringList labels = {QStringLiteral("31"),  QStringLiteral("63"), QStringLiteral("125"), QStringLiteral("250"),
                                       QStringLiteral("500"), QStringLiteral("1k"), QStringLiteral("2k"),  QStringLiteral("4k"),
                                       QStringLiteral("8k"),  QStringLiteral("16k")};
    return labels;
}

std::optional<std::vector<float>> equalizerGains(const QString &preset)
{
    const auto &table = equalizerPresetGains();
    const auto it = table.constFind(preset);
    if (it == table.constEnd())
        return std::nullopt;
    return *it;
}

} // namespace czk
