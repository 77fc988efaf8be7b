/*
 * Dispatches the pkpage commands. runPkPage matches the argument list against each command's exact
 * shape and calls dump, build or check, or calls renderPage once renderOptions has read the render
 * flags. The commands report failures by throwing. runPkPage turns an Exception or std::exception
 * into its message on err and status 1. Any list that no branch accepts, including a render line
 * that renderOptions refuses, gets the usage text on err and status 2.
 */
#include "pkpage.h"

#include "app/kivoform.h"
#include "app/pageclasses.h"
#include "app/pageloader.h"
#include "core/exception.h"
#include "core/runstate.h"
#include "page/streamformat.h"
#include "page/textform.h"
#include "pagerender.h"

#include <QFile>
#include <QSaveFile>
#include <optional>

namespace {

const char usage[] = "usage: pkpage dump FILE\n"
                     "       pkpage build TEXTFILE -o FILE\n"
                     "       pkpage check FILE\n"
                     "       pkpage render FILE -o PNG [--bus IMAGE] [--cycles N]\n";

// Writes the bytes exactly as given, with no encoding step and no line end added.
void print(FILE *stream, const QByteArray &bytes)
{
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
}

// Converts to the local 8-bit encoding before writing, so messages come out in the console's own
// encoding.
void printLine(FILE *stream, const QString &text)
{
    print(stream, text.toLocal8Bit() + '\n');
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(
            QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.errorString()));
    return file.readAll();
}

int dump(const QString &path, FILE *out)
{
    // A failure in readFile or the parse propagates to runPkPage, which reports it with status 1.
    print(out, TextForm::toText(PageFile::parse(readFile(path))));
    return 0;
}

int build(const QString &textPath, const QString &outPath)
{
    const QByteArray page = PageFile::serialize(TextForm::fromText(readFile(textPath)));
    // QSaveFile only replaces outPath when the commit succeeds, so a short write or a failed
    // commit leaves any existing file as it was.
    QSaveFile file(outPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(page) != page.size() || !file.commit())
        throw Exception(
            QStringLiteral("Cannot write file \"%1\". %2").arg(outPath, file.errorString()));
    return 0;
}

int check(const QString &path, FILE *out)
{
    registerPageClasses();
    // The flag is set false and not restored, so the page is read without being started.
    runState().pageRunning = false;
    auto form = readPageForm(path, [out](const QString &message, bool &handled) {
        printLine(out, message);
        handled = true;
    });
    // Returns 0 whatever was printed: read errors on their own never change the exit status.
    std::fflush(out);
    return 0;
}

// The arguments of render after the command word; nothing when they are not well-formed.
std::optional<RenderOptions> renderOptions(const QStringList &a)
{
    RenderOptions options;
    // Options may come in any order. The first word without a leading '-' is the page. A second
    // such word, an unknown flag or a flag with no value refuses the whole line. Example: "p.pag
    // -o p.png --cycles 5" gives page p.pag, PNG p.png and 5 cycles.
    for (qsizetype i = 0; i < a.size(); ++i) {
        const QString &word = a[i];
        const bool hasValue = i + 1 < a.size();
        if (word == QLatin1String("-o") && hasValue) {
            options.pngPath = a[++i];
        } else if (word == QLatin1String("--bus") && hasValue) {
            options.busImage = a[++i];
        } else if (word == QLatin1String("--cycles") && hasValue) {
            bool ok = false;
            const int cycles = a[++i].toInt(&ok);
            // A count of 0 is accepted and runs no poll cycles. A negative or non-numeric count
            // refuses the line.
            if (!ok || cycles < 0)
                return std::nullopt;
            options.cycles = cycles;
        } else if (!word.startsWith(u'-') && options.pagePath.isEmpty()) {
            options.pagePath = word;
        } else {
            return std::nullopt;
        }
    }
    // The page and -o are both required; --bus and --cycles may be left out.
    if (options.pagePath.isEmpty() || options.pngPath.isEmpty())
        return std::nullopt;
    return options;
}

} // namespace

int runPkPage(const QStringList &arguments, FILE *out, FILE *err)
{
    const QStringList &a = arguments;
    try {
        // Each command needs its exact word count, so "dump FILE extra" falls through to the usage
        // text.
        if (a.size() == 2 && a[0] == QLatin1String("dump"))
            return dump(a[1], out);
        if (a.size() == 4 && a[0] == QLatin1String("build") && a[2] == QLatin1String("-o"))
            return build(a[1], a[3]);
        if (a.size() == 2 && a[0] == QLatin1String("check"))
            return check(a[1], out);
        if (!a.isEmpty() && a[0] == QLatin1String("render")) {
            if (const std::optional<RenderOptions> options = renderOptions(a.mid(1))) {
                // The cycle count returned by renderPage is dropped; success is just status 0.
                renderPage(*options, err);
                return 0;
            }
        }
    } catch (const Exception &e) {
        printLine(err, e.message());
        return 1;
    } catch (const std::exception &e) {
        printLine(err, QString::fromLocal8Bit(e.what()));
        return 1;
    }
    print(err, usage);
    return 2;
}
