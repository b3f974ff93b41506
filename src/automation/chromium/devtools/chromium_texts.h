/*
 * Words the adapter's failures in Japanese, as fixed strings and as small functions that set a
 * path, address, element name or error into a text. ChromiumFailure passes what it is given
 * through FromUtf8, so these literals have to be compiled as UTF-8. Some texts are whole sentences
 * ending in 「。」; others stop short of it, such as those thrown together with a separate cause. A
 * third kind are noun phrases naming an operation, worded to be placed inside another text.
 */
#pragma once

#include <string>

// Every text the Chromium adapter puts into a failure's description, in UTF-8.
namespace kobalist::chromium_texts {

// Starting the browser.
inline constexpr char kNoBrowserOnPath[] =
    "ブラウザーが見つかりません（chromium、chromium-browser、google-chrome のどれも PATH "
    "にありません）。";
inline constexpr char kNoWindowsBrowser[] =
    "ブラウザーが見つかりません（Microsoft Edge も Google Chrome もインストールされていません）。";
inline std::string BrowserNotFound(const std::string& executable) {
  return "ブラウザー " + executable + " が見つかりません。";
}
inline constexpr char kPipeUnavailable[] = "ブラウザーとの接続を用意できませんでした";
inline std::string BrowserStartFailed(const std::string& executable) {
  return "ブラウザー " + executable + " を起動できませんでした";
}
// A Chromium started on a profile that a running instance already holds hands its request over and
// exits, which from outside is just an early end. The text therefore offers this as a possibility
// and names the folder to look at.
inline std::string EndedRightAfterStart(const std::string& executable,
                                        const std::string& profileDir) {
  return "ブラウザー " + executable + " が起動直後に終了しました。プロファイルのフォルダー " +
         profileDir + " を別のブラウザーが使用中の可能性があります。";
}
inline std::string ProfileFolderUnavailable(const std::string& path) {
  return "ブラウザーのプロファイルのフォルダー " + path + " を用意できませんでした";
}

// The browser, its windows and its answers.
// browser: the browser's name as its user knows it ("Microsoft Edge"); empty when unknown.
inline std::string BrowserEnded(const std::string& browser, const std::string& doing) {
  // With "Microsoft Edge" the subject reads ブラウザー（Microsoft Edge）; for an empty name the brackets
  // are dropped instead of standing empty.
  const std::string named = browser.empty() ? "ブラウザー" : "ブラウザー（" + browser + "）";
  return named + "が終了したため、操作できません（" + doing + "）。";
}
// Fills the place of doing in BrowserEnded when the browser goes during a read, where the
// connection does not know which command is being waited for.
inline constexpr char kAwaitingReply[] = "応答の待機";
// A wait that heard nothing from the browser within its bound.
inline std::string NoAnswerWithin(const std::string& awaited, long long seconds) {
  // The connection cuts its bound down to whole seconds before it comes here: 60000 ms reads as
  // 60, 1500 ms as 1.
  return "ブラウザーが " + std::to_string(seconds) + " 秒待っても応答しません（" + awaited + "）。";
}
inline constexpr char kTabNotAnswering[] =
    "ブラウザーのウィンドウが応答しません（ページが異常終了したままの可能性があります）";
inline constexpr char kWindowOperation[] = "ウィンドウの操作";
inline constexpr char kWindowClosed[] = "ブラウザーのウィンドウが閉じられたため、操作できません";
inline constexpr char kPageCrashed[] = "ブラウザーのページが異常終了したため、操作できません";
// A closed window's or crashed page's reason, at the command it stopped.
inline std::string ClosedAt(const std::string& reason, const std::string& method) {
  // The reason must come without 「。」, as kWindowClosed and kPageCrashed do, because the bracketed
  // method follows it directly.
  return reason + "（" + method + "）";
}
// For a reason told without a command: adds the stop that the reason itself lacks.
inline std::string Closed(const std::string& reason) { return reason + "。"; }
// Has no closing 「。」; the connection hands over the browser's own error message beside it as the
// cause.
inline std::string CommandFailed(const std::string& method) {
  return "ブラウザーへの命令 " + method + " が失敗しました";
}
inline constexpr char kAnswerNotUnderstood[] = "ブラウザーから解釈できない応答が届きました";
// Used as a cause, not as what was being done. The error is the JSON library's what(), so its
// wording is not Japanese.
inline std::string AnswerOfUnexpectedShape(const std::string& error) {
  return "ブラウザーの応答が想定した形ではありません（" + error + "）";
}

// The adapter's public operations, as the failure of one names it.
inline constexpr char kListWindows[] = "ブラウザーのウィンドウの一覧の取得";
inline constexpr char kNewWindow[] = "新しいブラウザーのウィンドウの作成";
inline constexpr char kReadAddress[] = "ウィンドウのアドレスの読み取り";
inline std::string NavigationTo(const std::string& url) { return "ページ " + url + " への移動"; }
inline constexpr char kShowWindow[] = "ウィンドウの表示";
inline constexpr char kAwaitLoad[] = "ページの読み込みの待機";

// Pages.
inline constexpr char kUnknownAddress[] = "（アドレス不明）";
inline constexpr char kUnknownScriptError[] = "不明なエラー";
inline std::string ScriptError(const std::string& text) { return "スクリプトのエラー: " + text; }
inline std::string PageOpenFailed(const std::string& url) {
  return "ページ " + url + " を開けませんでした";
}
// Why a page did not open, when the browser's error page does not say.
inline constexpr char kUnknownNetworkError[] = "ネットワークのエラー";
inline std::string AnswerInOtherWindow(const std::string& url, const std::string& windowName) {
  return "フォームの送信先 " + url + " は別のウィンドウ（" + windowName +
         "）に開かれるため、その読み込みを待てません。";
}
inline std::string ErrorStatus(const std::string& url, int status) {
  return "ページ " + url + " にサイトがエラー（HTTP " + std::to_string(status) +
         "）を返しました。サイトはこの要求を受け付けていません。";
}
inline std::string ReadyWaitFailed(const std::string& url) {
  return "ページ " + url + " の読み込み完了を待てませんでした";
}
inline std::string DialogShown(const std::string& url, const std::string& type,
                               const std::string& message) {
  return "ページ " + url + " がダイアログ（" + type + "）「" + message +
         "」を表示したため、処理を中止しました。";
}
inline constexpr char kReadRootOuterHtml[] = "文書全体のHTMLの読み取り";
// Yields a noun phrase, so that it can serve as the doing of the page failures below: "q" gives
// 要素「q」への値の設定.
inline std::string SetValueOf(const std::string& element) {
  return "要素「" + element + "」への値の設定";
}
inline std::string SubmitFormOf(const std::string& element) {
  return "要素「" + element + "」のフォームの送信";
}
// Puts で before doing and ができませんでした after it, so doing must be a noun phrase; a full sentence
// would not read. With kReadRootOuterHtml the end becomes で文書全体のHTMLの読み取りができませんでした.
inline std::string PageOperationFailed(const std::string& url, const std::string& doing) {
  return "ページ " + url + " で" + doing + "ができませんでした";
}
inline std::string ElementMissing(const std::string& url, const std::string& element,
                                  const std::string& doing) {
  return "ページ " + url + " に name が「" + element + "」の要素がありません（" + doing + "）。";
}
inline std::string ElementWithoutForm(const std::string& url, const std::string& element,
                                      const std::string& doing) {
  return "ページ " + url + " の要素「" + element + "」はフォームに属していません（" + doing +
         "）。";
}
// Takes the same kind of noun phrase as PageOperationFailed, but closes with 「。」 because the
// sentence already holds its reason.
inline std::string NoRootElement(const std::string& url, const std::string& doing) {
  return "ページ " + url + " に文書のルート要素がないため、" + doing + "ができませんでした。";
}

}  // namespace kobalist::chromium_texts
