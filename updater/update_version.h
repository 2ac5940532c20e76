// The updater's version rules: the check of its command line, the caller's
// version text, the version-query reply and the decision whether an update
// is due. Pure functions; any thread.
#ifndef UPDATER_UPDATE_VERSION_H_
#define UPDATER_UPDATE_VERSION_H_

#include <cstdint>
#include <string>
#include <vector>

namespace updater {

// The fields of the version reply the updater keeps.
struct UpdateVersionInfo {
  std::wstring checkCode;
  std::wstring description;  // Trailing line feeds removed.
  int64_t updateTime = 0;
  std::wstring versionCode;  // Dotted, as "2.0.10".
  std::wstring upgradeCode;  // The 64-bit code as decimal text.
  bool isUpgrade = false;    // A forced update.
};

// The updater runs elevated with what the user's program passed, so the
// arguments are checked before anything is done with them: exactly three,
// the version only digits, dots, commas (also "，") and blanks with at
// least one digit, the edition code one of the table, the flag "0" or "1".
// Empty when they pass, else why not.
std::string CheckUpdateArguments(const std::vector<std::wstring>& args);

// Argument 1 trimmed of CR, LF, tab and blanks, "," and "，" as ".", and
// of four dotted parts (empty ones dropped) the last one cut: "2, 0, 7, 0"
// becomes "2. 0. 7".
std::wstring NormalizeCallerVersion(const std::wstring& text);

// The reply counts when it is JSON whose "status" is the string "1" and
// whose "data" has every member the updater reads. False otherwise
// (|*info| unchanged).
bool ParseVersionReply(const std::string& body, UpdateVersionInfo* info);

// The caller's three-part version below the reply's, compared part by part
// as numbers; parts other than three on either side compare nothing.
bool VersionIsOlder(const std::wstring& caller, const std::wstring& server);
// |local| below |server|: as numbers when both are digit strings ("99"
// below "100"), else as text.
bool UpgradeCodeIsOlder(const std::wstring& local, const std::wstring& server);
// Either of the two.
bool IsNeedUpdate(const std::wstring& callerVersion,
                  const std::wstring& localUpgradeCode,
                  const UpdateVersionInfo& info);

}  // namespace updater

#endif  // UPDATER_UPDATE_VERSION_H_
