#pragma once

#include <QCoreApplication>

#include <memory>

namespace quorvel::test {

// Made by the shared test main. A binary that needs a GUI application defines
// QUORVEL_TEST_GUI_APPLICATION and links its own factory (see tests/app).
std::unique_ptr<QCoreApplication> makeTestApplication(int &argc, char **argv);

} // namespace quorvel::test
