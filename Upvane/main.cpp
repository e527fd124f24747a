// Upvane: hands files chosen in the file manager to Quorvel.
#include "Upvane/HandoffFolder.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    const auto root = upvane::HandoffFolder::root();
    if (!root) {
        err << "Upvane: no Downloads folder\n";
        return 1;
    }
    err << "Upvane: hand-off folder " << *root << "\n";
    return 0;
}
