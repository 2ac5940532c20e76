// The edition table: every value in which the second edition of the main
// program (VSKATrial) differs from the first (VSKAControl). Each program
// links exactly one edition object (edition_control.cc or
// edition_trial.cc), so the edition is chosen when the program is built and
// nothing switches it at run time; every other module reads these rows.
//
// Constant data; any thread.
#ifndef EDITION_EDITION_H_
#define EDITION_EDITION_H_

#include <string>

namespace edition {

// Executable name of the main program: "VSKAControl" / "VSKATrial".
extern const char kExeName[];
// Appended to the product title "CorvelVeska": "Vantor版" / "体验版".
extern const wchar_t kEditionLabel[];
// Names the edition to servers, pages and the updater: 5 / 8.
extern const int kEditionCode;
// Under HKEY_CURRENT_USER: "SOFTWARE\VSKA-Control" / "SOFTWARE\VSKA-Trial".
extern const wchar_t kRegistryKey[];
// Appended to the user's data path: "\VSKA-Control\" / "\VSKA-Trial\".
extern const char kAppDataFolder[];
// The network runtime factory's application tag.
extern const char kNetworkTag[];
// The auto-start entry's value name ("<value>.desktop" on this build).
extern const char kRunValueName[];
// The single-instance mutex (its lock file bears the same name).
extern const char kInstanceMutexName[];
// Login window images (window-kit image attributes or file names).
extern const wchar_t kLoginBackgroundImage[];
extern const wchar_t kLoginLoadingImage[];
extern const wchar_t kLoginButtonImageNormal[];
extern const wchar_t kLoginButtonImageSecond[];
extern const wchar_t kLoginTabSelectedImage[];
extern const wchar_t kQuickLoginTabSelectedImage[];
extern const wchar_t kCancelLoginButtonImage[];
// Indicator list of a new user record.
extern const wchar_t kDefaultIndicators[];
// The VERSION parameter of the page behind IDR_URL_XXYD.
extern const wchar_t kXxydVersion[];
// Page and module name of the dragon-tiger container's dwell-time report.
extern const char kLhbStayPageName[];
// Title text key of the dragon-tiger navigation entry.
extern const wchar_t kLhbTitleTextKey[];
// The dragon-tiger container opens on the plain latest-on-list page and
// offers only the compound-filter option.
extern const bool kLhbPlainListFirst;

// The edition's values under the names the servers, the pages and the
// pushes read them by. Every request, page address, push and label that
// names the edition takes its value from here (scripts/test refuses an
// edition code written anywhere outside edition/).
struct Fields {
  // The main panel's label `appName`: the edition label.
  const wchar_t* appName;
  // The field of the account-login, QR-code and token requests.
  int loginVersion;
  // The entry of the client-information parameters web pages receive.
  int productCode;
  // The usage-statistics request's object and its member.
  struct {
    int checkcode;
  } appInfo;
  // The push connection's client child type, and the entry a pushed
  // alert's list must hold for this edition to show it.
  int clientChildTypeList;
};
extern const Fields kFields;

// The edition code as the decimal text of a request or page parameter
// (VERSIONCODE, CHECKCODE, loginVersion): "5" / "8".
inline std::string CodeText() {
  return std::to_string(kEditionCode);
}
inline std::wstring CodeWText() {
  return std::to_wstring(kEditionCode);
}

// The data folder's word: kAppDataFolder without its separators
// ("VSKA-Control").
inline std::string AppDataFolderWord() {
  std::string word;
  for (const char* c = kAppDataFolder; *c; ++c) {
    if (*c != '\\' && *c != '/')
      word += *c;
  }
  return word;
}

}  // namespace edition

#endif  // EDITION_EDITION_H_
