/*
 * Answers the simulated seller site's requests by tying URL patterns to handlers when the server
 * is constructed. Seller, login and not-found pages go through Page, which logs the request,
 * delays it, checks the session, runs the handler and compresses the result; test endpoints and
 * static files are registered directly and skip all that. Handlers run on the pool's worker
 * threads and share the listing store, the sessions and the delay. Bind has to succeed before
 * Serve, which then blocks until Stop is called from another thread.
 */
#include "marketplace-sim/marketplace_server.h"

#include <cerrno>
#include <cstring>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <utility>

#include "marketplace-sim/cancel_image.h"
#include "marketplace-sim/listings_file.h"
#include "marketplace-sim/markup_text.h"
#include "marketplace-sim/page_weight.h"
#include "marketplace-sim/response_encoding.h"
#include "marketplace-sim/seller_pages.h"

namespace kobalist::marketplace_sim {
namespace {

// The library keeps a worker on a connection for as long as it is kept alive, so this bounds how
// many connections are served at once, not only how many requests.
constexpr std::size_t kWorkerThreads = 64;
constexpr std::size_t kKeepAliveRequests = 1000;
constexpr const char* kHtml = "text/html; charset=UTF-8";
constexpr const char* kJson = "application/json; charset=UTF-8";
constexpr const char* kSessionCookie = "sim_session";
const std::string kHost = "127.0.0.1";
// In these regular expressions "." does not match a line break, but [\s\S] matches every
// character, so an ID with a decoded line break in it still reaches its handler. The group becomes
// matches[1].
const std::string kCancelPagePattern = std::string(kCancelPagePrefix) + R"(([\s\S]*))";
const std::string kUpdatePagePattern = std::string(kUpdatePagePrefix) + R"(([\s\S]*))";

// Gives the fields of a form post and an empty map for everything else. The type is compared as a
// prefix, so "application/x-www-form-urlencoded; charset=UTF-8" counts too.
FormFields PostedForm(const httplib::Request& request) {
  if (request.method != "POST" ||
      request.get_header_value("Content-Type").rfind("application/x-www-form-urlencoded", 0) != 0) {
    return {};
  }
  return DecodeFormBody(request.body);
}

// Keeps a field that was not sent (nullopt) apart from one sent blank (""); the update page
// depends on the difference.
std::optional<std::string> Field(const FormFields& form, const std::string& name) {
  const auto it = form.find(name);
  if (it == form.end()) return std::nullopt;
  return it->second;
}

// Takes the header apart at each ";" and returns the first value under that name. In "a=1;
// sim_session=x9" the second pair loses its leading space, splits at "=" and gives "x9". A missing
// cookie and an empty one both give "".
std::string CookieValue(const std::string& cookieHeader, std::string_view name) {
  std::string_view rest = cookieHeader;
  while (!rest.empty()) {
    const std::size_t end = rest.find(';');
    std::string_view pair = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    while (!pair.empty() && pair.front() == ' ') pair.remove_prefix(1);
    const std::size_t equals = pair.find('=');
    if (equals != std::string_view::npos && pair.substr(0, equals) == name) {
      return std::string(pair.substr(equals + 1));
    }
  }
  return {};
}

// Only a path on this site: "//host" and "/\host" name another site to a browser, and a
// browser drops tabs and line breaks from an address before reading it.
bool IsLocalPath(const std::string& next) {
  if (next.empty() || next[0] != '/') return false;
  if (next.size() > 1 && (next[1] == '/' || next[1] == '\\')) return false;
  for (const char c : next) {
    // Plain char may be signed: without the cast the bytes of UTF-8 text from 0x80 up would be
    // negative, pass for control characters and have the path refused.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return false;
  }
  return true;
}

// Paths that Page neither logs nor delays, so that fetching them leaves the request log and the
// sequence of random delays as they were.
bool IsUnrecorded(const std::string& path) {
  return path.starts_with("/__sim/") || path.starts_with("/static/") || path == "/favicon.ico";
}

void SendHtml(httplib::Response& response, const std::string& html) {
  response.set_content(html, kHtml);
}

void SendError(httplib::Response& response, int status, const std::string& message) {
  response.status = status;
  response.set_content(message + "\n", "text/plain; charset=UTF-8");
}

// A copy of the listing, or nullopt when it is unknown or cancelled. Another thread may cancel it
// right after, so this serves to show a page; changes go through Cancel and Update, which check
// the state again under the lock.
std::optional<Listing> ActiveListing(const ListingStore& store, const std::string& exhibitId) {
  auto listing = store.FindById(exhibitId);
  if (listing && listing->state != ListingState::kActive) return std::nullopt;
  return listing;
}

}  // namespace

MarketplaceServer::MarketplaceServer(ListingStore& store, const ServerOptions& options)
    : store_(store),
      requireLogin_(options.requireLogin),
      realisticPages_(options.realisticPages),
      delay_(options.maxDelayMs, options.seed) {
  // The library takes ownership of the pool returned here and deletes it when serving ends.
  server_.new_task_queue = [] { return new httplib::ThreadPool(kWorkerThreads); };
  server_.set_keep_alive_max_count(kKeepAliveRequests);
  // A response goes out as headers and body in two writes: with Nagle's algorithm the body
  // waits for the browser's delayed acknowledgement of the headers, about 40 ms per page.
  server_.set_tcp_nodelay(true);
  // Turns an exception that leaves a handler, such as a failed compression, into a 500 answer with
  // its message, so that one bad request does not stop the server.
  server_.set_exception_handler(
      [](const httplib::Request&, httplib::Response& response, std::exception_ptr failure) {
        try {
          std::rethrow_exception(std::move(failure));
        } catch (const std::exception& e) {
          SendError(response, 500, std::string("marketplace-sim: ") + e.what());
        } catch (...) {
          SendError(response, 500, "marketplace-sim: unknown failure");
        }
      });
  // The library tries handlers in the order they were added and takes the first match, so these
  // calls have to stay ahead of the catch-all patterns below.
  AddTestEndpoints();
  AddStaticFiles();
  AddLogin();
  AddListingPage();
  AddCancelPage();
  AddUpdatePage();
  // Last, so that every other address a browser asks for is recorded and answered 404.
  const auto notFound = Page(
      Access::kAnyone, [](const httplib::Request&, const FormFields&, httplib::Response& response) {
        response.status = 404;
        SendHtml(response, NotFoundPage());
      });
  server_.Get(".*", notFound);
  server_.Post(".*", notFound);
}

// For port 0 the system picks a free port, and the assignment inside the condition makes that the
// value returned. No request is answered until Serve runs.
int MarketplaceServer::Bind(int port) {
  const bool bound =
      port == 0 ? (port = server_.bind_to_any_port(kHost)) > 0 : server_.bind_to_port(kHost, port);
  if (!bound) {
    throw std::runtime_error("cannot listen on " + kHost + ":" + std::to_string(port) + ": " +
                             std::strerror(errno));
  }
  return port;
}

bool MarketplaceServer::Serve() { return server_.listen_after_bind(); }

void MarketplaceServer::Stop() { server_.stop(); }

// Wraps a page handler in the steps common to all pages. The order matters: a seller page asked
// for without a session is logged and delayed like any other before the redirect, and compression
// comes last because it needs the finished body.
httplib::Server::Handler MarketplaceServer::Page(Access access, PageHandler handler) {
  return [this, access, handler = std::move(handler)](const httplib::Request& request,
                                                      httplib::Response& response) {
    FormFields form = PostedForm(request);
    if (!IsUnrecorded(request.path)) {
      // The record gets its own copy of the form: erasing the password from it leaves the field in
      // form, where the login handler still has to read it.
      RecordedRequest record{request.method, request.path, form};
      record.form.erase("password");  // the log is served to anyone who asks
      store_.Record(std::move(record));
      delay_.Wait();
    }
    if (access == Access::kSeller && requireLogin_ && !HasSession(request)) {
      // The whole target is encoded, so its own "?" and "&" stay inside next: "/a?b=1" is sent as
      // "/login?next=%2Fa%3Fb%3D1".
      response.set_redirect("/login?next=" + PercentEncode(request.target), 302);
      return;
    }
    handler(request, form, response);
    CompressPageFor(request, response);
  };
}

bool MarketplaceServer::HasSession(const httplib::Request& request) const {
  const std::string token = CookieValue(request.get_header_value("Cookie"), kSessionCookie);
  return !token.empty() && sessions_.IsOpen(token);
}

// Shows the login form and takes its answer. Any login ID and password that are both non-empty
// open a session; if either is missing or blank, the form comes back and no cookie is set.
void MarketplaceServer::AddLogin() {
  server_.Get("/login",
              Page(Access::kAnyone, [this](const httplib::Request& request, const FormFields&,
                                           httplib::Response& response) {
                SendPage(response, LoginPage(request.get_param_value("next"), false));
              }));
  server_.Post(
      "/login", Page(Access::kAnyone, [this](const httplib::Request&, const FormFields& form,
                                             httplib::Response& response) {
        // The GET handler reads next from the query, this one from the posted form, so the login
        // form has to carry it along for the visitor to return to the page first asked for.
        const std::string next = Field(form, "next").value_or("");
        if (Field(form, "login_id").value_or("").empty() ||
            Field(form, "password").value_or("").empty()) {
          SendPage(response, LoginPage(next, true));
          return;
        }
        response.set_header("Set-Cookie", std::string(kSessionCookie) + "=" + sessions_.Open() +
                                              "; Path=/; HttpOnly; SameSite=Lax");
        // next comes from the request, so it is followed only when it stays on this site; an empty
        // or foreign one leads to the listing page.
        response.set_redirect(IsLocalPath(next) ? next : std::string(kListingPagePath), 302);
      }));
}

void MarketplaceServer::AddListingPage() {
  const std::string path(kListingPagePath);
  // Asked again for each request rather than once at start, because a PUT to /__sim/listings can
  // change which fields are to be left out.
  const auto searchFields = [this] {
    return SearchFormFields{.exhibitId = !store_.OmitsSearchField("exhibit_id"),
                            .sku = !store_.OmitsSearchField("sku")};
  };
  server_.Get(path,
              Page(Access::kSeller, [this, searchFields](const httplib::Request&, const FormFields&,
                                                         httplib::Response& response) {
                SendPage(response, ListingPage(searchFields()));
              }));
  server_.Post(path, Page(Access::kSeller,
                          [this, searchFields](const httplib::Request&, const FormFields& form,
                                               httplib::Response& response) {
                            const std::string exhibitId = Field(form, "exhibit_id").value_or("");
                            const std::string sku = Field(form, "sku").value_or("");
                            std::optional<Listing> found;
                            // The exhibit ID takes precedence: when it is given, the SKU is
                            // ignored even if the ID finds nothing. With both blank, found stays
                            // empty. Cancelled listings are found too, since these lookups do not
                            // look at the state.
                            if (!exhibitId.empty()) {
                              found = store_.FindById(exhibitId);
                            } else if (!sku.empty()) {
                              found = store_.FindBySku(sku);
                            }
                            SendPage(response, SearchResultPage(searchFields(), found));
                          }));
}

// GET only shows the confirmation; the POST to the same address does the cancelling.
void MarketplaceServer::AddCancelPage() {
  server_.Get(
      kCancelPagePattern,
      Page(Access::kSeller,
           [this](const httplib::Request& request, const FormFields&, httplib::Response& response) {
             const auto listing = ActiveListing(store_, request.matches[1]);
             SendPage(response, listing ? CancelConfirmationPage(*listing) : NoInformationPage());
           }));
  server_.Post(kCancelPagePattern,
               Page(Access::kSeller, [this](const httplib::Request& request, const FormFields&,
                                            httplib::Response& response) {
                 const std::string exhibitId = request.matches[1];
                 // Cancel checks and changes the state under one lock, so of two posts for the
                 // same listing just one gets the cancelled page and the other the no-information
                 // page.
                 SendPage(response, store_.Cancel(exhibitId) ? CancelledPage(exhibitId)
                                                             : NoInformationPage());
               }));
}

void MarketplaceServer::AddUpdatePage() {
  server_.Get(kUpdatePagePattern,
              Page(Access::kSeller, [this](const httplib::Request& request, const FormFields&,
                                           httplib::Response& response) {
                const auto listing = ActiveListing(store_, request.matches[1]);
                SendPage(response, listing ? UpdatePage(*listing) : NoInformationPage());
              }));
  server_.Post(kUpdatePagePattern,
               Page(Access::kSeller, [this](const httplib::Request& request, const FormFields& form,
                                            httplib::Response& response) {
                 // A form with only "price=980" changes the price and keeps the stock, while
                 // "price=980&stock=" stores an empty stock.
                 const bool updated =
                     store_.Update(request.matches[1], Field(form, "price"), Field(form, "stock"));
                 SendPage(response, updated ? UpdatedPage() : NoInformationPage());
               }));
}

// Registered without Page, so a test can read the state or change the setup without a login,
// without a delay and without adding to the log it inspects.
void MarketplaceServer::AddTestEndpoints() {
  server_.Get("/__sim/state", [this](const httplib::Request&, httplib::Response& response) {
    // Submitted bytes need not be UTF-8; the report must still be JSON.
    response.set_content(
        store_.StateJson().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), kJson);
  });
  server_.Put("/__sim/listings",
              [this](const httplib::Request& request, httplib::Response& response) {
                try {
                  // Parsing finishes before Replace is called, so a rejected document leaves the
                  // current listings and the log untouched.
                  store_.Replace(ParseListings(request.body));
                } catch (const std::invalid_argument& e) {
                  SendError(response, 400, std::string("bad listings: ") + e.what());
                  return;
                }
                response.set_content("{}", kJson);
              });
  server_.Put("/__sim/delay", [this](const httplib::Request& request, httplib::Response& response) {
    // With exceptions turned off, malformed JSON gives a discarded value, which is not an object
    // and so ends in the 400 answer below.
    const auto body = nlohmann::json::parse(request.body, nullptr, false);
    if (!body.is_object() || !body.contains("maxMs") || !body["maxMs"].is_number_integer() ||
        body["maxMs"].get<std::int64_t>() < 0 ||
        body["maxMs"].get<std::int64_t>() > std::numeric_limits<int>::max()) {
      SendError(response, 400, "expected {\"maxMs\": N} with a whole N >= 0");
      return;
    }
    // The range was checked in 64 bits before this narrowing: 2147483648 is answered with 400
    // instead of wrapping to a negative delay.
    delay_.SetMax(body["maxMs"].get<int>());
    response.set_content("{}", kJson);
  });
}

// The weight is added here, before Page compresses the body, so the compressed size reflects it as
// well.
void MarketplaceServer::SendPage(httplib::Response& response, const std::string& html) const {
  SendHtml(response, realisticPages_ ? WithRealisticWeight(html) : html);
}

void MarketplaceServer::AddStaticFiles() {
  // A site's own files, cached by the browser as a real site lets it, and compressed once
  // as a site's build or its CDN does.
  const auto cached = [](httplib::Response& response, const std::string& content,
                         const char* type) {
    response.set_header("Cache-Control", "public, max-age=3600");
    response.set_content(content, type);
  };
  const auto compressedOnce = [](std::string content, const char* type) {
    // Compression happens once, while the server is constructed. The handler must be copyable, so
    // its copies share one immutable file, which worker threads can read without a lock.
    auto file = std::make_shared<const PrecompressedFile>(std::move(content), type);
    return [file](const httplib::Request& request, httplib::Response& response) {
      response.set_header("Cache-Control", "public, max-age=3600");
      file->Send(request, response);
    };
  };
  server_.Get(std::string(kSiteStylesPath),
              compressedOnce(SiteStyles(), "text/css; charset=UTF-8"));
  server_.Get(std::string(kSiteScriptPath),
              compressedOnce(SiteScript(), "text/javascript; charset=UTF-8"));
  server_.Get(std::string(kItemImagePrefix) + R"(([0-9])\.bmp)",
              [cached](const httplib::Request& request, httplib::Response& response) {
                const int index = request.matches[1].str()[0] - '0';
                // The pattern admits any single digit, but images exist only for 0 to 5:
                // "/static/item-7.bmp" gives index 7 and a bare 404.
                if (index >= kItemImages) {
                  response.status = 404;
                  return;
                }
                cached(response, ItemImage(index), "image/bmp");
              });
  server_.Get(std::string(kCancelImagePath),
              [](const httplib::Request&, httplib::Response& response) {
                // The size is passed explicitly because image data may contain zero bytes, which
                // would end a C string early.
                response.set_content(reinterpret_cast<const char*>(kCancelImagePng.data()),
                                     kCancelImagePng.size(), "image/png");
              });
  server_.Get("/favicon.ico",
              [](const httplib::Request&, httplib::Response& response) { response.status = 404; });
}

}  // namespace kobalist::marketplace_sim
