#pragma once

#include <QDateTime>
#include <QString>

namespace czk {

// The time written by the locale's best pattern for a date-time skeleton (ICU's pattern
// generator: "Md" gives "3/7" in English and "3/7" or "3月7日" in Chinese, "HHmm" a 24-hour time,
// "EEE" the short weekday), in the local time zone. `language` is an interface language code
// ("zh-Hans", "en"); an unknown one falls back to ICU's root locale. Each call builds its own
// formatter; safe from any thread.
QString skeletonDateText(const QDateTime &time, const QString &skeleton, const QString &language);

} // namespace czk
