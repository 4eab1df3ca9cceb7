#include "DemoOptions.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <climits>

namespace kivo::demo {
namespace {

struct TextOption {
    const char* Name;
    const char* Value;  // the placeholder of the usage line
    QString DemoOptions::*Field;
    const char* What;
};

// scripts/run.sh checks these options, in these words, before it sets up,
// builds or starts anything (kivo_demo may not be built yet): change both.
const TextOption kTextOptions[] = {
    {"--user", "U", &DemoOptions::User, "the user to log in (demo01)"},
    {"--password", "P", &DemoOptions::Password, "the password (KIVO_DEMO_PASSWORD, else demo)"},
    {"--group", "G", &DemoOptions::Group, "the login group (0001)"},
    {"--rq", "FILE.MAP.NAME", &DemoOptions::Rq, "the request sent (DEMO.PRICE.Q)"},
    {"--code", "C", &DemoOptions::Code,
     "the code requested and subscribed (005930); the\n"
     "simulated broker answers each request with its\n"
     "scripted instrument, whatever the code"},
    {"--sb", "FILE.MAP.NAME", &DemoOptions::Sb, "the subscription (DEMO.TICK.S)"},
    {"--bars", "FILE.MAP.NAME", &DemoOptions::Bars, "the request of the daily bars (DEMO.DAYBAR.Q)"},
    {"--chart", "FILE.png", &DemoOptions::Chart, "draw the daily bars into that picture (none)"},
};
const char kPushes[] = "--pushes";

// Digits only: a sign, a blank or a point is no count of pushes.
bool AllDigits(const QString& Text)
{
    return !Text.isEmpty() && std::all_of(Text.cbegin(), Text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// An instrument code is Latin letters and digits ("005930", "101W9000"): a
// blank or a punctuation mark would be requested and subscribed as it stands.
bool InstrumentCode(const QString& Text)
{
    return std::all_of(Text.cbegin(), Text.cend(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
    });
}

}  // namespace

bool ParseDemoOptions(const QStringList& Args, DemoOptions& Options, QString& Error)
{
    for (qsizetype i = 0; i < Args.size(); ++i) {
        const QString& arg = Args[i];
        if (arg == u"--help" || arg == u"-h") {
            Options.Help = true;
            continue;
        }
        if (!arg.startsWith(u"--")) {
            Error = QStringLiteral("unexpected argument \"%1\"").arg(arg);
            return false;
        }
        const qsizetype eq = arg.indexOf(u'=');
        const QString name = eq < 0 ? arg : arg.left(eq);
        const TextOption* text = nullptr;
        for (const TextOption& o : kTextOptions)
            if (name == QLatin1String(o.Name))
                text = &o;
        if (!text && name != QLatin1String(kPushes)) {
            Error = QStringLiteral("unknown option %1").arg(name);
            return false;
        }
        // "--user --code X": the option after it is no user name.
        QString value;
        if (eq >= 0) {
            value = arg.mid(eq + 1);
        } else if (i + 1 < Args.size() && !Args[i + 1].startsWith(u"--")) {
            value = Args[++i];
        } else {
            Error = QStringLiteral("%1 without its value").arg(name);
            return false;
        }
        // An empty value names nothing: "--code ''" subscribed to an empty code.
        if (value.isEmpty()) {
            Error = QStringLiteral("%1 \"\": an empty value").arg(name);
            return false;
        }
        if (text) {
            if (text->Field == &DemoOptions::Code && !InstrumentCode(value)) {
                Error = QStringLiteral("%1 \"%2\": not an instrument code (Latin letters and digits)").arg(name, value);
                return false;
            }
            // Said now, not after the login and the bars: the picture has nowhere to go.
            if (text->Field == &DemoOptions::Chart && !QFileInfo(value).absoluteDir().exists()) {
                Error = QStringLiteral("%1 %2: its folder does not exist").arg(name, value);
                return false;
            }
            Options.*(text->Field) = value;
            continue;
        }
        if (!AllDigits(value)) {
            Error = QStringLiteral("%1 %2: not a whole number of 0 or more").arg(name, value);
            return false;
        }
        bool ok = false;
        Options.Pushes = value.toInt(&ok);
        if (!ok) {
            Error = QStringLiteral("%1 %2: too large (at most %3)").arg(name, value).arg(INT_MAX);
            return false;
        }
    }
    return true;
}

QString DemoUsage(bool Long)
{
    // The usage line wrapped at 80 columns, its options under one another.
    QStringList words;
    for (const TextOption& o : kTextOptions)
        words << QStringLiteral("[%1 %2]").arg(QLatin1String(o.Name), QLatin1String(o.Value));
    words << QStringLiteral("[%1 N]").arg(QLatin1String(kPushes)) << QStringLiteral("[--help]");
    const QString head = QStringLiteral("usage: kivo_demo");
    QString usage = head, line = head;
    for (const QString& word : words) {
        if (line.size() + 1 + word.size() > 80) {
            usage += u'\n' + QString(head.size(), u' ');
            line = QString(head.size(), u' ');
        }
        usage += u' ' + word;
        line += u' ' + word;
    }
    usage += u'\n';
    if (!Long)
        return usage;
    usage += QStringLiteral("\nLogs in through HXCOM, sends a request and prints its reply, prints N pushed\n"
                            "quotes of a subscription, cancels it and shuts HXCOM down.\n\n");
    const auto option = [&usage](const QString& left, const QString& what) {
        const QString indent(24, u' ');
        usage += QStringLiteral("  ") + left.leftJustified(22) + what.split(u'\n').join(u'\n' + indent) + u'\n';
    };
    for (const TextOption& o : kTextOptions)
        option(QStringLiteral("%1 %2").arg(QLatin1String(o.Name), QLatin1String(o.Value)), QLatin1String(o.What));
    option(QStringLiteral("%1 N").arg(QLatin1String(kPushes)),
           QStringLiteral("pushes printed before the subscription is cancelled (3);\n"
                          "the run waits up to 30 s for each"));
    option(QStringLiteral("--help"), QStringLiteral("this text"));
    return usage;
}

}  // namespace kivo::demo
