/*
 * Unpacks a zip held in memory into a map from entry name to content, all or nothing: one entry
 * that cannot be read whole empties the result.
 */
#include "tests/support/zip_reader.h"

#include <zip.h>

namespace tests {

std::map<QString, QByteArray> readZip(const QByteArray &zip)
{
    std::map<QString, QByteArray> entries;
    zip_error_t error;
    zip_error_init(&error);
    // The 0 leaves the bytes with the caller; libzip reads them in place, so they must outlive the
    // archive.
    zip_source_t *source =
        zip_source_buffer_create(zip.constData(), zip_uint64_t(zip.size()), 0, &error);
    zip_error_fini(&error);
    if (!source)
        return {};
    zip_t *archive = zip_open_from_source(source, ZIP_RDONLY, nullptr);
    if (!archive) {
        // The archive takes over the source only when opening succeeds.
        zip_source_free(source);
        return {};
    }
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_file_t *file = nullptr;
        if (zip_stat_index(archive, zip_uint64_t(i), 0, &st) != 0 ||
            !(file = zip_fopen_index(archive, zip_uint64_t(i), 0))) {
            entries.clear();
            break;
        }
        QByteArray content(qsizetype(st.size), '\0');
        const zip_int64_t read = zip_fread(file, content.data(), st.size);
        zip_fclose(file);
        // Also catches the -1 of a failed read.
        if (read != zip_int64_t(st.size)) {
            entries.clear();
            break;
        }
        entries[QString::fromUtf8(st.name)] = content;
    }
    // Closes without writing and frees the source too.
    zip_discard(archive);
    return entries;
}

} // namespace tests
