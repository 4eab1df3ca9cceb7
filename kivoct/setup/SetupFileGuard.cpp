#include "kivoct/setup/SetupFileGuard.h"

#include "kivoct/setup/SetupLoadReport.h"
#include "platform/vcl/FileSave.h"
#include "platform/vcl/IniFiles.h"
#include "platform/win32/CodePage.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>

namespace kivo {
namespace {

// Names a damaged file may be kept aside under: ".damaged", ".damaged1" ...
constexpr int kAsideNames = 10;

// The line (from 1) that holds byte At.
qsizetype LineOf(const QByteArray& Bytes, qsizetype At)
{
    qsizetype line = 1;
    for (qsizetype i = 0; i < At; ++i)
        if (Bytes[i] == '\n' || (Bytes[i] == '\r' && (i + 1 >= Bytes.size() || Bytes[i + 1] != '\n')))
            ++line;
    return line;
}

// The first byte that is no part of text in the code page, or -1: a byte the
// converter passes through as a stand-in (0x80, 0xFF), a lead byte without
// its trail byte, a pair the code page does not assign.
qsizetype FirstNonText(const QByteArray& Bytes)
{
    auto isTrail = [](unsigned char t) {
        return (t >= 0x41 && t <= 0x5A) || (t >= 0x61 && t <= 0x7A) || (t >= 0x81 && t <= 0xFE);
    };
    for (qsizetype i = 0; i < Bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(Bytes[i]);
        if (b < 0x80)
            continue;
        if (!IsLeadByte(b) || i + 1 >= Bytes.size() || !isTrail(static_cast<unsigned char>(Bytes[i + 1])))
            return i;
        ++i;
    }
    const QByteArray back = ToAnsi(FromAnsi(Bytes));
    if (back == Bytes)
        return -1;
    qsizetype at = 0;
    while (at < back.size() && at < Bytes.size() && back[at] == Bytes[at])
        ++at;
    return at;
}

// What no file saved here holds, in its bytes: an end inside a line (a file
// cut short), a line end other than CR LF among CR LF ones (a line broken in
// two or two joined, which may cut a value short and leave no other trace),
// bytes that are not text in the code page (a damaged character).
void NoteDamagedBytes(const QByteArray& Bytes, TSetupLoadReport& Report)
{
    if (Bytes.isEmpty())
        return;
    if (!Bytes.endsWith('\n') && !Bytes.endsWith('\r'))
        Report.Add(QStringLiteral("the file ends in the middle of a line (cut short)"));
    qsizetype lone = -1;
    bool crlf = false;
    for (qsizetype i = 0; i < Bytes.size(); ++i) {
        if (Bytes[i] == '\r' && i + 1 < Bytes.size() && Bytes[i + 1] == '\n') {
            crlf = true;
            ++i;
        } else if ((Bytes[i] == '\r' || Bytes[i] == '\n') && lone < 0) {
            lone = i;
        }
    }
    if (crlf && lone >= 0)
        Report.Add(QStringLiteral("line %1 ends in a lone %2 where the file's lines end in CR LF (a line broken)")
                       .arg(LineOf(Bytes, lone))
                       .arg(Bytes[lone] == '\r' ? QStringLiteral("CR") : QStringLiteral("LF")));
    if (const qsizetype at = FirstNonText(Bytes); at >= 0)
        Report.Add(QStringLiteral("line %1 holds bytes that are no CP949 text").arg(LineOf(Bytes, at)));
}

// Copies Name aside; the copy's name, or empty when none could be made.
QString KeepAside(const QString& Name)
{
    QByteArray bytes;
    if (!ReadWholeFile(Name, &bytes))
        return QString();
    for (int n = 0; n < kAsideNames; ++n) {
        const QString aside = Name + QStringLiteral(".damaged") + (n ? QString::number(n) : QString());
        if (QFileInfo::exists(aside)) {
            QByteArray there;
            if (ReadWholeFile(aside, &there) && there == bytes)
                return aside;
            continue;
        }
        return SaveFileLossless(aside, bytes) ? aside : QString();
    }
    return QString();
}

// A reason after those Error holds, on a line of its own: one text serves
// both files of a chart, and a second call must not lose the first's reason.
void AddReason(const QString& Text, QString* Error)
{
    if (Error)
        *Error += (Error->isEmpty() ? QString() : QStringLiteral("\n")) + Text;
}

}  // namespace

bool TSetupFileGuard::Loaded(const QString& Name, TSetupLoadReport& Report, QString* Error)
{
    QByteArray bytes;
    if (ReadWholeFile(Name, &bytes))
        NoteDamagedBytes(bytes, Report);
    const QString path = QFileInfo(Name).absoluteFilePath();
    if (Report.Whole()) {
        FRefused.removeAll(path);
        return true;
    }
    const QString aside = KeepAside(Name);
    if (aside.isEmpty() && !FRefused.contains(path))
        FRefused << path;
    const QString kept = aside.isEmpty()
                             ? QStringLiteral("not kept aside: it is not written over until it is moved away")
                             : QStringLiteral("kept as %1").arg(aside);
    return SetupLoadFailed(QStringLiteral("%1 did not load whole (%2): %3").arg(Name, kept, Report.Text()), Error);
}

bool TSetupFileGuard::MayWrite(const QString& Name, QString* Error) const
{
    const QString path = QFileInfo(Name).absoluteFilePath();
    if (!FRefused.contains(path) || !QFileInfo::exists(path))
        return true;
    return SetupFailed("save",
                       QStringLiteral("%1 did not load whole and could not be kept aside: not written over").arg(Name),
                       Error);
}

bool SetupFailed(const char* Who, const QString& Text, QString* Error)
{
    qWarning().noquote() << "setup file" << Who << "failed:" << Text;
    AddReason(Text, Error);
    return false;
}

bool SetupLoadFailed(const QString& Text, QString* Error)
{
    qWarning().noquote() << "setup file load failed:" << Text;
    AddReason(Text, Error);
    return false;
}

bool SetupWriteFile(const TMemIniFile& Image, const QString& Name, const char* Who, QString* Error)
{
    QString text;
    for (const QString& line : Image.GetStrings()) {
        text += line;
        text += QStringLiteral("\r\n");
    }
    const QByteArray bytes = ToAnsi(text);
    if (FromAnsi(bytes) != text)
        qWarning().noquote() << Who << Name << "stores '?' for characters outside CP949";
    QString why;
    if (!SaveFileLossless(Name, bytes, &why))
        return SetupFailed(Who, QStringLiteral("%1 not written: %2").arg(Name, why), Error);
    return true;
}

}  // namespace kivo
