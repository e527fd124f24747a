#pragma once

#include <QColor>

namespace quorvel {

// What every PDF page of the reader is drawn in: the paper colour (white until first set) and
// whether the theme is dark (false until first set). The reader model sets both when a PDF
// opens; the PDF host reads them when it draws. Main thread.
class ThemedPdfPages {
public:
    ThemedPdfPages() = delete;

    static QColor paperColor() { return state().paper; }
    static bool isDark() { return state().dark; }
    static void set(QColor paper, bool dark)
    {
        state().paper = paper;
        state().dark = dark;
    }

private:
    struct State {
        QColor paper = Qt::white;
        bool dark = false;
    };
    static State &state()
    {
        static State shared;
        return shared;
    }
};

} // namespace quorvel
