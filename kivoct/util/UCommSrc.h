#pragma once
// UCommSrc: the free routines the chart package offers its host, and that the
// updater compiles in too (it packs and splits its request texts with
// cmStrToAChar, cmIntToAChar, cmTrim and cmAStrParse): fixed-width ANSI record
// fields, number and date texts, byte order, price ticks, account and strike
// texts, messages 3025 and 3026 to the host, program start, request flags, a
// string-keyed hash table, file search, and zlib compression of files and streams.
//
// "ANSI" texts are QByteArrays in the Korean ANSI code page (CP949). A fixed-width
// field is a char buffer with its length: nothing is written past it and no
// terminator is added. Numbers are read and written in the default QLocale's
// notation. Failures are results (an empty text, 0, false), never exceptions.
// The routines that reach widgets or the event loop (messages, message boxes,
// program start) belong on the user-interface thread; the rest are pure.
//
//   char field[5];
//   cmIntToAChar(field, sizeof field, -12);   // "-0012"
//   cmSetAddTickPrice(1, 2, 2.99);            // 3.01: one jump sized by 2.99

#include "platform/vcl/StringList.h"
#include "kivoct/util/ChartDateTime.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <cstdint>
#include <vector>

class QIODevice;
class QObject;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace kivo::UCommSrc {

// The kinds of cmStrMove (not the field types of the transaction definitions).
enum TDataType { dtInt, dtStr, dtFlt, dtAtr };

// --- Fixed-width ANSI fields ---
void cmStrToAChar(char* Dest, int Len, const QString& S);
void cmAStrToAChar(char* Dest, int Len, const QByteArray& S);
// Dest is a zero-terminated text in a buffer of Size bytes: S (ANSI) is copied over
// its current text, at most as many bytes as that text has and never past Size.
void cmStrToPAChar(char* Dest, int Size, const QString& S);
void cmIntToAChar(char* Dest, int Len, qint64 Value);
// S trimmed, every "." removed ("0" when empty), as a numeric field.
void cmStrIntToAChar(char* Dest, int Len, const QByteArray& S);
// With Decimals > 0, the integer of S divided by 10^Decimals ("%.*f"); else S.
void cmStrFltMove(char* Dest, int Len, const QByteArray& S, int Decimals);
// The date-time in a Delphi-style pattern (yyyy mm dd hh nn ss zzz, quoted text).
void cmDateTimeToAChar(const QByteArray& Format, char* Dest, int Len, TDateTime DateTime);
void cmStrMove(TDataType Kind, char* Dest, int Len, const QByteArray& S);

// The numeric field rule: "0"-filled, right-aligned, a leading sign in the first
// byte; a text longer than the field keeps its rightmost characters (logged).
void WriteNumericField(char* Dest, int Len, const QByteArray& T);

// --- Numbers and texts ---
int cmStrToInt(const QByteArray& S);
double cmStrToFloat(const QByteArray& S);
double cmStrToFloatDef(const QByteArray& S, double Default);
double cmIntStrToFloat(const QByteArray& S, double Divisor);
// "%.*n": Decimals decimals with thousands separators; empty when not finite.
QByteArray cmFloatToStrEx(double Value, int Decimals);
QByteArray cmIntStrToStr(const QByteArray& S);
QByteArray cmFloatStrToStr(const QByteArray& S, int Decimals);
QByteArray cmFloatStrToStrEx(const QByteArray& S, double Divisor, int Decimals);
// S without the characters up to code 32 at both ends, decoded.
QString cmTrim(const QByteArray& S);
bool cmCompFloat(double A, double B);
bool cmCompFloatEx(double A, double B, double Eps);
double cmDivide(double A, double B);
QByteArray cmStrToAccnt(const QByteArray& S);
double cmStrToExPrice(const QByteArray& S);
int GetSerialNo(const QByteArray& S);

// --- Dates and times (texts with ":" removed and trimmed; "now" is the clock's) ---
TDateTime cmStrToTime(const QByteArray& S);
TDateTime cmStrToDate(const QByteArray& S);
QByteArray cmStrToStrTime(const QByteArray& S);
QByteArray cmStrToStrDate(const QByteArray& S);
QByteArray cmDateTimeToStr(const QByteArray& Format, TDateTime DateTime);
int cmStrTimeToInt(const QByteArray& S);
// Whole days between the date YYYYMMDD and now, plus 2; -1 for an invalid date.
int cmRemainDays(const QByteArray& S);
// Whole minutes between that date's midnight and now, over 1440; -1 when invalid.
double cmTimeGap(const QByteArray& S);
// Weekend days from From to To (both YYYYMMDD, both counted): two per whole week,
// then each remaining day that is a Saturday or a Sunday. 0 when either is invalid.
int cmWeekDays(const QByteArray& From, const QByteArray& To);

// --- Byte order ---
quint16 cmByteOrderWord(quint16 Value);
qint32 cmByteOrderInt(qint32 Value);
quint32 cmByteOrderLW(quint32 Value);
// The four bytes within each 32-bit half are reversed; the halves stay in place.
qint64 cmByteOrderInt64(qint64 Value);

// --- Price ticks: 0.01 below 3, 0.05 from 3 up ---
double cmSetAddTickPrice(int Kind, int Ticks, double Price);
double cmTickValue(double Price, int Ticks);

// --- Messages to the host (application messages; see platform/vcl/AppMessage.h) ---
inline constexpr int WM_RECV_MSG = 3025;
inline constexpr int WM_FORM_MSG = 3026;
// 3025, sent at once: wParam the state, lParam the address of a QString holding Msg
// (valid during the call only).
void cmRecvMsg(QObject* Window, int State, const QString& Msg);
void cmFormOpen(qintptr Value);
void cmFormClose(qintptr Value);
void cmFormSize(QObject* Window, int High, int Low);
void cmServiceOpen(qintptr Value);
void cmServiceClose(qintptr Value);
void cmStartService(int High, int Low);
bool cmBroadCastMsg(int Msg, qintptr WParam, qintptr LParam);
void cmShutDown();

// --- Other routines ---
void Log(const QString& S);
void cmShowMessage(const QString& S);
// Windows message box flags (MB_OK ... MB_RETRYCANCEL, MB_ICON*) and results
// (IDOK 1 ... IDNO 7); the box is modal to the application.
int cmMessageBox(QWidget* Window, const QString& Text, const QString& Caption, int Flags);
void cmFormTopMost(QWidget* Form);
// Starts the program whose file is the whole command line ('\' read as '/'),
// without a shell, detached; false when there is no such file or it did not start.
bool cmExeProgram(const QByteArray& CommandLine);
bool cmExecProgram(const QString& FileName);

// Request flags: bit 31 first, 30 next, 29 key data, 28 continued data.
void cmSetFlagKeyData(bool On, quint32& Flags);
void cmSetFlagConData(bool On, quint32& Flags);
bool cmCheckFlagFirst(quint32 Flags);
bool cmCheckFlagNext(quint32 Flags);
bool cmCheckFlagKeyData(quint32 Flags);
bool cmCheckFlagConData(quint32 Flags);

// Appends every piece of Text before each Sep, then the remainder (even empty);
// the ANSI form keeps its pieces as ANSI bytes.
void cmStrParse(QChar Sep, const QString& Text, TStringList& List);
void cmAStrParse(char Sep, const QByteArray& Text, QList<QByteArray>& List);

QTreeWidgetItem* cmFindNode(QTreeWidgetItem* Node, const QString& Text);
QTreeWidgetItem* cmFindRootNode(QTreeWidget* TreeView, const QString& Text);

// Appends Path + name of every file matching Mask (hidden ones included; a name
// beginning with "." is hidden); with Recurse, repeats in every folder that is not
// hidden, never through a symbolic link. Path may end in '/' or '\'. Returns the
// number of names appended.
int cmFindFiles(const QString& Path, const QString& Mask, TStringList& List, bool Recurse);

// zlib streams (not gzip) at level 9, in pieces of 2048 bytes. A missing source
// gives false with "Source file does not exist". Decompression stops at MaxOutput
// bytes and on a corrupt stream, reporting failure; a file is written under a
// temporary name and put in place only when complete.
inline constexpr qint64 kDefaultDecompressBound = qint64(1) << 30;
bool cmCompress(const QString& Source, const QString& Dest, QString* Error = nullptr);
bool cmDecompress(const QString& Source, const QString& Dest, QString* Error = nullptr,
                  qint64 MaxOutput = kDefaultDecompressBound);
bool cmCompressStreamFile(QIODevice* Stream, const QString& FileName, QString* Error = nullptr);
// Replaces Stream's content from position 0 and leaves it at position 0.
bool cmDeCompressFileStream(const QString& FileName, QIODevice* Stream, QString* Error = nullptr,
                            qint64 MaxOutput = kDefaultDecompressBound);

// A table of memory blocks by ANSI key; the newest entry of a key is found first.
class THash {
public:
  explicit THash(int Size);
  virtual ~THash();
  THash(const THash&) = delete;
  THash& operator=(const THash&) = delete;

  // Value: a block the table takes over (freed with std::free); may be null.
  void Add(const QByteArray& Key, void* Value);
  void* ValueOf(const QByteArray& Key) const;
  // Replaces the block of the newest entry of Key, freeing the one it replaces.
  bool Modify(const QByteArray& Key, void* Value);
  void Remove(const QByteArray& Key);
  void Clear();

  virtual quint32 HashOf(const QByteArray& Key) const;
  int BucketCount() const { return static_cast<int>(Buckets.size()); }

private:
  struct THashItem {
    THashItem* Next;
    QByteArray Key;
    void* Value;
  };
  THashItem** Find(const QByteArray& Key) const;
  std::vector<THashItem*> Buckets;
};

}  // namespace kivo::UCommSrc
