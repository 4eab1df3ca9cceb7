#pragma once
// The command line of kivo_demo: its options with their defaults, read before
// anything starts, so that a typo or a bad number stops the run with the usage
// instead of running the whole demo without it. Any thread (no Qt objects).
//
//   demo::DemoOptions options;
//   QString error;
//   if (!demo::ParseDemoOptions(arguments.mid(1), options, error)) { /* error, usage; exit 2 */ }
//   if (options.Help) { /* usage; exit 0 */ }

#include <QString>
#include <QStringList>

namespace kivo::demo {

struct DemoOptions {
    QString User = QStringLiteral("demo01");
    QString Password;  // empty: KIVO_DEMO_PASSWORD, else "demo"
    QString Group = QStringLiteral("0001");
    QString Rq = QStringLiteral("DEMO.PRICE.Q");
    QString Code = QStringLiteral("005930");
    QString Sb = QStringLiteral("DEMO.TICK.S");
    int Pushes = 3;
    QString Bars = QStringLiteral("DEMO.DAYBAR.Q");
    QString Chart;  // empty: no chart
    bool Help = false;
};

// Args are the arguments after the program's name: "--name value" or
// "--name=value", and "--help" (-h). False, with what was wrong in Error, for
// an option it does not know, one without its value or with an empty one, a
// code that is not Latin letters and digits, a count of pushes that is not a whole
// number of 0 or more or is larger than an int holds, a --chart file in a
// folder that does not exist, or any other argument.
bool ParseDemoOptions(const QStringList& Args, DemoOptions& Options, QString& Error);

// "usage: kivo_demo [--user U] ..." and, with Long, a line on each option.
QString DemoUsage(bool Long);

}  // namespace kivo::demo
