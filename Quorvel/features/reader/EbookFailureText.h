#pragma once

#include <QString>

#include <exception>

namespace quorvel {

// The text a reader failure tells the user: the reading service's description, the API
// client's user message, a locator's description, else what the error says.
QString readerFailureText(const std::exception &error);

} // namespace quorvel
