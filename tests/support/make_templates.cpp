// zop_test_templates <folder> <school|shared> [demo]: makes one template database of the test
// programs, so that ctest makes each once per run instead of every test process making its own.
#include "localserver/firebird_root.h"
#include "tests/support/test_database.h"

#include <cstdio>
#include <cstring>
#include <QDir>

int main(int argc, char **argv)
{
    if (argc < 3 || (std::strcmp(argv[2], "school") != 0 && std::strcmp(argv[2], "shared") != 0)) {
        std::fprintf(stderr, "usage: %s <folder> <school|shared> [demo]\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const auto kind =
        std::strcmp(argv[2], "school") == 0 ? local::SchemaKind::School : local::SchemaKind::Shared;
    const bool demo = argc > 3 && std::strcmp(argv[3], "demo") == 0;
    try {
        QDir().mkpath(folder);
        local::EmbeddedFirebirdRoot root;
        tests::makeTemplate(folder, kind, demo);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
