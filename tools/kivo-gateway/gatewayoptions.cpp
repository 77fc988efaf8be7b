/*
 * Turns the gateway's command-line arguments into a GatewayCommandLine. A parser is set up with
 * the listen, bus, driver, limit and fault options, the help text is always captured, and parsing
 * stops at the first problem with errorText filled. The checks run in a fixed order: parse errors,
 * help, stray arguments, listen address, the bus and driver clash, limits, then faults. A later
 * option's error shows only once the earlier ones pass. --listen and the numeric options keep the
 * defaults already in GatewaySettings when not given, because they are parsed only when set.
 */
#include "gatewayoptions.h"

#include <QCommandLineParser>
#include <limits>

namespace {
// What a timer can count in milliseconds: about 24 days.
constexpr int MaxIdleTimeoutSeconds = std::numeric_limits<int>::max() / 1000;

// ADDRESS:PORT, ADDRESS being an IP address, "localhost" or "*" for every interface.
bool parseListen(const QString &text, QHostAddress &address, quint16 &port)
{
    // The last colon splits off the port, so IPv6 hosts keep their own colons: "[::1]:5000" gives
    // host "[::1]", stripped below to "::1", and port 5000.
    const qsizetype colon = text.lastIndexOf(u':');
    if (colon < 0)
        return false;
    QString host = text.left(colon);
    if (host.startsWith(u'[') && host.endsWith(u']'))
        host = host.mid(1, host.size() - 2);
    bool ok = false;
    // Empty or signed text fails toUInt, so "host:" and "host:-1" are refused; "70000" is refused
    // by the bound.
    const uint number = text.mid(colon + 1).toUInt(&ok);
    if (!ok || number > 65535)
        return false;
    // "localhost" maps to the IPv4 loopback, and "*" maps to Any, which the listener serves over
    // IPv6 and IPv4 where it can.
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        address = QHostAddress(QHostAddress::LocalHost);
    else if (host == QLatin1String("*"))
        address = QHostAddress(QHostAddress::Any);
    else if (!address.setAddress(host))
        return false;
    port = static_cast<quint16>(number);
    return true;
}

bool parseCount(const QCommandLineParser &parser, const QString &name, int &value,
                QString &errorText, int least = 0, int most = std::numeric_limits<int>::max())
{
    // An option not given leaves value at its default and is not an error.
    if (!parser.isSet(name))
        return true;
    bool ok = false;
    // toInt accepts only a whole number, so "1.5" or an empty value is refused.
    const int number = parser.value(name).toInt(&ok);
    if (ok && number >= least && number <= most) {
        value = number;
        return true;
    }
    // The wording depends on whether an upper bound was given: --idle-timeout=99999999 reads "from
    // 0 to 2147483", while --delay=-1 reads "of 0 or more".
    errorText = most == std::numeric_limits<int>::max()
                    ? QStringLiteral("--%1 needs a whole number of %2 or more, not \"%3\"")
                          .arg(name)
                          .arg(least)
                          .arg(parser.value(name))
                    : QStringLiteral("--%1 needs a whole number from %2 to %3, not \"%4\"")
                          .arg(name)
                          .arg(least)
                          .arg(most)
                          .arg(parser.value(name));
    return false;
}
} // namespace

GatewayCommandLine parseGatewayCommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Network gateway of the Kivo bus: answers the request frames of Pano Viewer's Net ports\n"
        "by carrying them to a simulated bus or to a bus driver library.\n"
        "With port 0 a free port is chosen. The first line on standard output is always the\n"
        "ADDRESS:PORT the gateway listens on. Connections taken, refused and closed are logged\n"
        "with QT_LOGGING_RULES=kivo.net.info=true.\n"
        "\n"
        "Fault options, for testing clients (answers are counted from 1 over all connections,\n"
        "each numbered fault happens once):"));
    parser.addHelpOption();
    parser.addOptions({
        {QStringLiteral("listen"),
         QStringLiteral("Address and port to listen on (default 127.0.0.1:%1).")
             .arg(BusDefaults::GatewayPort),
         QStringLiteral("ADDRESS:PORT")},
        {QStringLiteral("bus"), QStringLiteral("Serve the simulated bus image FILE (JSON)."),
         QStringLiteral("FILE")},
        {QStringLiteral("driver"), QStringLiteral("Serve the bus through the driver library LIB."),
         QStringLiteral("LIB")},
        {QStringLiteral("max-clients"),
         QStringLiteral("Serve at most N connections at once; one more is closed at once "
                        "(default 64)."),
         QStringLiteral("N")},
        {QStringLiteral("idle-timeout"),
         QStringLiteral("Close a connection that sent nothing for S seconds; 0 never does "
                        "(default 300)."),
         QStringLiteral("S")},
        {QStringLiteral("delay"), QStringLiteral("Fault: send every answer MS milliseconds late."),
         QStringLiteral("MS")},
        {QStringLiteral("drop-after"),
         QStringLiteral("Fault: close the connection right after answer N."), QStringLiteral("N")},
        {QStringLiteral("bad-checksum"), QStringLiteral("Fault: give answer N a wrong checksum."),
         QStringLiteral("N")},
        {QStringLiteral("stale"),
         QStringLiteral("Fault: send an answer with the previous sequence number before answer N."),
         QStringLiteral("N")},
        {QStringLiteral("mute"), QStringLiteral("Fault: greet, but never answer a request.")},
        {QStringLiteral("greeting"), QStringLiteral("Fault: greet with TEXT instead of KIVO."),
         QStringLiteral("TEXT")},
    });

    GatewayCommandLine result;
    // Taken before parsing, so the help text is available even when parsing fails.
    result.helpText = parser.helpText();
    // An unknown option or an option lacking its value fails here.
    if (!parser.parse(arguments)) {
        result.errorText = parser.errorText();
        return result;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        result.helpRequested = true;
        return result;
    }
    if (!parser.positionalArguments().isEmpty()) {
        result.errorText = QStringLiteral("Unexpected argument: %1")
                               .arg(parser.positionalArguments().constFirst());
        return result;
    }

    GatewaySettings &settings = result.settings;
    if (parser.isSet(QStringLiteral("listen")) &&
        !parseListen(parser.value(QStringLiteral("listen")), settings.address, settings.port)) {
        result.errorText = QStringLiteral("--listen needs ADDRESS:PORT, not \"%1\"")
                               .arg(parser.value(QStringLiteral("listen")));
        return result;
    }
    settings.busFile = parser.value(QStringLiteral("bus"));
    settings.driverLibrary = parser.value(QStringLiteral("driver"));
    // The simulated bus and the driver library exclude each other.
    if (!settings.busFile.isEmpty() && !settings.driverLibrary.isEmpty()) {
        result.errorText = QStringLiteral("--bus and --driver cannot be used together");
        return result;
    }
    GatewayLimits &limits = settings.limits;
    // The default idle time-out is turned into whole seconds, so an absent --idle-timeout keeps
    // it, for example 300.
    int idleSeconds = static_cast<int>(
        std::chrono::duration_cast<std::chrono::seconds>(limits.idleTimeout).count());
    // At least one client must be allowed; an idle time-out of 0 is accepted.
    if (!parseCount(parser, QStringLiteral("max-clients"), limits.maxClients, result.errorText,
                    1) ||
        !parseCount(parser, QStringLiteral("idle-timeout"), idleSeconds, result.errorText, 0,
                    MaxIdleTimeoutSeconds))
        return result;
    // Written back even when the option was absent, which leaves the default unchanged.
    limits.idleTimeout = std::chrono::seconds(idleSeconds);
    GatewayFaults &faults = settings.faults;
    if (!parseCount(parser, QStringLiteral("delay"), faults.delayMs, result.errorText) ||
        !parseCount(parser, QStringLiteral("drop-after"), faults.dropAfter, result.errorText) ||
        !parseCount(parser, QStringLiteral("bad-checksum"), faults.badChecksum, result.errorText) ||
        !parseCount(parser, QStringLiteral("stale"), faults.stale, result.errorText))
        return result;
    faults.mute = parser.isSet(QStringLiteral("mute"));
    if (parser.isSet(QStringLiteral("greeting")))
        faults.greeting = parser.value(QStringLiteral("greeting")).toLatin1();
    return result;
}
