// The transaction guard: changes land together or not at all, alone or inside another
// transaction, and the error that made the caller give up is the one left to report.
#include <gtest/gtest.h>

#include "platform/sql/Connection.h"
#include "platform/sql/Transaction.h"

using namespace qv::sql;

namespace {

class TransactionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cn_ = Connection::Open(":memory:", Connection::Mode::Create);
    ASSERT_TRUE(cn_->ExecuteScript(
        "PRAGMA foreign_keys = ON;"
        "CREATE TABLE Area (AreaNId INTEGER PRIMARY KEY, AreaID TEXT COLLATE NOCASE UNIQUE);"
        "CREATE TABLE _SelArea (AreaNId INTEGER REFERENCES Area (AreaNId) DEFERRABLE INITIALLY DEFERRED);"
        "INSERT INTO Area VALUES (1, '001');"));
  }
  int Count(const char* table) { return cn_->Scalar(QString("SELECT count(*) FROM %1").arg(table)).toInt(); }
  bool Insert(int id) {
    return cn_->Execute("INSERT INTO Area VALUES (?, ?)", {id, QString::number(id).rightJustified(3, '0')});
  }

  std::unique_ptr<Connection> cn_;
};

}  // namespace

TEST_F(TransactionTest, ChangesLandTogetherOrNotAtAll) {
  {
    Transaction changes(*cn_);
    ASSERT_TRUE(changes.IsOpen());
    ASSERT_TRUE(Insert(2) && Insert(3));
    ASSERT_TRUE(changes.Commit());
  }
  EXPECT_EQ(Count("Area"), 3);
  {
    Transaction changes(*cn_);
    ASSERT_TRUE(Insert(4));
    EXPECT_FALSE(cn_->Execute("INSERT INTO Area VALUES (5, '001')"));  // a duplicate code
  }                                                                    // given up: the first insert goes too
  EXPECT_EQ(cn_->LastError().code, ErrorCode::DuplicateKey);           // the failing statement's error stays
  EXPECT_EQ(Count("Area"), 3);
  {
    Transaction changes(*cn_);
    ASSERT_TRUE(Insert(6));
    changes.Rollback();
    EXPECT_FALSE(changes.Commit());
  }
  EXPECT_EQ(Count("Area"), 3);
}

// A commit that the database refuses (a reference checked only at the end) undoes everything
// and says why.
TEST_F(TransactionTest, ARefusedCommitUndoesTheChanges) {
  Transaction changes(*cn_);
  ASSERT_TRUE(Insert(7));
  ASSERT_TRUE(cn_->Execute("INSERT INTO _SelArea VALUES (99)"));
  EXPECT_FALSE(changes.Commit());
  EXPECT_TRUE(cn_->LastError().description.contains("FOREIGN KEY", Qt::CaseInsensitive))
      << cn_->LastError().description.toStdString();
  EXPECT_EQ(Count("Area"), 1);
  EXPECT_EQ(Count("_SelArea"), 0);
  // The connection is usable again, outside any transaction.
  ASSERT_TRUE(Insert(8));
  EXPECT_EQ(Count("Area"), 2);
}

// Inside another guard or a transaction the caller began, an inner commit keeps its changes for
// the outer one, and an inner rollback undoes only its own.
TEST_F(TransactionTest, GuardsNestInsideOtherTransactions) {
  {
    Transaction outer(*cn_);
    ASSERT_TRUE(Insert(2));
    {
      Transaction inner(*cn_);
      ASSERT_TRUE(Insert(3));
      ASSERT_TRUE(inner.Commit());
    }
    {
      Transaction inner(*cn_);
      ASSERT_TRUE(Insert(4));
    }
    EXPECT_EQ(Count("Area"), 3);  // 1, 2, 3
  }                               // the outer one gives up: its inner commit goes too
  EXPECT_EQ(Count("Area"), 1);

  ASSERT_TRUE(cn_->Begin());
  {
    Transaction inner(*cn_);
    ASSERT_TRUE(Insert(5));
    ASSERT_TRUE(inner.Commit());
  }
  ASSERT_TRUE(cn_->Rollback());
  EXPECT_EQ(Count("Area"), 1);
}

TEST_F(TransactionTest, AClosedConnectionOpensNoGuard) {
  cn_->Close();
  Transaction changes(*cn_);
  EXPECT_FALSE(changes.IsOpen());
  EXPECT_FALSE(changes.Commit());
}
