// The page reader with every class a page may hold: a page either reads (its faults reported
// to the hook) or is refused with an exception; a page that reads, written back, reads again
// without complaint, and after one more round writes the same records.

#include "app/kivoform.h"
#include "app/pageclasses.h"
#include "core/exception.h"
#include "core/qtenv.h"
#include "core/runstate.h"
#include "fuzzcheck.h"
#include "page/reader.h"
#include "page/streamformat.h"
#include "page/textform.h"
#include "page/writer.h"

#include <QApplication>
#include <cstdint>
#include <cstdio>
#include <memory>

namespace {
struct ReadPage
{
    std::unique_ptr<TComponent> root;
    int faults = 0;
};

ReadPage read(const ObjectRecord &record)
{
    ReadPage page;
    TReader reader;
    reader.setErrorHook([&page](const QString &, bool &handled) {
        ++page.faults;
        handled = true;
    });
    page.root = reader.readRoot(record);
    return page;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    prepareQtEnvironment(true);
    static QApplication application(*argc, *argv);
    registerPageClasses();
    runState().pageRunning = false;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray file(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    ReadPage page;
    try {
        page = read(PageFile::parse(file));
    } catch (const Exception &) {
        return 0;
    }
    if (!dynamic_cast<TKIVOForm *>(page.root.get()))
        return 0;
    // A value stored although it meets the condition for leaving it out (a float of 0, say)
    // is left out when written and read back as the constructor's value, so the first writing
    // may differ from the second; from then on writing and reading agree.
    ObjectRecord written = PageWriter::writeRoot(*page.root);
    for (int round = 0; round < 2; ++round) {
        try {
            page = read(PageFile::parse(PageFile::serialize(written)));
        } catch (const Exception &) {
            FUZZ_CHECK(false, "a written page reads");
        }
        FUZZ_CHECK(page.faults == 0, "a written page reads without faults");
        const ObjectRecord again = PageWriter::writeRoot(*page.root);
        if (round == 1 && !(again == written)) {
            // Both texts, for the one who looks into it.
            std::fprintf(stderr, "--- written\n%s\n--- read again and written\n%s\n",
                         TextForm::toText(written).constData(),
                         TextForm::toText(again).constData());
        }
        FUZZ_CHECK(round == 0 || again == written,
                   "a page written twice reads and writes the same");
        written = again;
    }
    return 0;
}
