#pragma once

#include "Quorvel/reader/EbookChapterLayout.h"

#include <QObject>

#include <optional>

namespace quorvel {

class EbookReaderModel;

// The text selection of a reader. This form only keeps the selected range and clears it when
// the reader moves. Main thread.
class EbookSelectionController : public QObject {
    Q_OBJECT
public:
    explicit EbookSelectionController(EbookReaderModel *model, QObject *parent = nullptr);

    const std::optional<EbookTextRange> &selection() const { return m_selection; }
    void setSelection(std::optional<EbookTextRange> selection);
    void clearSelection() { setSelection(std::nullopt); }

signals:
    void selectionChanged();

private:
    std::optional<EbookTextRange> m_selection;
};

} // namespace quorvel
