/*
 * Holds two fixed tables, the sort choices and the type choices, and turns them into lists QML can
 * read. The typed tables keep what a choice means and the lists carry label and icon alone, so a
 * pill's position is what links it back to its table row.
 */
#include "Quorvel/foundation/components/SortFilterOptions.h"

#include <QVariantMap>

namespace quorvel::SortFilterOptions {

namespace {

using Field = czk::FileSort::Field;
using czk::FileTypeFilter;

// Works for both tables because it touches only the label and icon the two row types share. The
// order is kept: entry 3 of the list is row 3 of the table.
template<typename Table>
QVariantList optionList(const Table &table)
{
    QVariantList list;
    for (const auto &option : table)
        list.append(QVariantMap{{QStringLiteral("label"), QString::fromUtf8(option.label)},
                                {QStringLiteral("icon"), QString::fromLatin1(option.icon)}});
    return list;
}

} // namespace

const std::array<SortOption, 6> &sortOptionTable()
{
    // Each order stands three places before its reverse: A-Z is row 0 and Z-A row 3.
    static const std::array<SortOption, 6> table = {{
        {"A-Z", "file_filter_az", Field::name, true},
        {"最新", "file_filter_new", std::nullopt, false},
        {"最大", "file_filter_big", Field::size, false},
        {"Z-A", "file_filter_za", Field::name, false},
        {"最旧", "file_filter_old", std::nullopt, true},
        {"最小", "file_filter_small", Field::size, true},
    }};
    return table;
}

const std::array<TypeOption, 8> &typeOptionTable()
{
    static const std::array<TypeOption, 8> table = {{
        {"全部", "file_filter_all", FileTypeFilter::all},
        {"视频", "file_filter_video", FileTypeFilter::video},
        {"音频", "file_filter_audio", FileTypeFilter::audio},
        {"图片", "file_filter_photo", FileTypeFilter::image},
        {"文档", "file_filter_doc", FileTypeFilter::document},
        {"软件", "file_filter_app", FileTypeFilter::application},
        {"压缩包", "file_filter_zip", FileTypeFilter::archive},
        {"书籍", "file_filter_book", FileTypeFilter::book},
    }};
    return table;
}

QVariantList sortOptionList()
{
    return optionList(sortOptionTable());
}

QVariantList typeOptionList()
{
    return optionList(typeOptionTable());
}

} // namespace quorvel::SortFilterOptions
