// The second edition's column of the edition table.
#include "edition/edition.h"

namespace edition {

const char kExeName[] = "VSKATrial";
const wchar_t kEditionLabel[] = L"体验版";
const int kEditionCode = 8;
const wchar_t kRegistryKey[] = L"SOFTWARE\\VSKA-Trial";
const char kAppDataFolder[] = "\\VSKA-Trial\\";
const char kNetworkTag[] = "VSKA-Trial";
const char kRunValueName[] = "VSKATrial_Starter";
// The edition test matches this spelling exactly, so a change of case fails there.
const char kInstanceMutexName[] = "VSKA_Trial_MUTEX";
const wchar_t kLoginBackgroundImage[] = L"login_bk_trial.jpg";
const wchar_t kLoginLoadingImage[] = L"file='bk\\login_loading_trial.jpg'";
// This edition's button image is named login_btn_search, not after trial; the edition test repeats
// the name in its expected column and its scan list, so a renaming must reach both.
const wchar_t kLoginButtonImageNormal[] =
    L"file='res\\login\\login_btn_search.png' source='0,0,279,40' dest='0,0,279,40'";
const wchar_t kLoginButtonImageSecond[] =
    L"file='res\\login\\login_btn_search.png' source='279,0,558,40' dest='0,0,279,40'";
const wchar_t kLoginTabSelectedImage[] = L"file='res\\login\\login_tab_selected_search.png'";
const wchar_t kQuickLoginTabSelectedImage[] =
    L"file='res\\login\\quick_login_tab_selected_search.png'";
const wchar_t kCancelLoginButtonImage[] = L"file='res\\login\\cancel_login_btn_search.png'";
const wchar_t kDefaultIndicators[] = L"MA,VOL";
const wchar_t kXxydVersion[] = L"pro";
const char kLhbStayPageName[] = "lhxw";
const bool kLhbPlainListFirst = true;
const wchar_t kLhbTitleTextKey[] = L"IDR_TEXT_LHYZ_TITLE";

// Initialized from constants of this file, so the values are in place before any run-time
// initializer in another module reads them. The order follows the members of Fields, since the
// initializers are positional.
const Fields kFields = {
    kEditionLabel,   // appName
    kEditionCode,    // loginVersion
    kEditionCode,    // productCode
    {kEditionCode},  // appInfo.checkcode
    kEditionCode,    // clientChildTypeList
};

}  // namespace edition
