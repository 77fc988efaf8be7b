// The page stream: any bytes either read as a page or are refused with a read error; a page that
// reads is written back to exactly the bytes read, and reads again as the same records.

#include "core/exception.h"
#include "fuzzcheck.h"
#include "page/streamformat.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray file(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    ObjectRecord root;
    QByteArray streamRead;
    try {
        const qsizetype offset = PageFile::skipResourceHeader(file);
        StreamReader in(file, offset);
        in.readSignature();
        root = in.readObject();
        streamRead = file.mid(offset, in.position() - offset);
    } catch (const EReadError &) {
        return 0;
    }
    FUZZ_CHECK(PageFile::serializeStream(root) == streamRead, "read -> write gives the same bytes");
    try {
        FUZZ_CHECK(PageFile::parse(PageFile::serialize(root)) == root,
                   "a written page reads as the same records");
    } catch (const EReadError &) {
        FUZZ_CHECK(false, "a written page reads");
    }
    return 0;
}
