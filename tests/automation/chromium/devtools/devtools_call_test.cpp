/*
 * Runs operations that throw different exception types through DevToolsCall and checks that each
 * comes out as an OperationFailure of the expected kind, with a text that holds the cause.
 */
#include "automation/chromium/devtools/devtools_call.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <nlohmann/json.hpp>

namespace kobalist {
namespace {

TEST(DevToolsCallTest, EveryErrorLeavesTheAdapterAsOperationFailureNamingTheOperation) {
  struct Case {
    const char* what;
    std::function<void()> operation;
    FailureKind kind;
    const char* cause;
  };
  // In the first row at("value") meets the number 1 and throws a type_error; in the second it
  // meets an empty object and throws an out_of_range whose message names the key.
  const Case cases[] = {
      {"reply of another shape",
       [] { (void)nlohmann::json::parse(R"({"result": 1})").at("result").at("value"); },
       FailureKind::kCallFailed, "想定した形ではありません"},
      {"missing member",
       [] { (void)nlohmann::json::parse(R"({"result": {}})").at("result").at("value"); },
       FailureKind::kCallFailed, "value"},
      {"system", [] { throw std::system_error(EPIPE, std::generic_category(), "send"); },
       FailureKind::kSystemRefused, "send"},
      {"standard library", [] { (void)std::map<int, int>().at(1); }, FailureKind::kCallFailed, ""},
      {"own failure, unchanged",
       [] { throw ChromiumFailure(FailureKind::kWindowClosed, "閉じられた"); },
       FailureKind::kWindowClosed, "閉じられた"},
  };
  for (const auto& c : cases) {
    try {
      DevToolsCall("ウィンドウの表示", c.operation);
      ADD_FAILURE() << c.what << ": no failure";
    } catch (const OperationFailure& failure) {
      EXPECT_EQ(failure.kind(), c.kind) << c.what;
      std::string text = failure.what();
      // The failure thrown as a ChromiumFailure keeps its own text, so only the translated errors
      // must start with the operation's name.
      if (c.kind != FailureKind::kWindowClosed) {
        EXPECT_EQ(text.find("ウィンドウの表示"), 0u) << c.what << ": " << text;
      }
      EXPECT_NE(text.find(c.cause), std::string::npos) << c.what << ": " << text;
    }
  }
}

}  // namespace
}  // namespace kobalist
