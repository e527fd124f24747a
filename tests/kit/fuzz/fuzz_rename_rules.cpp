// The stored text of a saved rename combination: whatever reads is written and read back equal,
// and written the same way again; the form fields of what reads are always made.
#include "CoreZarnKit/rename/RenameRule.h"
#include "FuzzCheck.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QList<czk::RenameRule> rules = czk::RenameRule::rulesFromJSONString(text);
    const QString stored = czk::RenameRule::jsonString(rules);
    const QList<czk::RenameRule> again = czk::RenameRule::rulesFromJSONString(stored);
    FUZZ_CHECK(again.size() == rules.size());
    FUZZ_CHECK(czk::RenameRule::jsonString(again) == stored);
    (void)czk::RenameRule::formFields(rules);
    return 0;
}
