/*
 * Gives the code box tests fixtures that change shared state for their lifetime: constructors make
 * a folder unwritable or install a message handler, and the destructors undo it. Captured log
 * lines sit in one global list behind a mutex, which the handler fills and the LogCapture readers
 * copy, so captures must not overlap.
 */
#include "tests/controls/code/support_Boxes.h"

#include <QKeyEvent>
#include <QLocale>
#include <QMutex>
#include <QTest>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kivo::test {

HostForm::HostForm()
{
    resize(320, 200);
    move(100, 100);
}

void HostForm::keyReleaseEvent(QKeyEvent* event)
{
    released << event->key();
    event->accept();
}

namespace {

bool SetImmutable(const QByteArray& path, bool on)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        // Only the immutable bit changes; the folder's other flags are written back as read.
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
}

QMutex gLogMutex;
QStringList* gLog = nullptr;
QtMessageHandler gPrevious = nullptr;

void Collect(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    {
        // The lock ends before the previous handler is called, so that handler runs without it.
        QMutexLocker lock(&gLogMutex);
        if (gLog)
            gLog->append(text);
    }
    if (gPrevious)
        gPrevious(type, context, text);
}

}  // namespace

ReadOnlyFolder::ReadOnlyFolder(const QString& path) : fPath(path.toLocal8Bit())
{
    // Root passes over permission bits, so mode 0555 would not stop it; the immutable flag does.
    if (::geteuid() == 0) {
        fImmutable = SetImmutable(fPath, true);
        fOk = fImmutable;
    } else {
        fOk = ::chmod(fPath.constData(), 0555) == 0;
    }
}

ReadOnlyFolder::~ReadOnlyFolder()
{
    if (fImmutable)
        SetImmutable(fPath, false);
    else if (fOk)
        ::chmod(fPath.constData(), 0755);
}

LogCapture::LogCapture()
{
    // Held across the install, so a message from another thread waits in Collect until gPrevious
    // is set.
    QMutexLocker lock(&gLogMutex);
    gLog = new QStringList;
    gPrevious = qInstallMessageHandler(Collect);
}

LogCapture::~LogCapture()
{
    // The handler goes first; a call still running in Collect then finds either the list or null.
    qInstallMessageHandler(gPrevious);
    QMutexLocker lock(&gLogMutex);
    delete gLog;
    gLog = nullptr;
}

QStringList LogCapture::lines() const
{
    QMutexLocker lock(&gLogMutex);
    return gLog ? *gLog : QStringList();
}

bool LogCapture::contains(const QString& text) const
{
    for (const QString& line : lines()) {
        if (line.contains(text))
            return true;
    }
    return false;
}

void TypeText(QWidget* widget, const QString& text)
{
    for (QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(widget, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

void PinKoreanLocale()
{
    QLocale::setDefault(QLocale(QLocale::Korean, QLocale::SouthKorea));
}

QFont KoreanFont()
{
    QFont f(QStringLiteral("NanumGothic"));
    f.setPixelSize(12);
    return f;
}

}  // namespace kivo::test
