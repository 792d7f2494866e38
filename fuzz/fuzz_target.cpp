// The entry points of a libFuzzer target; ZOP_FUZZ_READER names the reader of fuzz/readers.h.
#include "fuzz/readers.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const unsigned char *data, size_t size)
{
    const QString problem = fuzz::ZOP_FUZZ_READER(
        QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (!problem.isEmpty()) {
        std::fprintf(stderr, "finding: %s\n", problem.toUtf8().constData());
        std::abort();
    }
    return 0;
}
