#pragma once

#include "Quorvel/features/files/model/FilesViewModel.h"

#include <QObject>

#include <array>

namespace quorvel {

// The second to fourth panes of the all-files workspace, in order; made once with the main
// window, never more or fewer. Main thread.
class SecondaryFilesPaneStore : public QObject {
    Q_OBJECT
public:
    static constexpr int kPaneCount = 3;

    SecondaryFilesPaneStore(const FilesServices &services, QObject *parent = nullptr) : QObject(parent)
    {
        for (auto &model : m_models)
            model = new FilesViewModel(services, false, std::nullopt, true, false, this);
    }

    const std::array<FilesViewModel *, kPaneCount> &models() const { return m_models; }

private:
    std::array<FilesViewModel *, kPaneCount> m_models{};
};

} // namespace quorvel
