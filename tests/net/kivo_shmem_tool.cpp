// Writes the code and account tables of the suite into a shared-memory area
// and drives the area's lock, for the tests and for trying out the code
// pickers. It reads one command per line on stdin and answers one line:
//   name N            use the share name N as it stands
//   path DIR          take the share name from DIR/HXSERVER.INF (the default
//                     is the program's folder)
//   open writer|reader [SIZE]
//   tables            add and fill KSPCODE, KDQCODE, KSPUPCODE, KDQUPCODE,
//                     FUTCODE, OPTCODE and ACCNT with sample content
//   add NAME RECSIZE RECCNT | ptr NAME | int NAME OFFSET | text NAME OFFSET LEN
//   count | size | clear | begin-read | end-read | begin-write | end-write | exit
// The area lives while the program runs: keep it running (stdin open) for as
// long as the tables are to be read. Example:
//   (echo "name DEMO_GLOBAL"; echo "open writer"; echo tables; cat) | kivo_shmem_tool

#include "net/UKivoShMem.h"
#include "platform/win32/CodePage.h"

#include <QCoreApplication>

#include <cstdint>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>

using namespace kivo;

namespace {

// The sizes follow from the layouts written below: KSPCODE is 8 + 1501 * 112 bytes, KDQCODE 8 +
// 1001 * 112, the sector tables 8 + 101 * 112, FUTCODE 16 + 8 * 112 and ACCNT 8 + 400 * 79.
// OPTCODE has 24 bytes of head, 76 rows of 1128 and a 64-byte month list.
constexpr int kKspSize = 168120, kKdqSize = 112120, kUpSize = 11320, kFutSize = 912, kOptSize = 85816,
              kAccntSize = 31608;

// Copied bytewise because base + offset need not be aligned for the type; PutDouble does the same.
void PutInt(char* base, int offset, std::int32_t v)
{
    std::memcpy(base + offset, &v, sizeof v);
}

void PutDouble(char* base, int offset, double v)
{
    std::memcpy(base + offset, &v, sizeof v);
}

// Width counts bytes after ToAnsi, not characters. The field is zeroed first, so a shorter text
// ends in zeros, while one that fills the field, such as "101" in 3 bytes, has no terminator.
void PutText(char* base, int offset, int width, const QString& text)
{
    const QByteArray bytes = ToAnsi(text);
    std::memset(base + offset, 0, std::size_t(width));
    std::memcpy(base + offset, bytes.constData(), std::size_t(std::min<qsizetype>(bytes.size(), width)));
}

// A stock or sector table: count, padding, 112-byte TSTK_CODE entries.
void FillStocks(char* t, const QList<QPair<QString, QString>>& codes, double basePrice)
{
    PutInt(t, 0, std::int32_t(codes.size()));
    for (int i = 0; i < codes.size(); ++i) {
        // Entries start after the 8-byte head, so the second one lies at offset 120.
        char* e = t + 8 + 112 * i;
        PutInt(e, 0, 1);
        PutText(e, 4, 32, codes[i].first);
        PutText(e, 36, 40, codes[i].second);
        // Each entry is priced 1000 above the one before, with bounds 30 percent either side: for
        // base 70000 the second entry gets 71000, 92300 and 49700.
        PutDouble(e, 88, basePrice + 1000 * i);
        PutDouble(e, 96, (basePrice + 1000 * i) * 1.3);
        PutDouble(e, 104, (basePrice + 1000 * i) * 0.7);
    }
}

// One 112-byte TCODE_DATA.
void PutCode(char* e, const QString& code, const QString& name, double base, int expire)
{
    // There is no leading integer as in the stock entries, so the name starts at 32 here and not
    // at 36.
    PutText(e, 0, 32, code);
    PutText(e, 32, 40, name);
    PutDouble(e, 72, base);
    PutDouble(e, 80, base * 1.1);
    PutDouble(e, 88, base * 0.9);
    PutInt(e, 96, expire);
}

// Needs an opened area. It can be repeated, since tables already present are reused and filled
// again.
bool WriteTables(TKivoShMem& mem, QString* error)
{
    const struct {
        const char* name;
        int size;
    } tables[] = {{"KSPCODE", kKspSize},  {"KDQCODE", kKdqSize}, {"KSPUPCODE", kUpSize}, {"KDQUPCODE", kUpSize},
                  {"FUTCODE", kFutSize},  {"OPTCODE", kOptSize}, {"ACCNT", kAccntSize}};
    // All tables are made sure of before BeginWrite: the early return then leaves no write lock
    // behind, and the lookups below have a table to find.
    for (const auto& t : tables) {
        if (!mem.GetSharePtr(t.name) && !mem.AddTable(t.name, t.size, 1)) {
            *error = QStringLiteral("cannot add %1").arg(QLatin1String(t.name));
            return false;
        }
    }
    mem.BeginWrite();
    auto at = [&](const char* name) { return static_cast<char*>(mem.GetSharePtr(name)); };
    FillStocks(at("KSPCODE"),
               {{QStringLiteral("005930"), QStringLiteral("삼성전자")},
                {QStringLiteral("000660"), QStringLiteral("SK하이닉스")},
                {QStringLiteral("035420"), QStringLiteral("NAVER")}},
               70000);
    FillStocks(at("KDQCODE"),
               {{QStringLiteral("247540"), QStringLiteral("에코프로비엠")},
                {QStringLiteral("091990"), QStringLiteral("셀트리온헬스케어")}},
               90000);
    FillStocks(at("KSPUPCODE"), {{QStringLiteral("001"), QStringLiteral("종합")}, {QStringLiteral("002"), QStringLiteral("대형주")}},
               2500);
    FillStocks(at("KDQUPCODE"), {{QStringLiteral("001"), QStringLiteral("KOSDAQ 종합")}}, 800);

    char* fut = at("FUTCODE");
    // Zeroed as a whole because only part of the record is filled below; unused entries then read
    // as empty.
    std::memset(fut, 0, kFutSize);
    PutText(fut, 0, 3, QStringLiteral("101"));
    PutText(fut, 3, 8, QStringLiteral("TRN10001"));
    const char* futs[][2] = {{"101V3000", "F 2603"}, {"101V6000", "F 2606"}, {"101V9000", "F 2609"},
                             {"101VC000", "F 2612"}, {"401V3V6S", "SP 2603-2606"}, {"401V3V9S", "SP 2603-2609"},
                             {"401V3VCS", "SP 2603-2612"}};
    // Seven entries are in use; the record has room for an eighth.
    PutInt(fut, 12, 7);
    for (int i = 0; i < 7; ++i)
        PutCode(fut + 16 + 112 * i, QLatin1String(futs[i][0]), QLatin1String(futs[i][1]), 350.0 + i, 20260312);

    char* opt = at("OPTCODE");
    std::memset(opt, 0, kOptSize);
    PutText(opt, 0, 3, QStringLiteral("101"));
    PutText(opt, 3, 8, QStringLiteral("TRN10002"));
    const int rows = 5;
    // Two months and five rows are in use, out of the five months per row and 76 rows that fit.
    PutInt(opt, 12, 2);
    PutInt(opt, 16, rows);
    for (int i = 0; i < rows; ++i) {
        // A row holds the strike at 0, calls from 8 and puts from 568, with one 112-byte entry per
        // month on each side: 8 + 5 * 112 = 568, and 568 + 5 * 112 = 1128.
        char* row = opt + 24 + 1128 * i;
        const double strike = 360.0 - 2.5 * i;
        PutDouble(row, 0, strike);
        for (int m = 0; m < 2; ++m) {
            // The code takes the strike without its fraction, while the name keeps it: 357.5 gives
            // "201V3357" for the first month's call. The five strikes, 360 down to 350, stay
            // distinct after the cut.
            const QString suffix = QStringLiteral("%1%2").arg(m == 0 ? QLatin1String("V3") : QLatin1String("V4")).arg(int(strike));
            PutCode(row + 8 + 112 * m, QStringLiteral("201") + suffix, QStringLiteral("C %1 %2").arg(m + 3).arg(strike), 2.0 + i, 20260312);
            PutCode(row + 568 + 112 * m, QStringLiteral("301") + suffix, QStringLiteral("P %1 %2").arg(m + 3).arg(strike), 2.5 - 0.3 * i, 20260312);
        }
    }
    for (int m = 0; m < 2; ++m) {
        // The month list begins right behind the last possible row: 24 + 76 * 1128 = 85752.
        char* month = opt + 85752 + 12 * m;
        PutText(month, 0, 4, m == 0 ? QStringLiteral("V3") : QStringLiteral("V4"));
        PutInt(month, 4, 2026);
        PutInt(month, 8, 3 + m);
    }

    char* acc = at("ACCNT");
    std::memset(acc, 0, kAccntSize);
    PutInt(acc, 0, 0);
    PutInt(acc, 4, 2);
    const char* accounts[][3] = {{"12345678901", "123-45-678901", "홍길동"}, {"12345678902", "123-45-678902", "김철수"}};
    for (int i = 0; i < 2; ++i) {
        // The fields written here end at byte 63 of the 79; the rest of the entry stays zero from
        // the memset above.
        char* e = acc + 8 + 79 * i;
        PutText(e, 0, 8, QStringLiteral("01"));
        PutText(e, 8, 15, QString::fromUtf8(accounts[i][0]));
        PutText(e, 23, 20, QString::fromUtf8(accounts[i][1]));
        PutText(e, 43, 20, QString::fromUtf8(accounts[i][2]));
        // No passwords in sample data.
    }
    mem.EndWrite();
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    TKivoShMem mem;
    std::string line;
    // Lets a driving program wait until commands are accepted. endl flushes, which matters when
    // stdout is a pipe and would otherwise be buffered.
    std::cout << "ready" << std::endl;
    // End of input ends the program just as exit does, and with it the area's lifetime.
    while (std::getline(std::cin, line)) {
        std::istringstream in(line);
        // Words missing from the line stay empty, which open uses to notice that no size was
        // given.
        std::string cmd, a, b, c;
        in >> cmd >> a >> b >> c;
        std::string out = "ok";
        if (cmd == "name") {
            // name and path only choose where the share name comes from; the area itself is opened
            // by the open command, so they go before it.
            mem.SetModeShareKey(skString);
            mem.SetShareName(QString::fromStdString(a));
        } else if (cmd == "path") {
            mem.SetModeShareKey(skFile);
            mem.SetPath(QString::fromStdString(a));
        } else if (cmd == "open") {
            mem.SetModeAccess(a == "writer" ? akWriter : akReader);
            // The default is 1048576 bytes; the seven sample tables take 421216 of them, not
            // counting the area's header.
            mem.SetShareSize(b.empty() ? 1 << 20 : std::stoi(b));
            out = mem.Initialize() ? "ok " + std::to_string(mem.ShareSize()) : "error open";
        } else if (cmd == "tables") {
            QString error;
            if (!WriteTables(mem, &error))
                out = "error " + error.toStdString();
        } else if (cmd == "add") {
            out = mem.AddTable(QByteArray::fromStdString(a), std::stoi(b), std::stoi(c)) ? "ok" : "false";
        } else if (cmd == "ptr") {
            const char* p = static_cast<const char*>(mem.GetSharePtr(QByteArray::fromStdString(a)));
            // Answers the distance from the start of the area, since an address would mean nothing
            // in another process.
            out = p ? "ok " + std::to_string(p - static_cast<const char*>(mem.SharePtr())) : "nil";
        } else if (cmd == "int") {
            const char* p = static_cast<const char*>(mem.GetSharePtr(QByteArray::fromStdString(a)));
            std::int32_t v = 0;
            if (p)
                std::memcpy(&v, p + std::stoi(b), sizeof v);
            out = p ? "ok " + std::to_string(v) : "nil";
        } else if (cmd == "text") {
            const char* p = static_cast<const char*>(mem.GetSharePtr(QByteArray::fromStdString(a)));
            out = p ? "ok " + FromAnsiZ(p + std::stoi(b), std::stoi(c)).toStdString() : "nil";
        } else if (cmd == "count") {
            out = "ok " + std::to_string(mem.TableCnt());
        } else if (cmd == "size") {
            out = "ok " + std::to_string(mem.ShareSize());
        } else if (cmd == "clear") {
            mem.Clear();
        } else if (cmd == "begin-read") {
            // The answer comes while the lock is still held, so the driving program decides with
            // end-read how long others have to wait.
            out = mem.BeginRead() ? "ok" : "error";
        } else if (cmd == "end-read") {
            mem.EndRead();
        } else if (cmd == "begin-write") {
            out = mem.BeginWrite() ? "ok" : "error";
        } else if (cmd == "end-write") {
            mem.EndWrite();
        } else if (cmd == "exit") {
            // Answered here because returning skips the common output below; every command gets
            // its one line.
            std::cout << "ok" << std::endl;
            return 0;
        } else {
            out = "error unknown command";
        }
        std::cout << out << std::endl;
    }
    return 0;
}
