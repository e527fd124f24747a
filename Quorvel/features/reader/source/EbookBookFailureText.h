#pragma once

#include <QString>

#include <exception>

namespace quorvel {

// What a failure to open or read a book says: the reading service's and the parser's own
// descriptions, the common error text for the rest.
QString bookFailureText(const std::exception &error);

} // namespace quorvel
