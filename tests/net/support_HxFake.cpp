/*
 * Opens the complete test library and resolves its control functions, through which a test sets
 * answers, sends replies and pushes, and reads back the calls made. A failed load leaves the
 * function pointers null, so loaded() has to be checked before anything else is called. The
 * destructor resets the library's state and then gives up its handle.
 */
#include "tests/net/support_HxFake.h"

#include "platform/vcl/AppPaths.h"

#include <QFile>

#include <dlfcn.h>

namespace kivo::test {

HxFake::HxFake()
    : lib_(::dlopen(QFile::encodeName(JoinPath(ExeDir(), QString::fromLatin1(kHxFakeFull))).constData(),
                    RTLD_NOW | RTLD_LOCAL))
{
    if (!lib_)
        return;
    log_ = reinterpret_cast<HxFakeLogFn>(::dlsym(lib_, "HxFakeLog"));
    lastData_ = reinterpret_cast<HxFakeLastDataFn>(::dlsym(lib_, "HxFakeLastData"));
    setAnswer_ = reinterpret_cast<HxFakeSetAnswerFn>(::dlsym(lib_, "HxFakeSetAnswer"));
    clearAnswer_ = reinterpret_cast<HxFakeClearAnswerFn>(::dlsym(lib_, "HxFakeClearAnswer"));
    setNextSbId_ = reinterpret_cast<HxFakeSetNextSbIdFn>(::dlsym(lib_, "HxFakeSetNextSbId"));
    reply_ = reinterpret_cast<HxFakeReplyFn>(::dlsym(lib_, "HxFakeReply"));
    push_ = reinterpret_cast<HxFakePushFn>(::dlsym(lib_, "HxFakePush"));
    // Resolved last and only when the other seven were found, so a non-null reset_ vouches for
    // them all.
    if (log_ && lastData_ && setAnswer_ && clearAnswer_ && setNextSbId_ && reply_ && push_)
        reset_ = reinterpret_cast<HxFakeResetFn>(::dlsym(lib_, "HxFakeReset"));
    if (reset_)
        reset_();
}

HxFake::~HxFake()
{
    // Another holder may keep the library in memory past dlclose, and its answers and log would
    // then reach the next test.
    if (reset_)
        reset_();
    if (lib_)
        ::dlclose(lib_);
}

QByteArray HxFake::log() const
{
    // The call without a buffer only asks for the length; the second one fills the bytes.
    const int n = log_(nullptr, 0);
    QByteArray out(n, '\0');
    log_(out.data(), n);
    return out;
}

QList<QByteArray> HxFake::calls(const char* name) const
{
    QList<QByteArray> out;
    // The blank ends the name, so that "Sb" does not also pick up the "Sbc" lines.
    const QByteArray prefix = QByteArray(name) + ' ';
    for (const QByteArray& line : log().split('\n'))
        if (line.startsWith(prefix))
            out.append(line);
    return out;
}

QByteArray HxFake::lastData(const char* name) const
{
    const int n = lastData_(name, nullptr, 0);
    QByteArray out(n, '\0');
    lastData_(name, out.data(), n);
    return out;
}

}  // namespace kivo::test
