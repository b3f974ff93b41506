/*
 * Builds the simulated marketplace's pages as strings and keeps no state between calls. Each page
 * function puts a body together from the helpers for forms, inputs, notices and listing tables,
 * and Document wraps it in the common head and header. An omitField in the listing can leave one
 * input out of the cancel or update form.
 */
#include "marketplace-sim/seller_pages.h"

#include "marketplace-sim/markup_text.h"

namespace kobalist::marketplace_sim {
namespace {

// Title and body go in as they are, so a caller escapes whatever is not fixed text.
std::string Document(std::string_view title, const std::string& body) {
  std::string html =
      "<!DOCTYPE html>\n"
      "<html lang=\"ja\">\n"
      "<head>\n"
      "<meta charset=\"UTF-8\">\n"
      "<title>";
  html += title;
  html +=
      " | DMMマーケットプレイス 出品者管理</title>\n"
      "</head>\n"
      "<body>\n"
      "<header><h1>DMMマーケットプレイス 出品者管理</h1></header>\n"
      "<main>\n";
  html += body;
  html +=
      "</main>\n"
      "</body>\n"
      "</html>\n";
  return html;
}

// A form as a browser posts it whether a button or form.submit() sends it.
std::string FormStart(std::string_view name, std::string_view action) {
  std::string html = "<form name=\"";
  html += name;
  html += "\" method=\"POST\" action=\"";
  // Escaped here for the attribute; callers percent-encode an ID for the URL before that.
  html += EscapeHtml(action);
  html += "\" enctype=\"application/x-www-form-urlencoded\" accept-charset=\"UTF-8\">\n";
  return html;
}

// Only the value is escaped; label and name must be fixed text that is valid markup.
std::string TextInput(std::string_view label, std::string_view name, std::string_view value) {
  std::string html = "<p><label>";
  html += label;
  html += " <input type=\"text\" name=\"";
  html += name;
  html += "\" value=\"";
  html += EscapeHtml(value);
  html += "\"></label></p>\n";
  return html;
}

std::string Notice(std::string_view text) {
  std::string html = "<p class=\"notice\">";
  html += text;
  html += "</p>\n";
  return html;
}

// The inputs start empty, so a result page does not repeat the search. A quote follows the field
// name, as in name="exhibit_id" value="", which keeps the form from matching "exhibit_id=" ahead
// of the result.
std::string SearchForm(const SearchFormFields& fields) {
  std::string html = FormStart("search", kListingPagePath);
  if (fields.exhibitId) html += TextInput("出品ID", "exhibit_id", "");
  if (fields.sku) html += TextInput("SKU", "sku", "");
  html += "<p><input type=\"submit\" value=\"検索\"></p>\n</form>\n";
  return html;
}

std::string ListingSummary(const Listing& listing) {
  return "<table class=\"listing\">\n<tr><th>出品ID</th><td>" + EscapeHtml(listing.exhibitId) +
         "</td></tr>\n<tr><th>SKU</th><td>" + EscapeHtml(listing.sku) +
         "</td></tr>\n<tr><th>価格</th><td>" + EscapeHtml(listing.price) +
         "</td></tr>\n<tr><th>在庫</th><td>" + EscapeHtml(listing.stock) + "</td></tr>\n</table>\n";
}

// The first cell's link holds the document's first "exhibit_id=", directly followed by the ID and
// a quote: ID 123 gives exhibit_id=123 there, and the cancel link repeats it later in the row.
std::string SearchResult(const Listing& listing) {
  const std::string id = EscapeHtml(listing.exhibitId);
  std::string html =
      "<table class=\"result\">\n"
      "<tr><th>出品ID</th><th>SKU</th><th>価格</th><th>在庫</th><th>状態</th><th></th></tr>\n"
      "<tr><td><a href=\"";
  html += kUpdatePagePrefix;
  html += id + "\">" + id + "</a></td><td>" + EscapeHtml(listing.sku) + "</td><td>" +
          EscapeHtml(listing.price) + "</td><td>" + EscapeHtml(listing.stock) + "</td><td>" +
          (listing.state == ListingState::kActive ? "出品中" : "取消済み") + "</td><td><a href=\"";
  html += kCancelPagePrefix;
  html += id + "\">出品取消</a></td></tr>\n</table>\n";
  // Independent of the state: a listing can read 出品中 and still carry this notice.
  if (listing.discontinued) html += Notice(kDiscontinuedNotice);
  return html;
}

}  // namespace

std::string LoginPage(const std::string& next, bool missingCredentials) {
  std::string body = "<h2>ログイン</h2>\n";
  if (missingCredentials) body += Notice("ログインIDとパスワードを入力してください");
  body += FormStart("login", "/login");
  // The target travels as a hidden field, so it comes back together with the posted credentials.
  body += "<input type=\"hidden\" name=\"next\" value=\"" + EscapeHtml(next) + "\">\n";
  body += TextInput("ログインID", "login_id", "");
  body +=
      "<p><label>パスワード <input type=\"password\" name=\"password\" value=\"\"></label></p>\n"
      "<p><input type=\"submit\" value=\"ログイン\"></p>\n"
      "</form>\n";
  return Document("ログイン", body);
}

std::string ListingPage(const SearchFormFields& fields) {
  return Document("出品一覧", "<h2>出品一覧</h2>\n" + SearchForm(fields));
}

// Without a match the notice takes the table's place, and the document holds no "exhibit_id=" at
// all.
std::string SearchResultPage(const SearchFormFields& fields, const std::optional<Listing>& found) {
  return Document("出品一覧", "<h2>出品一覧</h2>\n" + SearchForm(fields) +
                                  (found ? SearchResult(*found) : Notice(kNothingFoundNotice)));
}

std::string CancelConfirmationPage(const Listing& listing) {
  std::string body = "<h2>出品取消</h2>\n<p>次の出品を取り消します。よろしいですか？</p>\n";
  body += ListingSummary(listing);
  // The ID is posted as part of the action, not as a field.
  body += FormStart("cancel", std::string(kCancelPagePrefix) + PercentEncode(listing.exhibitId));
  // A click on an image input posts imageField.x and imageField.y, the position clicked. Omitting
  // it leaves the form without a button.
  if (listing.omitField != "imageField") {
    body += "<p><input type=\"image\" name=\"imageField\" src=\"";
    body += kCancelImagePath;
    body += "\" alt=\"取り消す\"></p>\n";
  }
  body += "</form>\n";
  return Document("出品取消", body);
}

std::string CancelledPage(const std::string& exhibitId) {
  std::string body = "<h2>出品取消</h2>\n";
  body += Notice(kCancelledNotice);
  body += "<p><a href=\"";
  body += kListingPagePath;
  body += "?exhibit_id=" + EscapeHtml(exhibitId) + "\">出品一覧へ戻る</a></p>\n";
  return Document("出品取消", body);
}

std::string UpdatePage(const Listing& listing) {
  // The lowest price comes first, so that no listing text stands between its marker and "円".
  std::string body = "<h2>出品情報の更新</h2>\n<p class=\"lowest-price\">最低価格：";
  // Tests whether a lowest price is present, not its amount: 0 is still written as a price with 円,
  // and only a missing one becomes なし.
  body += listing.lowestPrice ? "<b>" + GroupDigits(*listing.lowestPrice) + "</b>円" : "なし";
  body += "</p>\n";
  body += FormStart("update", std::string(kUpdatePagePrefix) + PercentEncode(listing.exhibitId));
  body += "<table class=\"listing\">\n<tr><th>出品ID</th><td>" + EscapeHtml(listing.exhibitId) +
          "</td></tr>\n<tr><th>SKU</th><td>" + EscapeHtml(listing.sku) + "</td></tr>\n</table>\n";
  // Prefilled with the listing's current values, so a form posted unchanged sends them back. With
  // omitField "price" only the stock input remains.
  if (listing.omitField != "price") body += TextInput("価格", "price", listing.price);
  if (listing.omitField != "stock") body += TextInput("在庫", "stock", listing.stock);
  body += "<p><input type=\"submit\" value=\"更新する\"></p>\n</form>\n";
  return Document("出品情報の更新", body);
}

std::string UpdatedPage() {
  std::string body = "<h2>出品情報の更新</h2>\n";
  body += Notice(kUpdatedNotice);
  body += "<p><a href=\"";
  body += kListingPagePath;
  body += "\">出品一覧へ戻る</a></p>\n";
  return Document("出品情報の更新", body);
}

std::string NoInformationPage() { return Document("お知らせ", Notice(kNoInformationNotice)); }

std::string NotFoundPage() {
  return Document("ページが見つかりません", Notice("お探しのページは見つかりませんでした"));
}

}  // namespace kobalist::marketplace_sim
