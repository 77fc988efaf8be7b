/*
 * Turns the kivoctl command line into a request and runs it against a bus system.
 * parseKivoctlArguments checks the options and finds the command in a static table; the command's
 * prepare function validates its arguments and returns a closure bound to them. Any wrong input
 * throws KivoctlUsageError before the bus is touched. runKivoctl then opens a bus list handle,
 * directly or through a network gateway, sets the character format and any given repeats and
 * time-out, runs the closure with a session holding the handle and streams, and closes the handle.
 */
#include "kivoctl.h"

#include "access/kivosystem.h"
#include "service/bussearch.h"
#include "service/configfile.h"

#include <QCommandLineParser>
#include <QTextStream>
#include <algorithm>
#include <array>
#include <limits>
#include <vector>

namespace {

// R selects the RAM calls of the bus system and P the EEPROM ones.
enum class Memory
{
    Ram,
    EEProm
};

struct ModuleAddress
{
    quint16 group = 0;
    quint16 station = 0;

    // Printed as GROUP.STATION, for example "3.12".
    QString text() const { return QStringLiteral("%1.%2").arg(group).arg(station); }
};

struct ParamAddress
{
    ModuleAddress module;
    quint16 param = 0;

    // Printed as GROUP.STATION.PARAMETER, for example "3.12.7".
    QString text() const { return QStringLiteral("%1.%2").arg(module.text()).arg(param); }
};

// Options a command reads besides its arguments.
struct CommandOptions
{
    bool append = false;
};

struct Command
{
    QString name;
    QString synopsis;
    QString summary;
    // parseKivoctlArguments requires exactly this many positional arguments after the command
    // name.
    qsizetype argumentCount;
    // Checks the arguments and binds them to the command's action.
    std::function<KivoctlAction(const QStringList &, const CommandOptions &)> prepare;
    // Takes --append.
    bool appends = false;
};

qint32 numberIn(const QString &text, qint32 low, qint32 high, const QString &what)
{
    qint32 value = 0;
    // Both bounds are inclusive. numberIn("70", 0, 63, "group") throws: group "70" is not a number
    // from 0 to 63.
    if (!tryStrToInt(text, value) || value < low || value > high)
        throw KivoctlUsageError(QStringLiteral("%1 \"%2\" is not a number from %3 to %4")
                                    .arg(what, text)
                                    .arg(low)
                                    .arg(high));
    return value;
}

std::vector<quint16> addressParts(const QString &text, qsizetype count, const QString &shape)
{
    const QStringList parts = text.split(u'.');
    // A part count other than count is refused before any number is read, so "1.2" given for
    // GROUP.STATION.PARAMETER fails on its shape.
    if (parts.size() != count)
        throw KivoctlUsageError(QStringLiteral("address \"%1\" is not %2").arg(text, shape));
    // Limits go by position: group and station 0-63, parameter 0-65535. With count 2, only the
    // first two entries are used.
    const std::array<std::pair<const char *, qint32>, 3> fields = {
        {{"group", 63}, {"station", 63}, {"parameter", 0xFFFF}}};
    std::vector<quint16> numbers;
    for (qsizetype i = 0; i < count; ++i)
        numbers.push_back(quint16(numberIn(parts[i], 0, fields[std::size_t(i)].second,
                                           QLatin1String(fields[std::size_t(i)].first))));
    return numbers;
}

ModuleAddress moduleAddress(const QString &text)
{
    const std::vector<quint16> parts = addressParts(text, 2, QStringLiteral("GROUP.STATION"));
    return {parts[0], parts[1]};
}

ParamAddress paramAddress(const QString &text)
{
    const std::vector<quint16> parts =
        addressParts(text, 3, QStringLiteral("GROUP.STATION.PARAMETER"));
    return {{parts[0], parts[1]}, parts[2]};
}

Memory memoryNamed(const QString &text)
{
    // Only the single letters R and P, in either case, are accepted.
    if (text.compare(QLatin1String("R"), Qt::CaseInsensitive) == 0)
        return Memory::Ram;
    if (text.compare(QLatin1String("P"), Qt::CaseInsensitive) == 0)
        return Memory::EEProm;
    throw KivoctlUsageError(
        QStringLiteral("memory \"%1\" is neither R (RAM) nor P (EEPROM)").arg(text));
}

quint16 valueOf(const QString &text)
{
    qint32 value = 0;
    try {
        // strToInt's own conversion message becomes the usage error, which gives exit status 2
        // rather than a bus failure.
        value = strToInt(text);
    } catch (const EConvertError &e) {
        throw KivoctlUsageError(e.message());
    }
    // After conversion the value must fit a 16-bit word, so "70000" is refused even though it
    // converts.
    if (value < 0 || value > 0xFFFF)
        throw KivoctlUsageError(QStringLiteral("value %1 is outside 0 to 65535").arg(text));
    return quint16(value);
}

// A failed request: its error word on out, the bus system's reason on err.
int reportFailure(KivoctlSession &session, const QString &address, quint16 error)
{
    // Example output on out: "3.12.7 error 5". The reason text comes from the bus system's last
    // cause for that failure.
    session.out << address << " error " << error << Qt::endl;
    session.err << "kivoctl: " << address << ": " << busCauseText(session.bus.lastCause())
                << Qt::endl;
    return KivoctlBusError;
}

int report(KivoctlSession &session, const QString &address, quint16 value, quint16 error)
{
    // A nonzero error word always wins, so the value is printed only after a successful request.
    if (error != 0)
        return reportFailure(session, address, error);
    session.out << address << " = " << value << Qt::endl;
    return KivoctlDone;
}

void readParam(KivoctlSession &session, Memory memory, const ParamAddress &address, quint16 &value,
               quint16 &error)
{
    const ModuleAddress &m = address.module;
    // Both reads take the same arguments and differ only in which memory they address.
    if (memory == Memory::Ram)
        session.bus.KivoRamReadDirekt(session.handle, m.group, m.station, address.param, value,
                                      error);
    else
        session.bus.KivoEEPromReadDirekt(session.handle, m.group, m.station, address.param, value,
                                         error);
}

KivoctlAction prepareRead(const QStringList &arguments, const CommandOptions &)
{
    // The arguments are parsed here, at prepare time, so a bad address or memory letter stops the
    // program before runKivoctl opens the bus.
    const Memory memory = memoryNamed(arguments[0]);
    const ParamAddress address = paramAddress(arguments[1]);
    return [memory, address](KivoctlSession &session) {
        quint16 value = 0;
        quint16 error = 0;
        readParam(session, memory, address, value, error);
        return report(session, address.text(), value, error);
    };
}

KivoctlAction prepareWrite(const QStringList &arguments, const CommandOptions &)
{
    const Memory memory = memoryNamed(arguments[0]);
    const ParamAddress address = paramAddress(arguments[1]);
    const quint16 newValue = valueOf(arguments[2]);
    return [memory, address, newValue](KivoctlSession &session) {
        const ModuleAddress &m = address.module;
        quint16 error = 0;
        // An EEPROM write goes through KivoMemoryWriteDirekt, while a RAM write uses
        // KivoRamWriteDirekt.
        if (memory == Memory::Ram)
            session.bus.KivoRamWriteDirekt(session.handle, m.group, m.station, address.param,
                                           newValue, error);
        else
            session.bus.KivoMemoryWriteDirekt(session.handle, m.group, m.station, address.param,
                                              newValue, error);
        if (error != 0)
            return report(session, address.text(), 0, error);
        quint16 value = 0;
        // The value is read back from the same memory, so the line printed shows what the module
        // holds after the write, not the value asked for.
        readParam(session, memory, address, value, error);
        return report(session, address.text(), value, error);
    };
}

KivoctlAction prepareEnquiry(const QStringList &arguments, const CommandOptions &)
{
    const ModuleAddress address = moduleAddress(arguments[0]);
    return [address](KivoctlSession &session) {
        QByteArray answer;
        quint16 error = 0;
        session.bus.KivoEnquiryExDirekt(session.handle, address.group, address.station, answer,
                                        error);
        if (error != 0)
            return reportFailure(session, address.text(), error);
        // The identification answer is decoded as Latin-1, one character per byte.
        session.out << QString::fromLatin1(answer) << Qt::endl;
        // The int cast gives this lambda one return type, matching reportFailure's int.
        return int(KivoctlDone);
    };
}

KivoctlAction prepareSearch(const QStringList &, const CommandOptions &)
{
    return [](KivoctlSession &session) {
        BusSearch search(session.bus, session.handle);
        while (!search.finished()) {
            // A station with no module yields nothing and prints no line. Stations found on an
            // expander's bus (child) are indented by two spaces.
            if (const std::optional<FoundModule> found = search.searchStation()) {
                session.out << (found->child ? "  " : "") << found->text() << Qt::endl;
            }
            // advance runs on every pass whether or not a module was found; the loop ends only
            // when the search reports finished.
            search.advance();
        }
        return int(KivoctlDone);
    };
}

// A parameter number of the save command; the operator's messages for what is no number.
qint32 rangeEnd(const QString &text, const QString &message)
{
    const std::optional<qint32> number = ConfigFile::parameterNumber(text);
    // The operator's message given by the caller, such as "Illegal Start Module Address", is
    // thrown as a usage error when ConfigFile cannot read a parameter number.
    if (!number)
        throw KivoctlUsageError(message);
    return *number;
}

// Prints progress on one line of the terminal: "FILE: 42%".
class ProgressLine
{
public:
    ProgressLine(KivoctlSession &session, const QString &what)
        : m_session(session)
        , m_what(what)
    {}
    ~ProgressLine()
    {
        // The progress line ends only if something was shown, so a run without progress leaves err
        // untouched.
        if (m_shown)
            m_session.err << Qt::endl;
    }
    // Copying is deleted because the meter's closure captures this; a copy would leave the closure
    // pointing at the original.
    ProgressLine(const ProgressLine &) = delete;
    ProgressLine &operator=(const ProgressLine &) = delete;

    ConfigFile::Progress meter()
    {
        // With showProgress off, the meter is an empty Progress, which save and load receive in
        // place of a function.
        if (!m_session.showProgress)
            return {};
        return [this](int percent) {
            m_shown = true;
            // The carriage return, with no newline, makes each update overwrite the last on the
            // same terminal line, for example "cfg.txt: 42%".
            m_session.err << '\r' << m_what << ": " << percent << '%' << Qt::flush;
        };
    }

private:
    KivoctlSession &m_session;
    QString m_what;
    bool m_shown = false;
};

int failed(KivoctlSession &session, const ConfigFile::Outcome &outcome)
{
    session.err << "kivoctl: ";
    // The output is "kivoctl: MESSAGE: DETAIL". The colon appears only when both parts are
    // present, and with no message only the detail is printed.
    if (!outcome.message.isEmpty())
        session.err << outcome.message << (outcome.detail.isEmpty() ? "" : ": ");
    session.err << outcome.detail << Qt::endl;
    return KivoctlBusError;
}

KivoctlAction prepareSave(const QStringList &arguments, const CommandOptions &options)
{
    ConfigFile::Request request;
    // kivoctl's own Memory is mapped onto ConfigFile's, which is kept apart from it.
    request.memory = memoryNamed(arguments[0]) == Memory::Ram ? ConfigFile::Memory::Ram
                                                              : ConfigFile::Memory::EEProm;
    const ModuleAddress module = moduleAddress(arguments[1]);
    request.group = module.group;
    request.station = module.station;
    // The range ends are only converted here. Their limits and order are checked when the action
    // runs, using the dialog's checks.
    const qint32 start = rangeEnd(arguments[2], QStringLiteral("Illegal Start Module Address"));
    const qint32 stop = rangeEnd(arguments[3], QStringLiteral("Illegal Stop Module Address"));
    const QString path = arguments[4];
    const bool append = options.append;
    // The closure is mutable because each run writes the session handle and the range into its own
    // copy of request.
    return [request, start, stop, path, append](KivoctlSession &session) mutable {
        // The range is checked as the dialog checks its fields.
        for (const QString &end : {QString::number(start), QString::number(stop)}) {
            const QString error = ConfigFile::parameterFieldError(end);
            if (!error.isEmpty()) {
                session.err << "kivoctl: " << error << Qt::endl;
                return int(KivoctlBusError);
            }
        }
        const QString rangeError =
            ConfigFile::rangeError(QString::number(start), QString::number(stop));
        if (!rangeError.isEmpty()) {
            session.err << "kivoctl: " << rangeError << Qt::endl;
            return int(KivoctlBusError);
        }
        // The handle is filled in only now, because it exists only after runKivoctl has opened the
        // bus.
        request.handle = session.handle;
        request.start = quint16(start);
        request.stop = quint16(stop);
        ConfigFile::Outcome outcome;
        {
            // The inner block destroys progress, ending its terminal line on err, before the
            // result is written to out.
            ProgressLine progress(session, path);
            outcome = ConfigFile::save(session.bus, request, path, append, progress.meter());
        }
        if (!outcome.ok)
            return failed(session, outcome);
        // Example: "120 values of 3.12 saved to cfg.txt", or "appended to" with --append.
        session.out << outcome.values << " values of " << request.group << '.' << request.station
                    << (append ? " appended to " : " saved to ") << path << Qt::endl;
        return int(KivoctlDone);
    };
}

KivoctlAction prepareLoad(const QStringList &arguments, const CommandOptions &)
{
    const ModuleAddress module = moduleAddress(arguments[0]);
    const QString path = arguments[1];
    return [module, path](KivoctlSession &session) {
        ConfigFile::Outcome outcome;
        {
            ProgressLine progress(session, path);
            // As with save, the scoped ProgressLine finishes its line before the outcome is
            // reported.
            outcome = ConfigFile::load(session.bus, session.handle, module.group, module.station,
                                       path, progress.meter());
        }
        if (!outcome.ok)
            return failed(session, outcome);
        session.out << outcome.values << " values loaded into " << module.text() << Qt::endl;
        return int(KivoctlDone);
    };
}

const std::vector<Command> &commands()
{
    // The table is built once, on first use. Fields are name, synopsis, summary, argument count,
    // prepare and appends; only save sets appends.
    static const std::vector<Command> table = {
        {QStringLiteral("read"), QStringLiteral("read R|P G.S.P"),
         QStringLiteral("read a RAM (R) or EEPROM (P) parameter"), 2, prepareRead},
        {QStringLiteral("write"), QStringLiteral("write R|P G.S.P VALUE"),
         QStringLiteral("write a parameter and read it back"), 3, prepareWrite},
        {QStringLiteral("enquiry"), QStringLiteral("enquiry G.S"),
         QStringLiteral("ask a module for its identification"), 1, prepareEnquiry},
        {QStringLiteral("search"), QStringLiteral("search"),
         QStringLiteral("list the modules of the bus, expanders' buses indented"), 0,
         prepareSearch},
        {QStringLiteral("save"), QStringLiteral("save R|P G.S START STOP FILE"),
         QStringLiteral("save parameters START..STOP to a configuration file (--append: add)"), 5,
         prepareSave, true},
        {QStringLiteral("load"), QStringLiteral("load G.S FILE"),
         QStringLiteral("load a configuration file into a module"), 2, prepareLoad},
    };
    return table;
}

QString portNamed(const QString &text)
{
    const QString name = text.toUpper();
    // The name is upper-cased first, so "com3" becomes "COM3". Exactly four characters are
    // required, which rules out "COM10" and "COM0".
    const bool serial = name.size() == 4 && name.startsWith(QLatin1String("COM")) &&
                        name[3] >= u'1' && name[3] <= u'9';
    if (!serial)
        throw KivoctlUsageError(QStringLiteral("port \"%1\" is not COM1 to COM9").arg(text));
    return name;
}

// The bus's bit rates as "300, 600, ..." with lastSeparator before the last one.
QString bitRateList(const QString &lastSeparator)
{
    QStringList rates;
    for (const quint16 rate : BusDefaults::BitRates)
        rates.append(QString::number(rate));
    // The last rate is taken off so lastSeparator can go before it: with rates A, B and C and " or
    // ", the text reads "A, B or C".
    const QString last = rates.takeLast();
    return rates.join(QLatin1String(", ")) + lastSeparator + last;
}

quint16 baudNamed(const QString &text)
{
    qint32 baud = 0;
    // Only the bit rates BusDefaults lists are accepted, and the error message lists them all.
    if (!tryStrToInt(text, baud) || !BusDefaults::isBitRate(baud))
        throw KivoctlUsageError(QStringLiteral("bit rate \"%1\" is not one of %2")
                                    .arg(text, bitRateList(QStringLiteral(", "))));
    return quint16(baud);
}

// "HOST" or "HOST:PORT"; the port defaults to the gateway's.
void netAddress(const QString &text, KivoctlOptions &options)
{
    // The last colon splits host from port. "host:5000" sets host and port 5000, while "host"
    // keeps the default netPort.
    const qsizetype colon = text.lastIndexOf(u':');
    options.netHost = colon < 0 ? text : text.left(colon);
    if (colon >= 0)
        options.netPort = quint16(numberIn(text.mid(colon + 1), 1, 0xFFFF, QStringLiteral("port")));
    // An empty host, as in ":5000", is refused even when its port is valid.
    if (options.netHost.isEmpty())
        throw KivoctlUsageError(QStringLiteral("gateway address \"%1\" has no host").arg(text));
}

// The format names map to the parity codes passed to CommFormatDirekt: 8n1 gives 0, 8o1 gives 1
// and 8e1 gives 2.
qint32 parityNamed(const QString &text)
{
    const QString format = text.toLower();
    if (format == QLatin1String("8e1"))
        return 2;
    if (format == QLatin1String("8n1"))
        return 0;
    if (format == QLatin1String("8o1"))
        return 1;
    throw KivoctlUsageError(QStringLiteral("format \"%1\" is not 8e1, 8n1 or 8o1").arg(text));
}

} // namespace

QString kivoctlUsage()
{
    QString usage = QStringLiteral("Usage: kivoctl [options] COMMAND ARGUMENTS\n\nCommands:\n");
    for (const Command &command : commands())
        usage +=
            QStringLiteral("  %1%2\n").arg(command.synopsis.leftJustified(26), command.summary);
    usage +=
        QStringLiteral(
            "\nG is the group (0-63), S the station (0-63), P the parameter number (0-65535).\n"
            "VALUE is 0-65535, decimal or hexadecimal with $ or 0x.\n"
            "START and STOP are 0-4095 ($0-$FFF), STOP not below START.\n"
            "\nOptions:\n"
            "  --bus FILE       simulated bus image (default: $KIVO_SIM, else ./bus.json)\n"
            "  --driver LIB     bus driver library (default: $KIVO_DRIVER)\n"
            "  --port COMn      serial port COM1 to COM9 (default COM2)\n"
            "  --baud RATE      %1 (default %2)\n"
            "  --format FMT     character format 8e1, 8n1 or 8o1 (default 8e1)\n"
            "  --timeout MS     answer time-out in milliseconds\n"
            "  --repeats N      repeat count, 1 to 65535\n"
            "  --net HOST[:PORT]  reach the bus through a network gateway (default port %3)\n"
            "  --net-timeout MS   network waiting time in milliseconds (default %4)\n"
            "  --append         save: add the section to an existing file\n"
            "  --write-image OUT  simulated bus: write its image to OUT after the command\n"
            "  -h, --help       show this text\n"
            "\nExit status: 0 done, 1 no valid answer from the bus or a failed transfer, 2 wrong\n"
            "arguments.\n")
            .arg(bitRateList(QStringLiteral(" or ")), QString::number(BusDefaults::BitRate),
                 QString::number(BusDefaults::GatewayPort),
                 QString::number(BusDefaults::NetTimeOutMs));
    return usage;
}

KivoctlRequest parseKivoctlArguments(const QStringList &arguments)
{
    QCommandLineParser parser;
    // In this mode a single-dash word such as -bus is read as the long option --bus.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption bus(QStringLiteral("bus"), {}, QStringLiteral("FILE"));
    const QCommandLineOption driver(QStringLiteral("driver"), {}, QStringLiteral("LIB"));
    const QCommandLineOption port(QStringLiteral("port"), {}, QStringLiteral("COMn"));
    const QCommandLineOption baud(QStringLiteral("baud"), {}, QStringLiteral("RATE"));
    const QCommandLineOption format(QStringLiteral("format"), {}, QStringLiteral("FMT"));
    const QCommandLineOption timeOut(QStringLiteral("timeout"), {}, QStringLiteral("MS"));
    const QCommandLineOption repeats(QStringLiteral("repeats"), {}, QStringLiteral("N"));
    const QCommandLineOption net(QStringLiteral("net"), {}, QStringLiteral("HOST[:PORT]"));
    const QCommandLineOption netTimeOut(QStringLiteral("net-timeout"), {}, QStringLiteral("MS"));
    const QCommandLineOption append(QStringLiteral("append"));
    const QCommandLineOption writeImage(QStringLiteral("write-image"), {}, QStringLiteral("OUT"));
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    parser.addOptions({bus, driver, port, baud, format, timeOut, repeats, net, netTimeOut, append,
                       writeImage, help});
    // A program name is put in front because QCommandLineParser::parse treats the first element as
    // the program name, while arguments holds only what follows it.
    if (!parser.parse(QStringList(QStringLiteral("kivoctl")) + arguments))
        throw KivoctlUsageError(parser.errorText());

    KivoctlRequest request;
    // Help is answered before every other check, so --help with a missing command or conflicting
    // options still prints the usage. Unknown options have already failed in parse.
    if (parser.isSet(help)) {
        request.helpRequested = true;
        return request;
    }
    KivoctlOptions &options = request.options;
    // The conflicts are checked before any value is read, so a clash is reported even when the
    // values themselves are also bad.
    if (parser.isSet(bus) && parser.isSet(driver))
        throw KivoctlUsageError(QStringLiteral("--bus and --driver exclude each other"));
    if (parser.isSet(net) && (parser.isSet(bus) || parser.isSet(driver)))
        throw KivoctlUsageError(QStringLiteral("--net excludes --bus and --driver"));
    options.busImage = parser.value(bus);
    options.driverLibrary = parser.value(driver);
    if (parser.isSet(net))
        netAddress(parser.value(net), options);
    if (parser.isSet(netTimeOut))
        options.netTimeOut =
            numberIn(parser.value(netTimeOut), 1, std::numeric_limits<qint32>::max(),
                     QStringLiteral("network time-out"));
    if (parser.isSet(port))
        options.port = portNamed(parser.value(port));
    if (parser.isSet(baud))
        options.baud = baudNamed(parser.value(baud));
    if (parser.isSet(format))
        options.parity = parityNamed(parser.value(format));
    if (parser.isSet(timeOut))
        options.timeOut = numberIn(parser.value(timeOut), 1, std::numeric_limits<qint32>::max(),
                                   QStringLiteral("time-out"));
    if (parser.isSet(repeats))
        options.repeats =
            quint16(numberIn(parser.value(repeats), 1, 0xFFFF, QStringLiteral("repeat count")));
    if (parser.isSet(writeImage)) {
        // --write-image is refused with --driver or --net; on its own or with --bus it is
        // accepted.
        if (parser.isSet(driver) || parser.isSet(net))
            throw KivoctlUsageError(
                QStringLiteral("--write-image needs the simulated bus, not --driver or --net"));
        options.writeImage = parser.value(writeImage);
    }

    const QStringList positional = parser.positionalArguments();
    if (positional.isEmpty())
        throw KivoctlUsageError(QStringLiteral("no command given"));
    // The command name must match exactly, case included, one of the table's names.
    const auto command = std::find_if(commands().begin(), commands().end(),
                                      [&](const Command &c) { return c.name == positional[0]; });
    if (command == commands().end())
        throw KivoctlUsageError(QStringLiteral("unknown command \"%1\"").arg(positional[0]));
    const QStringList commandArguments = positional.mid(1);
    // A wrong argument count prints the command's synopsis as the usage error.
    if (commandArguments.size() != command->argumentCount)
        throw KivoctlUsageError(QStringLiteral("usage: kivoctl %1").arg(command->synopsis));
    if (parser.isSet(append) && !command->appends)
        throw KivoctlUsageError(QStringLiteral("--append belongs to save"));
    CommandOptions commandOptions;
    commandOptions.append = parser.isSet(append);
    // prepare may throw KivoctlUsageError too, so argument errors never reach runKivoctl.
    request.action = command->prepare(commandArguments, commandOptions);
    return request;
}

int runKivoctl(const KivoctlRequest &request, TKivoSystemType &bus, QTextStream &out,
               QTextStream &err, bool showProgress)
{
    const KivoctlOptions &options = request.options;
    const bool viaNet = !options.netHost.isEmpty();
    // Going by the gateway passes the host, port and network time-out; the direct call passes an
    // empty host and zeros.
    const qint32 handle = viaNet ? bus.InitKivoBusList(options.port, options.baud, options.netHost,
                                                       options.netPort, options.netTimeOut)
                                 : bus.InitKivoBusList(options.port, options.baud, {}, 0, 0);
    // A negative handle means the bus could not be opened. Through a gateway the message names the
    // host and port; directly it shows the driver code.
    if (handle < 0) {
        if (viaNet) {
            err << "kivoctl: cannot open " << options.port << " through the gateway at "
                << options.netHost << ":" << options.netPort << Qt::endl;
            return KivoctlBusError;
        }
        bus.InitKivoBusErrorMsgList(handle, 0);
        err << "kivoctl: cannot open " << options.port << " (driver code " << handle << ")"
            << Qt::endl;
        return KivoctlBusError;
    }
    // Data bits are fixed at 8, and parity comes from --format, by default the value for 8e1.
    bus.CommFormatDirekt(handle, options.baud, 8, options.parity, 0, 0);
    // Repeats and time-out are set only when given on the command line; otherwise the handle keeps
    // whatever the bus system uses.
    if (options.repeats)
        bus.SetNrOfRepeatsList(handle, *options.repeats);
    if (options.timeOut)
        bus.SetKivoTimeOutList(handle, *options.timeOut);

    KivoctlSession session{bus, handle, out, err, showProgress};
    const int status = request.action(session);
    // The handle is closed after the action whatever status it returned, and that status becomes
    // the result.
    bus.ExitKivoBusList(handle);
    return status;
}
