// zop-localserver: the maker's services on this machine, for tests and for trying Zop out.
//   zop-localserver init DIR [--demo]   creates DIR/school.fdb and DIR/shared.fdb from the scripts;
//       with the demo data also the demo users' passwords and the settings of a local run
//   zop-localserver serve [--config FILE] [--section.key=value ...]   runs the local services
#include "core/db/db_error.h"
#include "localserver/firebird_root.h"
#include "localserver/local_run.h"
#include "localserver/schema_tool.h"
#include "localserver/serve_command.h"

#include <cstdio>
#include <QCoreApplication>
#include <QDir>

namespace {

int usage()
{
    std::fprintf(stderr,
                 "usage: zop-localserver init DIR [--demo]\n"
                 "       zop-localserver serve [--config FILE] [--section.key=value ...]\n");
    return 2;
}

int init(const QStringList &args)
{
    if (args.isEmpty())
        return usage();
    const QString dir = QDir(args[0]).absolutePath();
    const bool demo = args.contains("--demo");
    QDir().mkpath(dir);
    for (const auto &[kind, file] : {std::pair{local::SchemaKind::School, "school.fdb"},
                                     std::pair{local::SchemaKind::Shared, "shared.fdb"}}) {
        const QString path = dir + '/' + file;
        if (QFile::exists(path)) {
            std::fprintf(stderr, "%s exists; remove it first\n", qPrintable(path));
            return 1;
        }
        local::createSchemaDatabase(path, kind, demo);
        std::printf("%s\n", qPrintable(path));
    }
    if (demo) {
        const local::LocalRunFiles files = local::prepareLocalRun(dir);
        std::printf("server settings: %s\n", qPrintable(files.serverConfig));
        std::printf("client settings: %s\n", qPrintable(files.clientConfigHome));
        std::printf("demo users and passwords (readable by you only): %s\n",
                    qPrintable(files.passwordsFile));
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return usage();
    const QString command = args.takeFirst();
    if (command != "init" && command != "serve")
        return usage();
    try {
        // The databases' own routines (our UDR library) must run in this process's embedded
        // engine, for the schema scripts as for the ticket service's password changes.
        const local::EmbeddedFirebirdRoot firebirdRoot;
        return command == "init" ? init(args) : local::runServe(args);
    } catch (const EDBException &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.Message));
        return 1;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "zop-localserver: %s\n", e.what());
        return 1;
    }
}
