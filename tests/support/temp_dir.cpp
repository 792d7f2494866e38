#include "tests/support/temp_dir.h"

#include <QDir>

namespace tests {

TempDir::TempDir()
    : dir(QDir::tempPath() + "/zop-test-XXXXXX")
{
}

} // namespace tests
