#include "kivoct/util/UCommSrc.h"

#include "controls/UKivoLog.h"
#include "kivoct/util/ChartClock.h"
#include "net/UKivoTRDef.h"
#include "platform/vcl/AppMessage.h"
#include "platform/win32/CodePage.h"
#include "platform/win32/Processes.h"

#include <QBuffer>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <QWidget>

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace kivo::UCommSrc {

namespace {

// The package's cmLog keeps nothing: the warning is what reaches the
// application's log, so that a cut field or a lost message is seen.
void Note(const QString& text) {
  UKivoLog::cmLog(text);
  qWarning().noquote() << text;
}

QByteArray TrimAnsi(const QByteArray& s) {
  qsizetype a = 0, b = s.size();
  while (a < b && static_cast<unsigned char>(s[a]) <= 32) ++a;
  while (b > a && static_cast<unsigned char>(s[b - 1]) <= 32) --b;
  return s.mid(a, b - a);
}

QLocale PlainLocale() {
  QLocale l;
  l.setNumberOptions(l.numberOptions() | QLocale::OmitGroupSeparator);
  return l;
}

QLocale GroupedLocale() {
  QLocale l;
  l.setNumberOptions(l.numberOptions() & ~QLocale::NumberOptions(QLocale::OmitGroupSeparator));
  return l;
}

bool ParseInt64(const QByteArray& s, qint64* v) {
  bool ok = false;
  *v = TrimAnsi(s).toLongLong(&ok, 10);
  return ok;
}

double ParseLocaleFloat(const QByteArray& s, bool* ok) {
  QByteArray t = s;
  t.replace(',', QByteArray());
  t = TrimAnsi(t);
  if (t.isEmpty()) {
    *ok = false;
    return 0;
  }
  const QString text = QString::fromLatin1(t);
  double v = QLocale().toDouble(text, ok);
  if (!*ok) v = QLocale::c().toDouble(text, ok);
  if (*ok && !std::isfinite(v)) *ok = false;
  return *ok ? v : 0.0;
}

QByteArray Cleaned(const QByteArray& s) {
  QByteArray t = TrimAnsi(s);
  t.replace(':', QByteArray());
  return t;
}

bool TwoDigits(const QByteArray& s, qsizetype at, int* v) {
  if (at + 2 > s.size()) return false;
  const char a = s[at], b = s[at + 1];
  if (a < '0' || a > '9' || b < '0' || b > '9') return false;
  *v = (a - '0') * 10 + (b - '0');
  return true;
}

QDate ParseYmd(const QByteArray& s) {
  if (s.size() != 8) return QDate();
  for (char c : s)
    if (c < '0' || c > '9') return QDate();
  return QDate(s.left(4).toInt(), s.mid(4, 2).toInt(), s.mid(6, 2).toInt());
}

// A Delphi-style date-time pattern: y, m (minutes right after an hour), d, h, n,
// s, z in runs, text in quotes, anything else as it stands.
QString FormatPattern(const QString& format, const QDateTime& dt) {
  QString out;
  const QLocale locale;
  bool lastWasHour = false;
  for (qsizetype i = 0; i < format.size();) {
    const QChar c = format[i];
    if (c == u'\'' || c == u'"') {
      const qsizetype end = format.indexOf(c, i + 1);
      const qsizetype stop = end < 0 ? format.size() : end;
      out += format.mid(i + 1, stop - i - 1);
      i = stop + 1;
      continue;
    }
    const QChar lower = c.toLower();
    qsizetype run = 1;
    while (i + run < format.size() && format[i + run].toLower() == lower) ++run;
    const QDate d = dt.date();
    const QTime t = dt.time();
    auto pad = [](int v, int w) { return QString::number(v).rightJustified(w, u'0'); };
    switch (lower.unicode()) {
      case 'y':
        out += run <= 2 ? pad(d.year() % 100, 2) : pad(d.year(), 4);
        break;
      case 'm':
        if (lastWasHour && run <= 2)
          out += run == 2 ? pad(t.minute(), 2) : QString::number(t.minute());
        else if (run >= 4)
          out += locale.monthName(d.month());
        else if (run == 3)
          out += locale.monthName(d.month(), QLocale::ShortFormat);
        else
          out += run == 2 ? pad(d.month(), 2) : QString::number(d.month());
        break;
      case 'd':
        if (run >= 4)
          out += locale.dayName(d.dayOfWeek());
        else if (run == 3)
          out += locale.dayName(d.dayOfWeek(), QLocale::ShortFormat);
        else
          out += run == 2 ? pad(d.day(), 2) : QString::number(d.day());
        break;
      case 'h':
        out += run >= 2 ? pad(t.hour(), 2) : QString::number(t.hour());
        break;
      case 'n':
        out += run >= 2 ? pad(t.minute(), 2) : QString::number(t.minute());
        break;
      case 's':
        out += run >= 2 ? pad(t.second(), 2) : QString::number(t.second());
        break;
      case 'z':
        out += run >= 3 ? pad(t.msec(), 3) : QString::number(t.msec());
        break;
      default:
        out += format.mid(i, run);
        break;
    }
    // Separators between an hour and an "m" keep it a minute, as in "hh:mm".
    if (QStringLiteral("ymdnszh").contains(lower)) lastWasHour = lower == u'h';
    i += run;
  }
  return out;
}

double RoundCents(double p) { return std::round(p * 100.0) / 100.0; }

void PostToMainForm(int msg, qintptr wParam, qintptr lParam) {
  QWidget* form = MainForm();
  if (!form) {
    Note(QStringLiteral("UCommSrc: no main form for message %1 (%2)").arg(msg).arg(wParam));
    return;
  }
  PostAppMessage(form, msg, wParam, lParam);
}

qintptr HighLow(int high, int low) {
  return static_cast<qintptr>((static_cast<quint32>(high & 0xFFFF) << 16) | static_cast<quint32>(low & 0xFFFF));
}

QString NativePath(const QString& p) {
  QString s = p;
  s.replace(u'\\', u'/');
  return s;
}

bool Fail(QString* error, const QString& text) {
  if (error) *error = text;
  Note(QStringLiteral("UCommSrc: ") + text);
  return false;
}

constexpr int kPiece = 2048;

// Runs bytes from next() through deflate or inflate into sink(). Inflation stops
// at maxOutput bytes and on a corrupt or truncated stream.
template <typename Next, typename Sink>
bool RunZlib(bool compress, Next next, Sink sink, qint64 maxOutput, QString* error) {
  z_stream z{};
  const int init = compress ? deflateInit(&z, Z_BEST_COMPRESSION) : inflateInit(&z);
  if (init != Z_OK) return Fail(error, QStringLiteral("zlib could not start"));
  unsigned char out[kPiece];
  qint64 total = 0;
  bool ok = true, ended = false;
  QByteArray in;
  while (ok && !ended) {
    in = next();
    const bool last = in.size() < kPiece;
    z.next_in = reinterpret_cast<Bytef*>(in.data());
    z.avail_in = static_cast<uInt>(in.size());
    do {
      z.next_out = out;
      z.avail_out = kPiece;
      const int rc = compress ? deflate(&z, last ? Z_FINISH : Z_NO_FLUSH) : inflate(&z, Z_NO_FLUSH);
      if (rc == Z_STREAM_ERROR || rc == Z_DATA_ERROR || rc == Z_MEM_ERROR || rc == Z_NEED_DICT) {
        ok = Fail(error, QStringLiteral("corrupt compressed data"));
        break;
      }
      const qint64 produced = kPiece - z.avail_out;
      total += produced;
      if (!compress && total > maxOutput) {
        ok = Fail(error, QStringLiteral("decompressed data larger than %1 bytes").arg(maxOutput));
        break;
      }
      if (produced > 0 && !sink(reinterpret_cast<const char*>(out), produced)) {
        ok = Fail(error, QStringLiteral("could not write the output"));
        break;
      }
      if (rc == Z_STREAM_END) {
        ended = true;
        break;
      }
      if (rc == Z_BUF_ERROR && z.avail_in == 0) break;
    } while (z.avail_out == 0 || z.avail_in > 0);
    if (ok && !ended && last) {
      if (compress) ok = Fail(error, QStringLiteral("compression did not finish"));
      else ok = Fail(error, QStringLiteral("compressed data ends early"));
    }
  }
  if (compress) deflateEnd(&z);
  else inflateEnd(&z);
  return ok;
}

bool CommitFile(QSaveFile& file, QString* error) {
  if (!file.flush() || ::fsync(file.handle()) != 0) {
    file.cancelWriting();
    return Fail(error, QStringLiteral("could not write %1").arg(file.fileName()));
  }
  if (!file.commit()) return Fail(error, QStringLiteral("could not write %1").arg(file.fileName()));
  return true;
}

bool ZlibFileToFile(bool compress, const QString& source, const QString& dest, QString* error, qint64 bound) {
  QFile in(NativePath(source));
  if (!in.exists()) return Fail(error, QStringLiteral("Source file does not exist"));
  if (!in.open(QIODevice::ReadOnly)) return Fail(error, QStringLiteral("could not read %1").arg(source));
  QSaveFile out(NativePath(dest));
  if (!out.open(QIODevice::WriteOnly)) return Fail(error, QStringLiteral("could not write %1").arg(dest));
  // The pieces reach the file in larger runs: one write per 2048 bytes would
  // cost more than the compression of them.
  constexpr qsizetype kRun = 256 * 1024;
  QByteArray run;
  run.reserve(kRun + kPiece);
  auto put = [&]() { return run.isEmpty() || out.write(run) == run.size(); };
  bool ok = RunZlib(
      compress, [&] { return in.read(kPiece); },
      [&](const char* d, qint64 n) {
        run.append(d, n);
        if (run.size() < kRun) return true;
        const bool written = put();
        run.clear();
        return written;
      },
      bound, error);
  if (ok && !put()) ok = Fail(error, QStringLiteral("could not write the output"));
  if (!ok) {
    out.cancelWriting();
    return false;
  }
  return CommitFile(out, error);
}

}  // namespace

// --- Fixed-width fields ---

void cmAStrToAChar(char* Dest, int Len, const QByteArray& S) {
  if (!Dest || Len <= 0) return;
  std::memset(Dest, ' ', static_cast<size_t>(Len));
  std::memcpy(Dest, S.constData(), static_cast<size_t>(std::min<qsizetype>(S.size(), Len)));
}

void cmStrToAChar(char* Dest, int Len, const QString& S) { cmAStrToAChar(Dest, Len, ToAnsi(S)); }

void cmStrToPAChar(char* Dest, int Size, const QString& S) {
  if (!Dest || Size <= 0) return;
  const size_t current = ::strnlen(Dest, static_cast<size_t>(Size));
  const QByteArray a = ToAnsi(S);
  std::memcpy(Dest, a.constData(), std::min(current, static_cast<size_t>(a.size())));
}

void WriteNumericField(char* Dest, int Len, const QByteArray& T) {
  if (!Dest || Len <= 0) return;
  std::memset(Dest, '0', static_cast<size_t>(Len));
  const qsizetype n = T.size();
  const bool signedText = n > 0 && (T[0] == '-' || T[0] == '+');
  QByteArray body = signedText ? T.mid(1) : T;
  const int room = signedText ? Len - 1 : Len;
  if (signedText) Dest[0] = T[0];
  if (room <= 0) {
    if (!body.isEmpty()) Note(QStringLiteral("UCommSrc: %1 cut to fit %2 bytes").arg(QString::fromLatin1(T)).arg(Len));
    return;
  }
  if (body.size() > room) {
    // The leading characters are lost: the field keeps the rightmost ones, as
    // callers expect, and the loss is logged so that it is seen.
    Note(QStringLiteral("UCommSrc: %1 cut to its last %2 characters").arg(QString::fromLatin1(T)).arg(room));
    body = body.right(room);
  }
  std::memcpy(Dest + Len - body.size(), body.constData(), static_cast<size_t>(body.size()));
}

void cmIntToAChar(char* Dest, int Len, qint64 Value) { WriteNumericField(Dest, Len, QByteArray::number(Value)); }

void cmStrIntToAChar(char* Dest, int Len, const QByteArray& S) {
  QByteArray t = TrimAnsi(S);
  t.replace('.', QByteArray());
  if (t.isEmpty()) t = "0";
  WriteNumericField(Dest, Len, t);
}

void cmStrFltMove(char* Dest, int Len, const QByteArray& S, int Decimals) {
  QByteArray t;
  if (Decimals > 0) {
    qint64 v = 0;
    if (!ParseInt64(S, &v)) v = 0;
    t = PlainLocale().toString(static_cast<double>(v) / std::pow(10.0, Decimals), 'f', Decimals).toLatin1();
  } else {
    t = S.isEmpty() ? QByteArray("0") : S;
  }
  WriteNumericField(Dest, Len, t);
}

void cmDateTimeToAChar(const QByteArray& Format, char* Dest, int Len, TDateTime DateTime) {
  cmAStrToAChar(Dest, Len, cmDateTimeToStr(Format, DateTime));
}

void cmStrMove(TDataType Kind, char* Dest, int Len, const QByteArray& S) {
  switch (Kind) {
    case dtInt: cmStrIntToAChar(Dest, Len, S); break;
    case dtStr: cmAStrToAChar(Dest, Len, S); break;
    case dtFlt:
    case dtAtr: break;
  }
}

// --- Numbers and texts ---

int cmStrToInt(const QByteArray& S) {
  bool ok = false;
  const int v = TrimAnsi(S).toInt(&ok, 10);
  return ok ? v : 0;
}

double cmStrToFloat(const QByteArray& S) { return cmStrToFloatDef(S, 0.0); }

double cmStrToFloatDef(const QByteArray& S, double Default) {
  bool ok = false;
  const double v = ParseLocaleFloat(S, &ok);
  return ok ? v : Default;
}

double cmIntStrToFloat(const QByteArray& S, double Divisor) {
  QByteArray t = S;
  t.replace(',', QByteArray());
  t = TrimAnsi(t);
  if (t.isEmpty()) return 0.0;
  qint64 v = 0;
  if (!ParseInt64(t, &v)) v = 0;
  return Divisor == 0.0 ? 0.0 : static_cast<double>(v) / Divisor;
}

QByteArray cmFloatToStrEx(double Value, int Decimals) {
  if (!std::isfinite(Value)) return QByteArray();
  return ToAnsi(GroupedLocale().toString(Value, 'f', std::clamp(Decimals, 0, 18)));
}

QByteArray cmIntStrToStr(const QByteArray& S) {
  qint64 v = 0;
  if (!ParseInt64(S, &v)) v = 0;
  return cmFloatToStrEx(static_cast<double>(v), 0);
}

QByteArray cmFloatStrToStr(const QByteArray& S, int Decimals) { return cmFloatToStrEx(cmStrToFloat(S), Decimals); }

QByteArray cmFloatStrToStrEx(const QByteArray& S, double Divisor, int Decimals) {
  if (Divisor == 0.0) return QByteArray();
  return cmFloatToStrEx(cmStrToFloat(S) / Divisor, Decimals);
}

QString cmTrim(const QByteArray& S) { return FromAnsi(TrimAnsi(S)); }

bool cmCompFloat(double A, double B) { return std::fabs(A - B) < 0.000001; }
bool cmCompFloatEx(double A, double B, double Eps) { return std::fabs(A - B) < Eps; }

double cmDivide(double A, double B) {
  if (A == 0.0 || B == 0.0) return 0.0;
  const double r = A / B;
  return std::isfinite(r) ? r : 0.0;
}

QByteArray cmStrToAccnt(const QByteArray& S) {
  if (S.size() != 11) return S;
  return S.left(3) + '-' + S.mid(3, 2) + '-' + S.mid(5, 6);
}

double cmStrToExPrice(const QByteArray& S) {
  const QByteArray t = TrimAnsi(S);
  if (t.size() != 3) return 0.0;
  bool ok = false;
  const int v = t.toInt(&ok, 10);
  if (!ok) return 0.0;
  const int half = (t[2] == '2' || t[2] == '7') ? 5 : 0;
  return (v * 10 + half) / 10.0;
}

int GetSerialNo(const QByteArray& S) {
  // E and I stand for 15 and 19, never 5 and 9.
  static constexpr int kLetters[26] = {1, 2, 3, 4, 15, 6, 7, 8, 19, 10, 11, 12, 13,
                                       14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26};
  if (S.isEmpty() || S[0] < 'A' || S[0] > 'Z') return -1;
  bool ok = false;
  const int number = S.mid(1, 4).toInt(&ok, 10);
  if (!ok) return -1;
  return number + kLetters[S[0] - 'A'] * 10000;
}

// --- Dates and times ---

TDateTime cmStrToTime(const QByteArray& S) {
  const QByteArray t = Cleaned(S);
  int h = 0, m = 0, s = 0, cc = 0;
  if ((t.size() == 6 || t.size() == 8) && TwoDigits(t, 0, &h) && TwoDigits(t, 2, &m) && TwoDigits(t, 4, &s) &&
      (t.size() == 6 || TwoDigits(t, 6, &cc))) {
    const QTime time(h, m, s, cc);
    if (time.isValid()) return QDateTimeToDateTime(QDateTime(QDate(1899, 12, 30), time));
  }
  return ChartNow();
}

TDateTime cmStrToDate(const QByteArray& S) {
  const QDate d = ParseYmd(Cleaned(S));
  return d.isValid() ? QDateToDateTime(d) : ChartNow();
}

QByteArray cmStrToStrTime(const QByteArray& S) {
  const QByteArray t = Cleaned(S);
  if (t.size() != 6 && t.size() != 8) return QByteArray();
  return t.left(2) + ':' + t.mid(2, 2) + ':' + t.mid(4, 2);
}

QByteArray cmStrToStrDate(const QByteArray& S) {
  const QByteArray t = Cleaned(S);
  if (t.size() != 8) return QByteArray();
  return t.left(4) + '.' + t.mid(4, 2) + '.' + t.mid(6, 2);
}

QByteArray cmDateTimeToStr(const QByteArray& Format, TDateTime DateTime) {
  if (!std::isfinite(DateTime)) return QByteArray();
  const QDateTime dt = DateTimeToQDateTime(DateTime);
  if (!dt.isValid()) return QByteArray();
  return ToAnsi(FormatPattern(FromAnsi(Format), dt));
}

int cmStrTimeToInt(const QByteArray& S) {
  bool ok = false;
  int h = S.left(2).toInt(&ok, 10);
  if (!ok) h = 0;
  int m = S.mid(2, 2).toInt(&ok, 10);
  if (!ok) m = 0;
  return h * 60 + m;
}

int cmRemainDays(const QByteArray& S) {
  const QDate d = ParseYmd(S);
  if (!d.isValid()) {
    Note(QStringLiteral("UCommSrc: '%1' is not a date").arg(QString::fromLatin1(S)));
    return -1;
  }
  return static_cast<int>(std::trunc(std::fabs(ChartNow() - QDateToDateTime(d)))) + 2;
}

double cmTimeGap(const QByteArray& S) {
  const QDate d = ParseYmd(S);
  if (!d.isValid()) {
    Note(QStringLiteral("UCommSrc: '%1' is not a date").arg(QString::fromLatin1(S)));
    return -1.0;
  }
  const qint64 minutes = std::llabs(QDateTime(d, QTime(0, 0)).secsTo(DateTimeToQDateTime(ChartNow()))) / 60;
  return static_cast<double>(minutes) / 1440.0;
}

int cmWeekDays(const QByteArray& From, const QByteArray& To) {
  const QDate from = ParseYmd(From), to = ParseYmd(To);
  if (!from.isValid() || !to.isValid()) return 0;
  const qint64 n = from.daysTo(to) + 1;
  if (n <= 0) return 0;
  qint64 count = (n / 7) * 2;
  // The days past the whole weeks fall on the weekdays that follow From's.
  const int first = from.dayOfWeek();  // 1 Monday .. 7 Sunday
  for (qint64 k = 0; k < n % 7; ++k) {
    const int day = static_cast<int>((first - 1 + k) % 7) + 1;
    if (day == 6 || day == 7) ++count;
  }
  return static_cast<int>(count);
}

// --- Byte order ---

quint16 cmByteOrderWord(quint16 v) { return static_cast<quint16>((v >> 8) | (v << 8)); }

quint32 cmByteOrderLW(quint32 v) {
  return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}

qint32 cmByteOrderInt(qint32 v) { return static_cast<qint32>(cmByteOrderLW(static_cast<quint32>(v))); }

qint64 cmByteOrderInt64(qint64 v) {
  const quint64 u = static_cast<quint64>(v);
  const quint64 low = cmByteOrderLW(static_cast<quint32>(u));
  const quint64 high = cmByteOrderLW(static_cast<quint32>(u >> 32));
  return static_cast<qint64>((high << 32) | low);
}

// --- Price ticks ---

double cmSetAddTickPrice(int Kind, int Ticks, double Price) {
  if (Ticks == 0 || (Kind != 1 && Kind != 2)) return Price;
  const double step = Ticks * (Price >= 3.0 ? 0.05 : 0.01);
  const double r = RoundCents(Kind == 1 ? Price + step : Price - step);
  return r <= 0.0 ? 0.01 : r;
}

double cmTickValue(double Price, int Ticks) {
  double p = Price;
  const bool up = Ticks > 0;
  for (int i = 0, n = std::abs(Ticks); i < n; ++i) {
    if (up) p += p < 2.9999 ? 0.01 : 0.05;
    else p -= p < 3.0001 ? 0.01 : 0.05;
    // Whole cents after every step, so a long walk does not drift off the grid.
    p = RoundCents(p);
  }
  return p < 0.01 ? 0.0 : p;
}

// --- Messages ---

void cmRecvMsg(QObject* Window, int State, const QString& Msg) {
  QString text = Msg;
  SendAppMessage(Window, WM_RECV_MSG, State, reinterpret_cast<qintptr>(&text));
}

void cmFormOpen(qintptr Value) { PostToMainForm(WM_FORM_MSG, 1, Value); }
void cmFormClose(qintptr Value) { PostToMainForm(WM_FORM_MSG, 2, Value); }
void cmFormSize(QObject* Window, int High, int Low) { PostAppMessage(Window, WM_FORM_MSG, 4, HighLow(High, Low)); }
void cmServiceOpen(qintptr Value) { PostToMainForm(WM_FORM_MSG, 4, Value); }
void cmServiceClose(qintptr Value) { PostToMainForm(WM_FORM_MSG, 5, Value); }
void cmStartService(int High, int Low) { PostToMainForm(WM_FORM_MSG, 6, HighLow(High, Low)); }

bool cmBroadCastMsg(int Msg, qintptr WParam, qintptr LParam) { return PostAppMessage(MainForm(), Msg, WParam, LParam); }

void cmShutDown() { PostToMainForm(WM_CLOSE, 0, 0); }

// --- Other routines ---

void Log(const QString& S) { qDebug().noquote() << S; }

void cmShowMessage(const QString& S) { cmMessageBox(nullptr, S, QStringLiteral("HXTS"), 0); }

int cmMessageBox(QWidget* Window, const QString& Text, const QString& Caption, int Flags) {
  enum { IDOK = 1, IDCANCEL, IDABORT, IDRETRY, IDIGNORE, IDYES, IDNO };
  QMessageBox box(Window);
  box.setWindowTitle(Caption);
  box.setText(Text);
  // Modal to this application only: a system-wide modal box would block others.
  box.setWindowModality(Qt::ApplicationModal);
  switch (Flags & 0xF0) {
    case 0x10: box.setIcon(QMessageBox::Critical); break;
    case 0x20: box.setIcon(QMessageBox::Question); break;
    case 0x30: box.setIcon(QMessageBox::Warning); break;
    case 0x40: box.setIcon(QMessageBox::Information); break;
    default: break;
  }
  struct Choice { QMessageBox::StandardButton button; int id; };
  std::vector<Choice> choices;
  switch (Flags & 0x0F) {
    case 1: choices = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}}; break;
    case 2: choices = {{QMessageBox::Abort, IDABORT}, {QMessageBox::Retry, IDRETRY}, {QMessageBox::Ignore, IDIGNORE}}; break;
    case 3: choices = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}}; break;
    case 4: choices = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}}; break;
    case 5: choices = {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}}; break;
    default: choices = {{QMessageBox::Ok, IDOK}}; break;
  }
  QMessageBox::StandardButtons buttons;
  for (const Choice& c : choices) buttons |= c.button;
  box.setStandardButtons(buttons);
  const int chosen = box.exec();
  for (const Choice& c : choices)
    if (c.button == chosen) return c.id;
  return IDCANCEL;
}

void cmFormTopMost(QWidget* Form) {
  if (!Form) return;
  const QRect geometry = Form->geometry();
  const bool visible = Form->isVisible();
  Form->setWindowFlag(Qt::WindowStaysOnTopHint, true);
  Form->setGeometry(geometry);
  if (visible) Form->show();
}

bool cmExeProgram(const QByteArray& CommandLine) {
  const QFileInfo file(NativePath(FromAnsi(CommandLine)));
  if (!file.exists() || !file.isFile()) return false;
  return cmExecProgram(file.absoluteFilePath());
}

bool cmExecProgram(const QString& FileName) {
  // Started as a program of its own, never through a shell.
  QString error;
  const QString path = QFileInfo(NativePath(FileName)).absoluteFilePath();
  if (!StartProgram(path, {}, nullptr, &error)) {
    Note(QStringLiteral("UCommSrc: could not start %1: %2").arg(path, error));
    return false;
  }
  return true;
}

void cmSetFlagKeyData(bool On, quint32& Flags) {
  if (On) Flags |= (1u << 30) | (1u << 29);
  else Flags &= ~((1u << 30) | (1u << 29));
}

void cmSetFlagConData(bool On, quint32& Flags) {
  if (On) Flags |= (1u << 30) | (1u << 28);
  else Flags &= ~((1u << 30) | (1u << 28));
}

bool cmCheckFlagFirst(quint32 Flags) { return Flags & (1u << 31); }
bool cmCheckFlagNext(quint32 Flags) { return Flags & (1u << 30); }
bool cmCheckFlagKeyData(quint32 Flags) { return Flags & (1u << 29); }
bool cmCheckFlagConData(quint32 Flags) { return Flags & (1u << 28); }

void cmStrParse(QChar Sep, const QString& Text, TStringList& List) {
  qsizetype start = 0;
  for (qsizetype i = 0; i < Text.size(); ++i) {
    if (Text[i] == Sep) {
      List.Add(Text.mid(start, i - start));
      start = i + 1;
    }
  }
  List.Add(Text.mid(start));
}

void cmAStrParse(char Sep, const QByteArray& Text, QList<QByteArray>& List) {
  qsizetype start = 0;
  for (qsizetype i = 0; i < Text.size(); ++i) {
    if (Text[i] == Sep) {
      List.append(Text.mid(start, i - start));
      start = i + 1;
    }
  }
  List.append(Text.mid(start));
}

QTreeWidgetItem* cmFindNode(QTreeWidgetItem* Node, const QString& Text) { return ::FindNode(Node, Text); }

QTreeWidgetItem* cmFindRootNode(QTreeWidget* TreeView, const QString& Text) {
  return ::FindRootNode(TreeView, Text);
}

int cmFindFiles(const QString& Path, const QString& Mask, TStringList& List, bool Recurse) {
  const QChar sep = Path.endsWith(u'\\') ? u'\\' : u'/';
  QString prefix = Path;
  if (!prefix.isEmpty() && !prefix.endsWith(u'\\') && !prefix.endsWith(u'/')) prefix += sep;
  const QDir dir(NativePath(prefix.isEmpty() ? QStringLiteral(".") : prefix));
  int count = 0;
  const QFileInfoList files =
      dir.entryInfoList({Mask.isEmpty() ? QStringLiteral("*") : Mask}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
  for (const QFileInfo& f : files) {
    List.Add(prefix + f.fileName());
    ++count;
  }
  if (!Recurse) return count;
  const QFileInfoList folders = dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
  for (const QFileInfo& d : folders) {
    // Hidden folders and links to folders are not entered: a link can loop.
    if (d.isSymLink() || d.fileName().startsWith(u'.')) continue;
    count += cmFindFiles(prefix + d.fileName() + sep, Mask, List, true);
  }
  return count;
}

bool cmCompress(const QString& Source, const QString& Dest, QString* Error) {
  return ZlibFileToFile(true, Source, Dest, Error, 0);
}

bool cmDecompress(const QString& Source, const QString& Dest, QString* Error, qint64 MaxOutput) {
  return ZlibFileToFile(false, Source, Dest, Error, MaxOutput);
}

bool cmCompressStreamFile(QIODevice* Stream, const QString& FileName, QString* Error) {
  if (!Stream || !Stream->isReadable() || !Stream->seek(0)) return Fail(Error, QStringLiteral("no stream to compress"));
  QSaveFile out(NativePath(FileName));
  if (!out.open(QIODevice::WriteOnly)) return Fail(Error, QStringLiteral("could not write %1").arg(FileName));
  const bool ok = RunZlib(
      true, [&] { return Stream->read(kPiece); },
      [&](const char* d, qint64 n) { return out.write(d, n) == n; }, 0, Error);
  if (!ok) {
    out.cancelWriting();
    return false;
  }
  return CommitFile(out, Error);
}

bool cmDeCompressFileStream(const QString& FileName, QIODevice* Stream, QString* Error, qint64 MaxOutput) {
  QFile in(NativePath(FileName));
  if (!in.exists()) return Fail(Error, QStringLiteral("Source file does not exist"));
  if (!Stream || !Stream->isWritable()) return Fail(Error, QStringLiteral("no stream to write"));
  if (!in.open(QIODevice::ReadOnly)) return Fail(Error, QStringLiteral("could not read %1").arg(FileName));
  // Gathered first: a corrupt or oversized file leaves the stream as it was.
  QByteArray data;
  const bool ok = RunZlib(
      false, [&] { return in.read(kPiece); },
      [&](const char* d, qint64 n) {
        data.append(d, n);
        return true;
      },
      MaxOutput, Error);
  if (!ok) return false;
  if (!Stream->seek(0) || Stream->write(data) != data.size()) return Fail(Error, QStringLiteral("could not write the stream"));
  if (auto* buffer = qobject_cast<QBuffer*>(Stream)) buffer->buffer().truncate(data.size());
  Stream->seek(0);
  return true;
}

// --- THash ---

THash::THash(int Size) : Buckets(static_cast<size_t>(std::max(Size, 1)), nullptr) {}

THash::~THash() { Clear(); }

quint32 THash::HashOf(const QByteArray& Key) const {
  quint32 h = 0;
  for (char c : Key) h = ((h << 2) | (h >> 30)) ^ static_cast<unsigned char>(c);
  return h;
}

void THash::Add(const QByteArray& Key, void* Value) {
  const size_t b = HashOf(Key) % Buckets.size();
  Buckets[b] = new THashItem{Buckets[b], Key, Value};
}

THash::THashItem** THash::Find(const QByteArray& Key) const {
  auto** link = const_cast<THashItem**>(&Buckets[HashOf(Key) % Buckets.size()]);
  while (*link && (*link)->Key != Key) link = &(*link)->Next;
  return link;
}

void* THash::ValueOf(const QByteArray& Key) const {
  THashItem* item = *Find(Key);
  return item ? item->Value : nullptr;
}

bool THash::Modify(const QByteArray& Key, void* Value) {
  THashItem* item = *Find(Key);
  if (!item) return false;
  // The replaced block is the table's own: freed, not leaked.
  if (item->Value != Value) std::free(item->Value);
  item->Value = Value;
  return true;
}

void THash::Remove(const QByteArray& Key) {
  THashItem** link = Find(Key);
  THashItem* item = *link;
  if (!item) return;
  *link = item->Next;
  std::free(item->Value);
  delete item;
}

void THash::Clear() {
  for (THashItem*& head : Buckets) {
    while (head) {
      THashItem* next = head->Next;
      std::free(head->Value);
      delete head;
      head = next;
    }
  }
}

}  // namespace kivo::UCommSrc
