#pragma once

#include "CoreZarnKit/medialibrary/MediaLibraryEntries.h"
#include "Quorvel/features/listen/ListenItemRows.h"
#include "Quorvel/features/medialibrary/MediaShelfModel.h"
#include "Quorvel/foundation/ui/ScreenServices.h"
#include "platform/async/CancelToken.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QtQml/qqml.h>

#include <qcoro/qcorotask.h>

#include <array>
#include <optional>

namespace quorvel {

// The audio library home's state over the shared shelf model: the four sections' previews and
// their rows for the shelves. Main thread.
// The base is named in full so that the QML tools find its properties.
class ListenShelfViewModel : public quorvel::MediaShelfModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the main window")
public:
    explicit ListenShelfViewModel(ScreenServices services, QObject *parent = nullptr);

    bool holdsSections() const override { return m_pages.holds(); }
    bool hasEntries() const override { return m_pages.hasEntries(); }
    QList<czk::ListenItem> items(czk::ListenSection section) const { return m_pages.items(section); }
    std::optional<qint64> total(czk::ListenSection section) const { return m_pages.total(section); }
    // The section's entries as rows for a shelf.
    ListenItemRows *rows(czk::ListenSection section) const;
    Q_INVOKABLE quorvel::ListenItemRows *rowsFor(const QString &sectionRaw) const;
    // "%lld" of the section's total, or empty when the section is not held.
    Q_INVOKABLE QString totalText(const QString &sectionRaw) const;
    // The section's heading (a key of the string tables).
    Q_INVOKABLE static QString sectionTitle(const QString &sectionRaw);

    // After the home played a recent entry: marks its file listened and, a second later, moves
    // it to the front of the recent shelf (when it is there and not first).
    void notePlayed(const czk::ListenItem &item);

protected:
    QCoro::Task<std::function<void()>> fetchSections(platform::CancelToken token) override;
    bool moveRecentToFront(const QString &fileId) override;

private:
    void publishRows();

    MediaShelfPages<czk::ListenLibrary, czk::ListenSection> m_pages;
    std::array<ListenItemRows *, 4> m_rows{};
};

} // namespace quorvel
