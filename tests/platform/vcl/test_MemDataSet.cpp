/*
 * Takes an in-memory dataset through append, post, a walk over its records and close, to pin when
 * a record starts to count and what reads outside the rows give.
 */
#include "platform/vcl/MemDataSet.h"

#include <gtest/gtest.h>

using namespace kivo;

TEST(MemDataSet, AppendPostWalkAndClose)
{
    TMemDataSet ds;
    ds.SetFieldNames({"CODE", "QTY"});
    ds.Append();  // closed: nothing happens
    ds.Post();
    EXPECT_EQ(ds.RecordCount(), 0);
    ds.Open();
    EXPECT_TRUE(ds.Active());
    ds.Append();
    ds.SetFieldText("CODE", "A");
    ds.SetFieldText("NOPE", "x");
    EXPECT_EQ(ds.FieldText("CODE"), "A");
    EXPECT_EQ(ds.RecordCount(), 0);  // not yet posted
    ds.Post();
    ds.Append();
    ds.SetFieldText("QTY", "2");
    // This posts the record with QTY "2" and starts an empty one, which the next Post stores as
    // the third.
    ds.Append();  // posts the record before it
    ds.Post();
    ASSERT_EQ(ds.RecordCount(), 3);
    // Cell counts rows from 0: row 0 holds "A", row 1 holds "2", and row 3 lies past the three
    // rows and reads as empty.
    EXPECT_EQ(ds.Cell(1, "QTY"), "2");
    EXPECT_EQ(ds.Cell(3, "QTY"), "");

    QStringList codes;
    for (ds.First(); !ds.Eof(); ds.Next())
        codes << ds.FieldText("CODE");
    EXPECT_EQ(codes, QStringList({"A", "", ""}));
    EXPECT_EQ(ds.FieldText("CODE"), "");  // past the end
    ds.Next();
    EXPECT_TRUE(ds.Eof());

    EXPECT_TRUE(ds.HasField("QTY"));
    EXPECT_FALSE(ds.HasField("qty"));
    ds.Close();
    EXPECT_FALSE(ds.Active());
    EXPECT_EQ(ds.RecordCount(), 0);
}
