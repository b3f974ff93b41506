#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/operation_failure.h"
#include "base/text_encoding.h"
#include "run/page_driver.h"

namespace kobalist::testing {

// A browser window that serves scripted pages and records every call in a readable form
// ("Navigate <url>", "Submit <name> with <field>=<value> ...", "Wait", "Wait and read",
// "Read").
// Navigation asks onNavigate for the page, a submission asks onSubmit (a blank page when
// unset). A page's named elements are its `fields`, with the values the page shows.
class FakePageDriver : public PageDriver {
 public:
  struct Page {
    std::u16string markup;
    std::map<std::u16string, std::u16string> fields;
  };
  // url of the page submitted from, its current field values, the element named.
  using SubmitHandler = std::function<Page(const std::u16string& url,
                                           const std::map<std::u16string, std::u16string>& fields,
                                           const std::u16string& name)>;

  std::function<Page(const std::u16string& url)> onNavigate;
  SubmitHandler onSubmit;
  std::vector<std::string> calls;
  // Called with each call's record before it runs; may throw to inject a failure.
  std::function<void(const std::string& call)> beforeCall;

  void Navigate(const std::u16string& url) override {
    Record("Navigate " + ToUtf8(url));
    url_ = url;
    Show(onNavigate ? onNavigate(url) : Page{});
  }
  void WaitForReady() override { Record("Wait"); }
  PageMarkup WaitForReadyAndRead() override {
    Record("Wait and read");
    return PageMarkup(current_.markup);
  }
  PageMarkup ReadMarkup() override {
    Record("Read");
    return PageMarkup(current_.markup);
  }
  void FillAndSubmit(std::span<const FormField> fields, const std::u16string& submitter) override {
    std::string call = "Submit " + ToUtf8(submitter);
    for (size_t i = 0; i < fields.size(); ++i) {
      call += (i == 0 ? " with " : " ") + ToUtf8(fields[i].name) + "=" + ToUtf8(fields[i].value);
    }
    Record(call);
    for (const FormField& field : fields) {
      Require(field.name);
      values_[field.name] = field.value;
    }
    Require(submitter);
    Show(onSubmit ? onSubmit(url_, values_, submitter) : Page{});
  }

  const std::u16string& url() const { return url_; }

 private:
  void Record(std::string call) {
    if (beforeCall) beforeCall(call);
    calls.push_back(std::move(call));
  }
  void Require(const std::u16string& name) const {
    if (current_.fields.contains(name)) return;
    throw OperationFailure(FailureKind::kElementMissing,
                           u"名前「" + name + u"」の要素がページにありません");
  }
  void Show(Page page) {
    current_ = std::move(page);
    values_ = current_.fields;
  }

  std::u16string url_;
  Page current_;
  std::map<std::u16string, std::u16string> values_;
};

}  // namespace kobalist::testing
