#include "run/page_markup.h"

#include <utility>

namespace kobalist {
namespace {

// Just past the start tag that opens the markup; 0 when it opens with no tag.
std::size_t StartTagEnd(const std::u16string& markup) {
  if (markup.empty() || markup[0] != u'<') return 0;
  bool quoted = false;
  for (std::size_t i = 1; i < markup.size(); ++i) {
    if (markup[i] == u'"') quoted = !quoted;
    if (markup[i] == u'>' && !quoted) return i + 1;
  }
  return 0;
}

}  // namespace

PageMarkup::PageMarkup(std::u16string outer) : outer_(std::move(outer)) {
  innerBegin_ = StartTagEnd(outer_);
  innerEnd_ = outer_.size();
  const std::size_t endTag = outer_.rfind(u"</");
  if (innerBegin_ > 0 && endTag != std::u16string::npos && endTag >= innerBegin_ &&
      outer_.back() == u'>') {
    innerEnd_ = endTag;
  }
}

std::u16string_view PageMarkup::Inner() const {
  return std::u16string_view(outer_).substr(innerBegin_, innerEnd_ - innerBegin_);
}

}  // namespace kobalist
