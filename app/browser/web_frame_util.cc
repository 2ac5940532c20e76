#include "app/browser/internal/web_frame_util.h"

#include <algorithm>

#include "app/duilib_base/main_frame_state.h"
#include "app/webapi/web_rules.h"
#include "platform/duikit/duilib.h"
#include "qnet/signed_in_user.h"

namespace browser_frames {

std::wstring SkinText(const wchar_t* key) {
  std::wstring text = DuiLib::CResourceManager::GetInstance()->GetText(key).str();
  // The bundles answer a missing key with the key itself.
  if (text == key)
    text.clear();
  return text;
}

std::vector<std::wstring> ServiceDomains() {
  std::vector<std::wstring> domains =
      mainpanel::ParseServiceDomains(SkinText(mainpanel::kServiceDomainsKey));
  for (const std::wstring& d : SignedInUser::GetInstance()->GetWebAccess().service_domains) {
    if (std::find(domains.begin(), domains.end(), d) == domains.end())
      domains.push_back(d);
  }
  return domains;
}

std::wstring TokenUrl(const wchar_t* key,
                      const std::vector<std::pair<std::wstring, std::wstring>>& params) {
  return mainpanel::BuildTokenUrl(SkinText(key), params,
                                  SignedInUser::GetInstance()->GetCentralToken(), ServiceDomains());
}

bool IsLoadableUrl(const std::wstring& url) {
  if (url == L"about:blank")
    return true;
  return mainpanel::IsBrowserUrl(url);
}

void FollowOwnerShowState(HWND wnd, int state, bool* minimised_with_owner) {
  if (!wnd)
    return;
  if (state == kStateHidden) {
    if (::IsWindowVisible(wnd)) {
      *minimised_with_owner = true;
      ::ShowWindow(wnd, SW_MINIMIZE);
    }
  } else if (state == kStateShown && *minimised_with_owner) {
    *minimised_with_owner = false;
    if (::IsIconic(wnd))
      ::ShowWindow(wnd, SW_RESTORE);
  }
}

}  // namespace browser_frames
