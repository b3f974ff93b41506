#pragma once

namespace kobalist::page_scripts {

// Functions run in the page's main world with its global object as `this` (whose
// document the page cannot replace). Names and values come in as call arguments,
// never as script text. Each answers {status, url[, html]}: status "ok", "no-element",
// "no-form" or "no-root"; url is the document's address for failure texts. Each page step
// is one call: its waited reply is the one exchange the step costs. The page's
// own objects are bypassed through the prototypes, so a field named "submit" or a page
// that replaces getElementsByName changes nothing.

// Sets each [name, value] of fields on the first element of that name, in order, then
// submits the form that owns the first element named submitter. A missing field answers
// "no-element", one that refuses the value "refused" with the error, both with its name and
// setting: true, before anything is submitted.
inline constexpr char kFillAndSubmit[] = R"(function (fields, submitter) {
  const document = this.document;
  const named = name => Document.prototype.getElementsByName.call(document, name)[0];
  for (let i = 0; i < fields.length; i++) {
    const element = named(fields[i][0]);
    if (!element) return {status: 'no-element', url: document.URL, element: fields[i][0], setting: true};
    try {
      element.value = fields[i][1];
    } catch (error) {
      return {status: 'refused', url: document.URL, element: fields[i][0], setting: true, error: String(error)};
    }
  }
  const element = named(submitter);
  if (!element) return {status: 'no-element', url: document.URL, element: submitter};
  const form = element.form;
  if (!(form instanceof HTMLFormElement)) return {status: 'no-form', url: document.URL, element: submitter};
  HTMLFormElement.prototype.submit.call(form);
  return {status: 'ok', url: document.URL};
})";

// The root element with its own tags.
inline constexpr char kRootMarkup[] = R"(function () {
  const document = this.document;
  const root = document.documentElement;
  if (!root) return {status: 'no-root', url: document.URL};
  return {status: 'ok', url: document.URL, html: root.outerHTML};
})";

// Resolves once the document's ready state is "complete", with the HTTP status of the
// answer that brought the document (httpStatus 0 where the browser knows none) and, when
// read is true, the root element with its own tags: the wait and the read in one call.
inline constexpr char kReadyStateComplete[] = R"(function (read) {
  const window = this;
  const document = window.document;
  const answer = () => {
    const entry = window.performance.getEntriesByType('navigation')[0];
    const result = {status: 'ok', url: document.URL, httpStatus: (entry && entry.responseStatus) || 0};
    if (!read) return result;
    const root = document.documentElement;
    if (!root) return {status: 'no-root', url: document.URL, httpStatus: result.httpStatus};
    result.html = root.outerHTML;
    return result;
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
