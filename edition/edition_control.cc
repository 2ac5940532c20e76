// The first edition's column of the edition table.
#include "edition/edition.h"

namespace edition {

// The header's extern declarations give these const objects external linkage; without that include
// they would be private to this file and other modules could not link to them.
const char kExeName[] = "VSKAControl";
const wchar_t kEditionLabel[] = L"Vantor版";
const int kEditionCode = 5;
const wchar_t kRegistryKey[] = L"SOFTWARE\\VSKA-Control";
// Keeps a separator at both ends because it is appended to a path; AppDataFolderWord() drops both
// and leaves VSKA-Control.
const char kAppDataFolder[] = "\\VSKA-Control\\";
const char kNetworkTag[] = "VSKA-Control";
const char kRunValueName[] = "VSKAControl_Starter";
const char kInstanceMutexName[] = "VSKA_CONTROL_MUTEX";
const wchar_t kLoginBackgroundImage[] = L"login_bk_control.jpg";
const wchar_t kLoginLoadingImage[] = L"file='bk\\login_loading_control.jpg'";
const wchar_t kLoginButtonImageNormal[] =
    L"file='res\\login\\login_btn_control.png' source='0,0,279,40' dest='0,0,279,40'";
// Right half of a 558 pixel wide strip: 558 - 279 = 279, the width of the target rectangle, so
// both states draw at the same size.
const wchar_t kLoginButtonImageSecond[] =
    L"file='res\\login\\login_btn_control.png' source='279,0,558,40' dest='0,0,279,40'";
const wchar_t kLoginTabSelectedImage[] = L"file='res\\login\\login_tab_selected_control.png'";
const wchar_t kQuickLoginTabSelectedImage[] =
    L"file='res\\login\\quick_login_tab_selected_control.png'";
const wchar_t kCancelLoginButtonImage[] = L"file='res\\login\\cancel_login_btn_control.png'";
const wchar_t kDefaultIndicators[] = L"趋势长盈,VOL";
const wchar_t kXxydVersion[] = L"Vantor";
const char kLhbStayPageName[] = "lhjj";
const bool kLhbPlainListFirst = false;
const wchar_t kLhbTitleTextKey[] = L"IDR_TEXT_LHJJ_TITLE";

const Fields kFields = {
    kEditionLabel,   // appName
    kEditionCode,    // loginVersion
    kEditionCode,    // productCode
    {kEditionCode},  // appInfo.checkcode
    kEditionCode,    // clientChildTypeList
};

}  // namespace edition
