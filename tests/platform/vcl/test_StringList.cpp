/*
 * Exercises a list of lines, each with an optional object pointer, that can be kept sorted,
 * searched by name and turned into text and back. The tests go from checked indexes and ordering
 * to name=value lines, then to line ends, quoting, CP949 files and copying between lists.
 * Operations that are refused show it in their result, as false, -1, null or an empty text, and
 * the tests then check that the list is unchanged in several of these cases.
 */
#include "platform/vcl/StringList.h"
#include "tests/support/TempHome.h"
#include "tests/support/Utf16Text.h"

#include <gtest/gtest.h>

using namespace kivo;

namespace {

using kivo::test::U;

TStringList Of(const QStringList& lines)
{
    TStringList l;
    l.AddStrings(lines);
    return l;
}

}  // namespace

TEST(StringList, IndexedAccessIsChecked)
{
    TStringList l;
    int tag = 0;
    EXPECT_EQ(l.Add("a"), 0);
    EXPECT_EQ(l.AddObject("b", &tag), 1);
    EXPECT_TRUE(l.Insert(0, "first"));
    EXPECT_TRUE(l.Insert(3, "last"));  // Count() is a valid place
    EXPECT_EQ(l.ToStringList(), QStringList({"first", "a", "b", "last"}));
    // "b" was added at index 1; the insertion at 0 pushed it to 2 and its object went along.
    EXPECT_EQ(l.Objects(2), &tag);
    EXPECT_EQ(l[1], "a");

    // With four lines the valid places for an insertion are 0 to 4, while reading, deleting and
    // moving stop at 3.
    EXPECT_FALSE(l.Insert(9, "x"));
    EXPECT_FALSE(l.Insert(-1, "x"));
    EXPECT_EQ(l.Strings(4), "");
    EXPECT_EQ(l.Strings(-1), "");
    EXPECT_EQ(l.Objects(4), nullptr);
    EXPECT_FALSE(l.SetStrings(4, "x"));
    EXPECT_FALSE(l.Delete(4));
    EXPECT_FALSE(l.Exchange(0, 4));
    EXPECT_FALSE(l.Move(0, 4));
    EXPECT_EQ(l.Count(), 4);

    EXPECT_TRUE(l.SetStrings(0, "zero"));
    EXPECT_TRUE(l.Exchange(0, 3));
    EXPECT_EQ(l.ToStringList(), QStringList({"last", "a", "b", "zero"}));
    // The line is taken out at 2 and put in at 0, so "last" and "a" each move down by one.
    EXPECT_TRUE(l.Move(2, 0));  // the object goes with its line
    EXPECT_EQ(l.ToStringList(), QStringList({"b", "last", "a", "zero"}));
    EXPECT_EQ(l.Objects(0), &tag);
    EXPECT_TRUE(l.Delete(0));
    // "last" is now in front and has no object; the tag left together with "b".
    EXPECT_EQ(l.Objects(0), nullptr);
    l.Clear();
    EXPECT_EQ(l.Count(), 0);
}

TEST(StringList, IndexOfIgnoresCaseUnlessCaseSensitive)
{
    TStringList l = Of({"HXCOM.exe", U(u"\uAC00\uB098"), "abc"});
    EXPECT_EQ(l.IndexOf("hxcom.EXE"), 0);
    EXPECT_EQ(l.IndexOf(U(u"\uAC00\uB098")), 1);
    // A line has to match as a whole, so the beginning of "abc" is not enough.
    EXPECT_EQ(l.IndexOf("ab"), -1);
    l.SetCaseSensitive(true);
    EXPECT_EQ(l.IndexOf("hxcom.EXE"), -1);
    EXPECT_EQ(l.IndexOf("HXCOM.exe"), 0);
}

TEST(StringList, SortedListsAndDuplicates)
{
    struct Case {
        TDuplicates dups;
        QStringList expected;
        int dupResult;  // what adding "b" again returns
    } cases[] = {
        {dupIgnore, {"a", "B", "c"}, 1},
        {dupAccept, {"a", "b", "B", "c"}, 1},
        {dupError, {"a", "B", "c"}, -1},
    };
    // Adding c, a and B gives a, B, c under each rule. The added "b" then equals "B": dupIgnore
    // returns the index of the line already there, dupAccept puts the new line in front of it at
    // 1, and dupError returns -1 and adds nothing.
    for (const auto& c : cases) {
        TStringList l;
        l.SetSorted(true);
        l.SetDuplicates(c.dups);
        EXPECT_EQ(l.Add("c"), 0);
        EXPECT_EQ(l.Add("a"), 0);
        EXPECT_EQ(l.Add("B"), 1);
        EXPECT_EQ(l.Add("b"), c.dupResult) << int(c.dups);
        EXPECT_EQ(l.ToStringList(), c.expected) << int(c.dups);
        int at = -1;
        EXPECT_TRUE(l.Find("B", at));
        // Among equal lines Find gives the first: under dupAccept index 1 holds "b", although "B"
        // was asked for.
        EXPECT_EQ(at, 1);
        EXPECT_FALSE(l.Find("bb", at));
        // "bb" belongs directly before "c", the last line, so the place is 2 in the lists of three
        // and 3 in the list of four.
        EXPECT_EQ(at, int(c.expected.size()) - 1);  // where it would go
        EXPECT_EQ(l.IndexOf("C"), int(c.expected.size()) - 1);
        // Positional changes would break the order.
        EXPECT_FALSE(l.Insert(0, "z"));
        EXPECT_FALSE(l.SetStrings(0, "z"));
        EXPECT_FALSE(l.Move(0, 1));
        EXPECT_EQ(l.ToStringList(), c.expected);
    }
}

TEST(StringList, SortOrders)
{
    // Case-insensitive by default; '_' and '.' before letters; Korean in
    // dictionary order.
    TStringList l = Of({"b", "_x", "A.1", "a", U(u"\uB098"), "B", U(u"\uAC00"), "10", "9"});
    l.Sort();
    // Digits are compared as characters, not as numbers, so "10" precedes "9". The equal lines "b"
    // and "B" stand in the order they had before.
    EXPECT_EQ(l.ToStringList(),
              QStringList({"10", "9", "_x", "a", "A.1", "b", "B", U(u"\uAC00"), U(u"\uB098")}));
    l.SetCaseSensitive(true);
    l.Sort();
    // With case respected the Latin part follows the character codes: capitals, then the
    // underscore, then small letters.
    EXPECT_EQ(l.ToStringList(),
              QStringList({"10", "9", "A.1", "B", "_x", "a", "b", U(u"\uAC00"), U(u"\uB098")}));

    // Setting Sorted sorts; a case change re-sorts a sorted list.
    TStringList s = Of({"b", "C", "a"});
    s.SetCaseSensitive(true);
    s.SetSorted(true);
    EXPECT_EQ(s.ToStringList(), QStringList({"C", "a", "b"}));
    s.SetCaseSensitive(false);
    EXPECT_EQ(s.ToStringList(), QStringList({"a", "b", "C"}));
}

TEST(StringList, NamesAndValues)
{
    TStringList l = Of({"CODE=001", "name=A=B", "plain", "=empty name", "Empty="});
    EXPECT_EQ(l.Names(0), "CODE");
    // A line without an equals sign has no name. That differs from "=empty name", whose name is
    // empty and which Values("") finds.
    EXPECT_EQ(l.Names(2), "");
    EXPECT_EQ(l.Values("code"), "001");
    EXPECT_EQ(l.Values("NAME"), "A=B");
    EXPECT_EQ(l.Values("plain"), "");
    EXPECT_EQ(l.Values(""), "empty name");
    EXPECT_EQ(l.ValueFromIndex(1), "A=B");
    EXPECT_EQ(l.ValueFromIndex(2), "");
    EXPECT_EQ(l.IndexOfName("empty"), 4);
    EXPECT_EQ(l.IndexOfName("plain"), -1);

    l.SetValues("Code", "002");  // replaced in place
    // The whole line is written anew, so the name takes the spelling of the call: CODE becomes
    // Code.
    EXPECT_EQ(l.Strings(0), "Code=002");
    l.SetValues("new", U(u"\uAC12"));
    EXPECT_EQ(l.Strings(5), U(u"new=\uAC12"));
    l.SetValues("NAME", "");  // an empty value deletes
    EXPECT_EQ(l.IndexOfName("name"), -1);
    // Five lines, plus "new", minus the deleted "name" line, makes five again.
    EXPECT_EQ(l.Count(), 5);

    TStringList sorted;
    sorted.SetSorted(true);
    sorted.AddStrings(QStringList{"a=1", "m=2", "z=3"});
    // SetStrings is refused on a sorted list, but SetValues has to work there and keep the order:
    // "b=1" lands between "a=9" and "m=2".
    sorted.SetValues("a", "9");  // "a=9" stays first, "a" < "m"
    sorted.SetValues("b", "1");
    EXPECT_EQ(sorted.ToStringList(), QStringList({"a=9", "b=1", "m=2", "z=3"}));
}

TEST(StringList, TextLineEnds)
{
    struct Case {
        QString text;
        QStringList lines;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"\r\n", {""}},
        {"a\n\rb", {"a", "", "b"}},
        {" blanks kept ", {" blanks kept "}},
    };
    // CR, LF and CRLF each end one line. In "a\n\rb" the two characters are in the other order and
    // count as two ends, which leaves an empty line between. An end after the last line adds
    // nothing, so "\r\n" alone is one empty line.
    for (const auto& c : cases) {
        TStringList l;
        l.SetText(c.text);
        EXPECT_EQ(l.ToStringList(), c.lines) << c.text.toStdString();
    }
    EXPECT_EQ(Of({"a", "", "b"}).Text(), "a\r\n\r\nb\r\n");
    EXPECT_EQ(Of({}).Text(), "");
}

TEST(StringList, CommaTextQuoting)
{
    struct Case {
        QStringList lines;
        QString text;
    } cases[] = {
        {{}, ""},
        {{""}, "\"\""},
        {{"a", "b"}, "a,b"},
        {{"a b", "c"}, "\"a b\",c"},
        {{"x,y", "say \"hi\""}, "\"x,y\",\"say \"\"hi\"\"\""},
        {{"a", "", "b"}, "a,,b"},
        {{"a", ""}, "a,"},
        {{U(u"\uD55C \uAE00"), "tab\there"}, U(u"\"\uD55C \uAE00\",\"tab\there\"")},
    };
    // A single empty line is written as a pair of quotes, since an empty text already means no
    // lines at all. With more lines the commas suffice, as in "a,,b". Parsing each text must give
    // back the lines it came from.
    for (const auto& c : cases) {
        const TStringList l = Of(c.lines);
        EXPECT_EQ(l.CommaText(), c.text);
        TStringList back;
        back.SetCommaText(c.text);
        EXPECT_EQ(back.ToStringList(), c.lines) << c.text.toStdString();
    }

    struct Parse {
        QString text;
        QStringList lines;
    } parses[] = {
        {"  a ,  b  ", {"a", "b"}},            // blanks around pieces
        {"a b,c", {"a", "b", "c"}},            // a blank separates too
        {"\"a\"b,c", {"a", "b", "c"}},         // text after a closing quote starts a piece
        {"\"unclosed, rest", {"unclosed, rest"}},
        {",", {"", ""}},
        {QString::fromLatin1("a,b\0c,d", 7), {"a", "b"}},  // a NUL ends the text
    };
    // A lone comma separates two empty pieces, and a quote left open runs to the end of the text.
    // The NUL sample passes its length of 7 so that the part after the NUL reaches the parser and
    // is seen to be ignored.
    for (const auto& p : parses) {
        TStringList l;
        l.SetCommaText(p.text);
        EXPECT_EQ(l.ToStringList(), p.lines) << p.text.toStdString();
    }
}

TEST(StringList, DelimitedTextWithOwnCharacters)
{
    TStringList l;
    l.SetDelimiter(u'|');
    l.SetQuoteChar(u'\'');
    // Without strict mode a blank still separates, so "a b" becomes two lines. A doubled quote
    // inside quotes stands for one, which turns 'it''s' into it's.
    l.SetDelimitedText("a b|'c|d'|'it''s'");
    EXPECT_EQ(l.ToStringList(), QStringList({"a", "b", "c|d", "it's"}));
    EXPECT_EQ(l.DelimitedText(), "a|b|'c|d'|'it''s'");

    // In strict mode the delimiter alone splits and blanks belong to the lines. The two bars at
    // the end therefore give two empty lines, four in all.
    l.SetStrictDelimiter(true);
    l.SetDelimitedText(" a b | c ||");
    EXPECT_EQ(l.ToStringList(), QStringList({" a b ", " c ", "", ""}));
    EXPECT_EQ(l.DelimitedText(), " a b | c ||");
    // CommaText keeps to its own characters and leaves the properties alone.
    EXPECT_EQ(l.CommaText(), "\" a b \",\" c \",,");
    EXPECT_EQ(l.Delimiter(), u'|');
}

TEST(StringList, FilesInCp949)
{
    test::TempHome home;
    const QString f = home.file("list.txt");
    TStringList l = Of({U(u"\uAE30\uBCF8\uC124\uC815"), "005930;Samsung", ""});
    ASSERT_TRUE(l.SaveToFile(f));
    // The empty last line is stored as a CRLF of its own; without it the loaded list would be one
    // line short.
    EXPECT_EQ(home.read("list.txt"), QByteArray("\xB1\xE2\xBA\xBB\xBC\xB3\xC1\xA4\r\n005930;Samsung\r\n\r\n"));
    TStringList back;
    // The old line must be gone after loading, which shows that the file replaces the contents
    // instead of being added to them.
    back.Add("old");
    ASSERT_TRUE(back.LoadFromFile(f));
    EXPECT_EQ(back.ToStringList(), l.ToStringList());

    home.write("lf.txt", "one\ntwo");
    ASSERT_TRUE(back.LoadFromFile(home.file("lf.txt")));
    EXPECT_EQ(back.ToStringList(), QStringList({"one", "two"}));

    EXPECT_FALSE(back.LoadFromFile(home.file("missing.txt")));
    EXPECT_EQ(back.Count(), 2);  // unchanged
    EXPECT_FALSE(l.SaveToFile(home.file("no/such/dir/x.txt")));

    // What the code page lacks is stored as '?', as the ANSI file functions do.
    ASSERT_TRUE(Of({U(u"x😀")}).SaveToFile(f));
    // The emoji takes two UTF-16 units in the QString but must give one question mark, not two.
    EXPECT_EQ(home.read("list.txt"), QByteArray("x?\r\n"));
}

TEST(StringList, AssignAndAddStrings)
{
    int tag = 0;
    TStringList src;
    src.AddObject("b", &tag);
    src.Add("a");
    src.Add("A");

    TStringList dst;
    dst.Add("gone");
    dst.Assign(src);
    EXPECT_EQ(dst.ToStringList(), QStringList({"b", "a", "A"}));
    EXPECT_EQ(dst.Objects(0), &tag);

    TStringList sorted;  // the target keeps its own rules
    sorted.SetSorted(true);
    sorted.Assign(src);
    // The lines arrive as b, a, A. They are put in order, and "A" is dropped as a repeat of "a"
    // because the target is sorted and ignores duplicates unless told otherwise.
    EXPECT_EQ(sorted.ToStringList(), QStringList({"a", "b"}));

    // The source grows while it is being read here, so the loop must not run on into the lines it
    // has just added: three lines become six.
    dst.AddStrings(dst);  // adding a list to itself doubles it
    EXPECT_EQ(dst.Count(), 6);
    // Emptying the target before copying would also empty the source, as both are the same list,
    // and leave a count of 0.
    dst.Assign(dst);
    EXPECT_EQ(dst.Count(), 6);
}
