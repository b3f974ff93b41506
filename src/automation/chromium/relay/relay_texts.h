/*
 * Japanese failure texts, built from fixed phrases and the caller's values. Some say what failed
 * and name the folder, socket, pipe or program; others, such as kPathTooLong, hold only a reason
 * and name nothing, so alone they do not tell which object is meant. Values are joined in
 * unchanged, so a path or error passed in has to be UTF-8 already.
 */
#pragma once

#include <string>

// Every text that the browser relay's channel and its start put into a failure, in UTF-8.
namespace kobalist::relay_texts {

// The private folder and the socket.
inline std::string FolderUnusable(const std::string& folder) {
  return "ブラウザーの中継用フォルダー " + folder + " を使えません";
}
inline std::string FolderNotMade(const std::string& folder) {
  return "ブラウザーの中継用フォルダー " + folder + " を作れません";
}
inline constexpr char kNotAFolder[] = "フォルダーではありません";
inline std::string OwnedBy(const std::string& user) {
  return "別のユーザー（" + user + "）のものです";
}
inline constexpr char kOpenToOthers[] = "他のユーザーにも開かれています";
inline std::string LockNotTaken(const std::string& path) {
  return "ブラウザーの中継用ロック " + path + " を取れません";
}
// Says that whatever was left at the socket's path could not be removed.
inline std::string LeftoverNotRemoved(const std::string& path) {
  return "ブラウザーの中継用ソケット " + path + " の場所に残ったものを取り除けません";
}
inline std::string SocketNotOpened(const std::string& path) {
  return "ブラウザーの中継用ソケット " + path + " を開けません";
}
inline std::string PipeNotOpened(const std::string& name) {
  return "ブラウザーの中継用パイプ " + name + " を開けません";
}
inline constexpr char kPathTooLong[] = "パスが長すぎます";
inline constexpr char kNotASocket[] = "ソケットではありません";
// Says that no connection will be made, where NotConnected says that one could not be made.
inline std::string NotConnecting(const std::string& path) {
  return "ブラウザーの中継 " + path + " には接続しません";
}
inline std::string NotConnected(const std::string& path) {
  return "ブラウザーの中継 " + path + " に接続できません";
}
inline constexpr char kAnsweredByOtherUser[] = "応じたのが別のユーザーのプロセスです";

// Starting the relay.
inline constexpr char kRelayNotStarted[] = "ブラウザーの中継を起動できません";
inline constexpr char kRelayNotFound[] = "ブラウザーの中継プログラムを探せません";
inline std::string ProgramPlaceUnknown(const std::string& error) {
  return "このプログラムの場所が分かりません: " + error;
}
inline std::string RelayProgramMissing(const std::string& path) {
  return "ブラウザーの中継プログラム " + path + " がありません";
}
inline constexpr char kRelayGaveNoAnswer[] = "ブラウザーの中継が起動の結果を返しません";
// Only the number varies: 5 gives "5 秒待ちました".
inline std::string WaitedSeconds(int seconds) { return std::to_string(seconds) + " 秒待ちました"; }
inline std::string RelayEndedAtStart(const std::string& path) {
  return "ブラウザーの中継プログラム " + path + " が起動直後に終了しました";
}
// The relay program's own reasons, after "failed: " in its answer.
inline std::string WatchedProcessUnavailable(unsigned long pid, const std::string& cause) {
  // The process id appears in decimal, and cause follows the colon as the reason.
  return "終了を見張るプロセス " + std::to_string(pid) + " を開けません: " + cause;
}
inline constexpr char kRelayFailed[] = "ブラウザーの中継がブラウザーを起動できませんでした";
inline std::string OtherRelayNotListening(const std::string& path) {
  // Says that another relay is using this profile's browser but accepts no connection at path.
  return "このプロファイルのブラウザーを別の中継が使用中ですが、" + path +
         " で接続を受け付けません";
}

}  // namespace kobalist::relay_texts
