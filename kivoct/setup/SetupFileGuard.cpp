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

// A file cut short mostly ends inside a line; every file saved here ends with a line break.
bool EndsWithWholeLine(const QString& Name)
{
    QFile f(Name);
    if (!f.open(QIODevice::ReadOnly) || f.size() == 0)
        return true;
    if (!f.seek(f.size() - 1))
        return true;
    char last = 0;
    return f.getChar(&last) && (last == '\n' || last == '\r');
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

}  // namespace

bool TSetupFileGuard::Loaded(const QString& Name, TSetupLoadReport& Report, QString* Error)
{
    if (!EndsWithWholeLine(Name))
        Report.Add(QStringLiteral("the file ends in the middle of a line (cut short)"));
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
    return SetupFailed("load", QStringLiteral("%1 did not load whole (%2): %3").arg(Name, kept, Report.Text()),
                       Error);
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
    if (Error)
        *Error = Text;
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
    if (Error)
        Error->clear();
    return true;
}

}  // namespace kivo
