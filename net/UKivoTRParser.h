#pragma once
// Reader and writer of the transaction definition files ("<group>.RQ" for
// requests, "<group>.SB" for subscriptions) in the folder TRPath.
//
// A file is CP949 text of comma-separated lines with "//" comments. A
// transaction is a block from "BEGIN_MAP,<map name>" to "END_MAP"; Parse puts
// one block into a grid of 301 rows of 11 tokens, which the transaction item
// reads through GetTokens(row, col) for rows 0 .. RecordCount.
//
// Source keeps the file as it was read: raw CP949 lines with their own line
// ends. Deleting or replacing a block rewrites the file with every other line
// byte for byte as it stood; new lines are written in CP949 with CRLF.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

// Fields of one line and rows of the token grid.
inline constexpr int TRTokenCount = 11;
inline constexpr int TRGridRows = 301;

// One row of the token grid: the fields of one line.
using TTokens = std::array<QString, TRTokenCount>;

class TTRParser {
public:
    TTRParser();
    ~TTRParser();
    TTRParser(const TTRParser&) = delete;
    TTRParser& operator=(const TTRParser&) = delete;

    // Folder of the definition files.
    const QString& TRPath() const { return FTRPath; }
    void SetTRPath(const QString& Value) { FTRPath = Value; }
    // Group of the file loaded last (its name before the first ".").
    const QString& TRGroup() const { return FTRGroup; }
    // Lines of the file loaded last, as raw bytes, each with its own line end
    // (the last line of a file may have none).
    const QList<QByteArray>& Source() const { return FSource; }

    // Line index in Source of the parsed block's BEGIN_MAP line; -1 when none.
    int StartPos() const { return FStartPos; }
    // Line index in Source of the parsed block's END_MAP line; -1 when none.
    int EndPos() const { return FEndPos; }
    // 0 after construction; 1 after a Parse that found no block or an empty
    // one; else 1 + the number of body lines in the grid. Row RecordCount holds
    // the END_MAP line when there is one. At most 300: a block of more than 299
    // body lines keeps its first 299 (the rest are dropped and logged) while
    // EndPos still names its real END_MAP line.
    int RecordCount() const { return FRecordCount; }

    // Reads TRPath/FileName into Source (after clearing it) and sets TRGroup.
    // False when the file is missing or unreadable, or when FileName is no
    // plain file name, has no "." or begins with one.
    bool LoadFile(const QString& FileName);

    // Finds the first block whose BEGIN_MAP names TRName (the map name, "A.B")
    // and fills the grid with it. Returns RecordCount, or 0 when no such block.
    int Parse(const QString& TRName);

    // Splits one line into Tokens (at most 11 fields). Returns the number of
    // fields; 0 for an empty or comment line (Tokens then unchanged when the
    // line is blank) and for a line of more than 11 fields.
    static int ParseLn(const QString& Line, TTokens& Tokens);

    // Appends TRGroup + "." + map name for every BEGIN_MAP line of Source.
    void LoadTRList(QStringList& TRList);

    // One cell of the grid; empty text (or nothing done) outside it.
    QString GetTokens(int Row, int Col) const;
    void SetTokens(int Row, int Col, const QString& Value);

    // Replaces Source by the given lines (encoded to CP949; no line ends).
    void SetSource(const QStringList& List);
    // Replaces Source by the given raw lines, with or without their line ends.
    void SetSource(const QList<QByteArray>& Lines);

    // Removes the block of TRName ("<group>.A.B") from <group>.RQ / .SB.
    // False when the name is not of that form or its group is no plain file
    // name, when the file or block is missing, when the block has no body lines
    // or no END_MAP (it is then left in place), or when the file cannot be written.
    bool DeleteRQ(const QString& TRName);
    bool DeleteSB(const QString& TRName);

    // Replaces the block of TRName in <group>.RQ / .SB by TRFields (the whole
    // new block, its BEGIN_MAP and END_MAP lines included), appended at the end
    // of the file; a missing file is created. An old block is removed only when
    // it has body lines and an END_MAP line. False when the name is refused, an
    // existing file cannot be read, a line holds characters that CP949 cannot
    // (nothing is written then), or the file cannot be written.
    bool SaveRQ(const QString& TRName, const QStringList& TRFields);
    bool SaveSB(const QString& TRName, const QStringList& TRFields);

private:
    bool DeleteBlock(const QString& TRName, const QString& Ext);
    bool SaveBlock(const QString& TRName, const QStringList& TRFields, const QString& Ext);
    bool WriteSource(const QString& FileName);
    QString Where(int Line) const;

    QString FTRPath;
    QString FTRGroup;
    QString FFileName;  // full path of the file Source came from; empty after SetSource
    QList<QByteArray> FSource;
    std::vector<TTokens> FTokens;  // TRGridRows rows
    TTokens FListTokens;  // LoadTRList's own row
    int FStartPos = -1;
    int FEndPos = -1;
    int FRecordCount = 0;
};
