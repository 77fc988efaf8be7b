// The page reader with every class a page may hold: a page either reads (its faults reported
// to the hook) or is refused with an exception; a page that reads, written back, reads again
// without complaint and writes the same records.

#include "app/kivoform.h"
#include "app/pageclasses.h"
#include "core/exception.h"
#include "core/qtenv.h"
#include "core/runstate.h"
#include "fuzzcheck.h"
#include "page/reader.h"
#include "page/streamformat.h"
#include "page/writer.h"

#include <QApplication>
#include <cstdint>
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
    ReadPage first;
    try {
        first = read(PageFile::parse(file));
    } catch (const Exception &) {
        return 0;
    }
    if (!dynamic_cast<TKIVOForm *>(first.root.get()))
        return 0;
    const ObjectRecord written = PageWriter::writeRoot(*first.root);
    ReadPage second;
    try {
        second = read(PageFile::parse(PageFile::serialize(written)));
    } catch (const Exception &) {
        FUZZ_CHECK(false, "a written page reads");
    }
    FUZZ_CHECK(second.faults == 0, "a written page reads without faults");
    FUZZ_CHECK(PageWriter::writeRoot(*second.root) == written,
               "a written page read again writes the same records");
    return 0;
}
