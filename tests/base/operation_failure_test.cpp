/*
 * Checks how an OperationFailure words itself and keeps its parts. A failure has a kind and a text
 * of what was being done, and may have a cause text or another failure behind it. Description
 * joins these from the outermost inward, and what() gives the same words in UTF-8.
 */
#include "base/operation_failure.h"

#include <gtest/gtest.h>

#include <string>

#include "base/text_encoding.h"

namespace kobalist {
namespace {

TEST(OperationFailureTest, DescriptionJoinsWhatFailedItsCauseAndTheFailureBehindIt) {
  // Reused as the innermost failure below, where its own description must come back whole at the
  // end of the chain.
  const OperationFailure cellRead(FailureKind::kCellUnreadable, u"セル A1 を読めません",
                                  u"IndexOutOfBoundsException");
  // A cause text is joined with a colon, an underlying failure with "原因: " and nothing before it,
  // so the full stop there comes from the outer text: "外。" is followed directly by "原因: 中。".
  struct Case {
    OperationFailure failure;
    std::u16string description;
  } cases[] = {
      {OperationFailure(FailureKind::kWorkbookUnavailable,
                        u"ワークシートを結び付けられませんでした"),
       u"ワークシートを結び付けられませんでした"},
      {cellRead, u"セル A1 を読めません: IndexOutOfBoundsException"},
      {OperationFailure(FailureKind::kWorkbookUnavailable, u"印を付けられません。", cellRead),
       u"印を付けられません。原因: セル A1 を読めません: IndexOutOfBoundsException"},
      {OperationFailure(FailureKind::kWorkbookUnavailable, u"外。",
                        OperationFailure(FailureKind::kApplicationGone, u"中。", cellRead)),
       u"外。原因: 中。原因: セル A1 を読めません: IndexOutOfBoundsException"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.description));
    EXPECT_EQ(c.failure.Description(), c.description);
    EXPECT_EQ(std::string(c.failure.what()), ToUtf8(c.description));
  }
}

TEST(OperationFailureTest, KeepsItsPartsAndTheUnderlyingFailureApart) {
  const OperationFailure gone(FailureKind::kApplicationGone, u"接続が切れました", u"Disposed");
  const OperationFailure failure(FailureKind::kWorkbookUnavailable, u"結び付けられません。", gone);
  EXPECT_EQ(failure.kind(), FailureKind::kWorkbookUnavailable);
  EXPECT_EQ(failure.doing(), u"結び付けられません。");
  // The failure behind this one is reached through underlying() only; its text does not fill
  // cause().
  EXPECT_TRUE(failure.cause().empty());
  ASSERT_NE(failure.underlying(), nullptr);
  EXPECT_EQ(failure.underlying()->kind(), FailureKind::kApplicationGone);
  EXPECT_EQ(failure.underlying()->cause(), u"Disposed");
  // A null pointer marks the end of the chain.
  EXPECT_EQ(gone.underlying(), nullptr);

  // The copy that a throw makes is the same failure.
  try {
    throw failure;
  } catch (const OperationFailure& thrown) {
    EXPECT_EQ(thrown.Description(), failure.Description());
    // The failure behind must survive the copy too, with its own text intact.
    EXPECT_EQ(thrown.underlying()->Description(), gone.Description());
  }
}

}  // namespace
}  // namespace kobalist
