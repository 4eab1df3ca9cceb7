#pragma once
// Helpers of the code box tests: a host form that records the key releases
// reaching it, a folder that cannot be written to, the log lines of a test.

#include <QByteArray>
#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

class QKeyEvent;

namespace kivo::test {

// A top-level host form; the key releases its children pass on reach it.
class HostForm : public QWidget {
public:
    HostForm();
    QList<int> released;

protected:
    void keyReleaseEvent(QKeyEvent* event) override;
};

// Makes a folder refuse new files while it lives (immutable for root, read-only
// otherwise). ok() is false when the system would not do it.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const QString& path);
    ~ReadOnlyFolder();
    bool ok() const { return fOk; }

private:
    QByteArray fPath;
    bool fImmutable = false;
    bool fOk = false;
};

// Collects the log lines (qDebug .. qFatal) written while it lives.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    QStringList lines() const;
    bool contains(const QString& text) const;
};

// Types text into a widget key by key, Hangul included (sent as key events
// carrying the character, as an input method commits it).
void TypeText(QWidget* widget, const QString& text);

// Korean font and locale of the box tests.
void PinKoreanLocale();
QFont KoreanFont();

}  // namespace kivo::test
