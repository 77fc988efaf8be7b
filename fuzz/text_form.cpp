// The text form: any text either reads or is refused with a syntax error; text that reads
// gives the same text after the round trip through the binary form, and that text reads as the
// same records.

#include "core/exception.h"
#include "fuzzcheck.h"
#include "page/streamformat.h"
#include "page/textform.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    ObjectRecord root;
    try {
        root = TextForm::fromText(text);
    } catch (const TextForm::EParserError &) {
        return 0;
    }
    const QByteArray written = TextForm::toText(root);
    ObjectRecord fromBinary;
    try {
        fromBinary = PageFile::parse(PageFile::serialize(root));
    } catch (const EReadError &) {
        FUZZ_CHECK(false, "text that reads gives a page that reads");
    }
    FUZZ_CHECK(TextForm::toText(fromBinary) == written, "text -> binary -> text");
    ObjectRecord again;
    try {
        again = TextForm::fromText(written);
    } catch (const TextForm::EParserError &) {
        FUZZ_CHECK(false, "written text reads");
    }
    FUZZ_CHECK(again == root, "written text reads as the same records");
    return 0;
}
