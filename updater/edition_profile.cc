/*
 * Turns an edition code and an exe-name flag into the names the updater works with, by searching
 * one constant table from the top. The parse fills the profile in two layers: default names and
 * bare endpoints first, then the matching row over them. A false return can therefore leave a
 * filled profile, so callers must go by the result and not by the fields.
 */
#include "updater/edition_profile.h"

namespace updater {

const wchar_t kDefaultExeName[] = L"vska";
const wchar_t kBrowserExeName[] = L"VSKABrowser";

namespace {

// The pointers refer to string literals, which live as long as the program. The path word has no
// slash of its own, because it is appended directly to the file server's root.
struct EditionRow {
  const wchar_t* code;
  const wchar_t* path_word;
  const wchar_t* mutex;
  const wchar_t* exe;
  const wchar_t* display;
};

// In the order the codes are compared. The first edition of this client is
// the row "control", the second "trial"; the others are the makers' other
// programs that share the updater.
const EditionRow kRows[] = {
    {L"3", L"pro", L"VERSION_PRO", L"VSKAPro", L"Veska专业版"},
    {L"4", L"level2", L"VERSION_LEVEL2", L"VSKALevel2", L"Veska二级行情版"},
    {L"606", L"invest", L"VERSION_INVEST", L"VSKAInvest", L"Veska投顾版"},
    {L"13", L"school", L"VERSION_SCHOOL", L"VSKASchool", L"Veska学堂版"},
    {L"1000", L"inner", L"VERSION_INNER", L"VSKAInner", L"Veska内部版"},
    {L"301", L"broker", L"VERSION_BROKER", L"VSKABroker", L"Veska券商版"},
    {L"5", L"control", L"VERSION_CONTROL", L"VSKAControl", L"VeskaVantor版"},
    {L"7", L"lite", L"VERSION_LITE", L"VSKALite", L"Veska精简版"},
    {L"8", L"trial", L"VERSION_TRIAL", L"VSKATrial", L"Veska体验版"},
    {L"14", L"fund", L"VERSION_FUND", L"VSKAFund", L"Veska基金版"},
    {L"100", L"demo", L"VERSION_DEMO", L"VSKADemo", L"Veska演示版"},
    {L"9", L"hk", L"VERSION_HK", L"VSKAHk", L"Veska港股版"},
    {L"12", L"future", L"VERSION_FUTURE", L"VSKAFuture", L"Veska期货版"},
    {L"11", L"option", L"VERSION_OPTION", L"VSKAOption", L"Veska期权版"},
    {L"101", L"demo2", L"VERSION_DEMO2", L"VSKADemo2", L"Veska演示二版"},
};

// The row whose names apply whatever the flag says, and which drops no
// second exe: the remote-demo program.
const wchar_t kDemoCode[] = L"100";

std::wstring ShortcutOf(const std::wstring& display) {
  return L"Corvel" + display + L".desktop";
}

}  // namespace

bool IsListedEditionCode(const std::wstring& code) {
  for (const EditionRow& row : kRows) {
    if (code == row.code)
      return true;
  }
  return false;
}

bool ParseEditionCommandLine(const std::vector<std::wstring>& args,
                             const UpdateEndpoints& endpoints,
                             EditionProfile* profile) {
  *profile = EditionProfile();
  if (args.size() < 3)
    return false;
  const std::wstring& code = args[1];
  const bool default_name = args[2] == L"1";
  profile->mutexName = L"VERSION_VSKA";
  profile->mainExeName = kDefaultExeName;
  profile->displayName = L"Veska";
  profile->shortcutName = ShortcutOf(profile->displayName);
  profile->fileServerUrl = endpoints.file_server_root;
  profile->versionQueryUrl = endpoints.version_query_url;
  for (const EditionRow& row : kRows) {
    if (code != row.code)
      continue;
    // With code "5" and a root "R/", the folder becomes "R/control" and the query gains
    // "checkCode=5&clientCode=5".
    profile->fileServerUrl += row.path_word;
    profile->versionQueryUrl += L"checkCode=" + code + L"&clientCode=" + code;
    // For code "5", flag "1" keeps vska as the main exe and makes VSKAControl the second; any
    // other flag swaps the two and also takes the row's mutex, display and shortcut names. Code
    // "100" gets VSKADemo and an empty second name under either flag.
    const bool demo = code == kDemoCode;
    if (demo || !default_name) {
      profile->mutexName = row.mutex;
      profile->mainExeName = row.exe;
      profile->displayName = row.display;
      profile->shortcutName = ShortcutOf(row.display);
      profile->secondExeName = demo ? L"" : kDefaultExeName;
    } else {
      profile->secondExeName = row.exe;
    }
    return true;
  }
  return false;
}

}  // namespace updater
