// zop-localserver: the maker's services on this machine, for tests and for trying Zop out.
#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::fprintf(stderr, "zop-localserver: no command given\n");
    return 2;
}
