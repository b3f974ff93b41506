#pragma once

namespace kobalist::page_scripts {

// Functions run in the page's main world with its global object as `this` (whose
// document the page cannot replace). Names and values come in as call arguments,
// never as script text. Each answers {status, url[, html]}: status "ok", "no-element",
// "no-form" or "no-root"; url is the document's address for failure texts. The page's
// own objects are bypassed through the prototypes, so a field named "submit" or a page
// that replaces getElementsByName changes nothing.

inline constexpr char kSetValueByName[] = R"(function (name, value) {
  const document = this.document;
  const element = Document.prototype.getElementsByName.call(document, name)[0];
  if (!element) return {status: 'no-element', url: document.URL};
  element.value = value;
  return {status: 'ok', url: document.URL};
})";

inline constexpr char kSubmitFormByName[] = R"(function (name) {
  const document = this.document;
  const element = Document.prototype.getElementsByName.call(document, name)[0];
  if (!element) return {status: 'no-element', url: document.URL};
  const form = element.form;
  if (!(form instanceof HTMLFormElement)) return {status: 'no-form', url: document.URL};
  HTMLFormElement.prototype.submit.call(form);
  return {status: 'ok', url: document.URL};
})";

inline constexpr char kRootMarkup[] = R"(function (outer) {
  const document = this.document;
  const root = document.documentElement;
  if (!root) return {status: 'no-root', url: document.URL};
  return {status: 'ok', url: document.URL, html: outer ? root.outerHTML : root.innerHTML};
})";

// Resolves once the document's ready state is "complete", with the HTTP status of the
// answer that brought the document (httpStatus 0 where the browser knows none).
inline constexpr char kReadyStateComplete[] = R"(function () {
  const window = this;
  const document = window.document;
  const answer = () => {
    const entry = window.performance.getEntriesByType('navigation')[0];
    return {status: 'ok', url: document.URL, httpStatus: (entry && entry.responseStatus) || 0};
  };
  return new Promise(resolve => {
    if (document.readyState === 'complete') return resolve(answer());
    document.addEventListener('readystatechange', function listener() {
      if (document.readyState !== 'complete') return;
      document.removeEventListener('readystatechange', listener);
      resolve(answer());
    });
  });
})";

// The network error that the browser's own error page shows ("ERR_CONNECTION_REFUSED").
inline constexpr char kErrorPageCode[] =
    "(document.querySelector('.error-code') || {textContent: ''}).textContent.trim()";

}  // namespace kobalist::page_scripts
